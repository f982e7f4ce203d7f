// SPDX-License-Identifier: Zlib
#include "app/flow.h"

#include <SDL.h>

#include <cassert>
#include <vector>

#include "kit/names.h"

namespace app {

namespace {

using kit::Outcome;

// One request of a road.
enum class Op {
  // Remove the scene that reported (a screen that moves on removes itself).
  RemoveSelf,
  GoTo,
  ShowOverlay,
  HideOverlay,
  RemoveAllLevels,
  // Remove the level of `level` and go to its own tutorial page, or the next level's.
  RestartLevel,
  NextLevel,
};

struct Step {
  Op op;
  const char* scene = nullptr;
};

// Who reports: one scene by name, any level, or any of the story levels' pages.
struct From {
  const char* scene = nullptr;
  bool anyLevel = false;
  // With anyLevel: only levels from `lo` to `hi`.
  int lo = 0, hi = 5;
};

struct Row {
  From from;
  Outcome what;
  std::vector<Step> steps;
};

constexpr Step goTo(const char* scene) {
  return {Op::GoTo, scene};
}

// The flow table: every road of the game, each with its requests in order.
const std::vector<Row>& roads() {
  using kit::kAbout, kit::kChart, kit::kCredits, kit::kDeath, kit::kEpilogue, kit::kIntro,
      kit::kMainMenu, kit::kPause, kit::kSplash, kit::kSuccess, kit::kSuccessFinal;
  const Step removeSelf{Op::RemoveSelf}, hide{Op::HideOverlay}, removeAll{Op::RemoveAllLevels};
  const Step toMenu = goTo(kMainMenu);
  static const std::vector<Row> rows = [&] {
    std::vector<Row> r = {
        {{kSplash}, Outcome::Done, {removeSelf, goTo(kMainMenu)}},
        {{kMainMenu}, Outcome::Play, {removeSelf, goTo(kIntro)}},
        {{kMainMenu}, Outcome::About, {{Op::ShowOverlay, kAbout}}},
        {{kAbout}, Outcome::Done, {hide}},
        {{kIntro}, Outcome::Done, {removeSelf, goTo(kChart)}},
        {{kChart}, Outcome::Done, {removeSelf, goTo(kit::kTutorialPages[1])}},
        {{nullptr, true}, Outcome::Pause, {{Op::ShowOverlay, kPause}}},
        {{nullptr, true}, Outcome::Died, {{Op::ShowOverlay, kDeath}}},
        {{nullptr, true, 1, 4}, Outcome::Won, {{Op::ShowOverlay, kSuccess}}},
        {{nullptr, true, 5, 5}, Outcome::Won, {{Op::ShowOverlay, kSuccessFinal}}},
        {{kPause}, Outcome::Done, {hide}},
        {{kPause}, Outcome::Restart, {hide, {Op::RestartLevel}}},
        {{kPause}, Outcome::MainMenu, {hide, removeAll, toMenu}},
        {{kDeath}, Outcome::Restart, {hide, {Op::RestartLevel}}},
        {{kDeath}, Outcome::MainMenu, {hide, removeAll, toMenu}},
        {{kSuccess}, Outcome::Next, {hide, {Op::NextLevel}}},
        {{kSuccess}, Outcome::MainMenu, {hide, removeAll, toMenu}},
        {{kSuccessFinal}, Outcome::Next, {hide, removeAll, goTo(kEpilogue)}},
        {{kEpilogue}, Outcome::Done, {removeSelf, goTo(kCredits)}},
        {{kCredits}, Outcome::Done, {removeSelf, removeAll, toMenu}},
    };
    // Each tutorial page leads to its level when it has run its course.
    for (int n = 0; n <= 5; ++n)
      r.push_back(
          {{kit::kTutorialPages[n]}, Outcome::Done, {removeSelf, goTo(kit::kLevelScenes[n])}});
    return r;
  }();
  return rows;
}

bool isLevel(std::optional<int> level) {
  return level && *level >= 0 && *level <= 5;
}

// The level number of a level scene's name, or -1.
int levelOf(const std::string& scene) {
  for (int n = 0; n <= 5; ++n)
    if (scene == kit::kLevelScenes[n]) return n;
  return -1;
}

bool matches(const From& f, const std::string& scene) {
  if (!f.anyLevel) return scene == f.scene;
  const int n = levelOf(scene);
  return n >= f.lo && n <= f.hi;
}

void take(engine::Scenes& scenes, const std::optional<Road>& road) {
  if (road) {
    scenes.remove(road->remove);
    scenes.gotoScene(road->to);
    return;
  }
  // No road from here: nothing in the game leads to this, but a button must never
  // leave the game stuck.
  removeAllLevels(scenes);
  scenes.gotoScene(kit::kMainMenu);
}

}  // namespace

std::optional<Road> restartRoad(std::optional<int> level) {
  if (!isLevel(level)) return std::nullopt;
  return Road{kit::kLevelScenes[*level], kit::kTutorialPages[*level]};
}

std::optional<Road> nextRoad(std::optional<int> level) {
  if (!level || *level < 1 || *level > 4) return std::nullopt;
  return Road{kit::kLevelScenes[*level], kit::kTutorialPages[*level + 1]};
}

void removeAllLevels(engine::Scenes& scenes) {
  for (const char* name : kit::kLevelScenes) scenes.remove(name);
}

void Flow::report(const std::string& scene, Outcome what) {
  rt_.queue([this, scene, what] {
    const engine::Scene* s = rt_.scenes().find(scene);
    if (s && s->created()) follow(scene, what);
  });
}

void Flow::follow(const std::string& scene, Outcome what) {
  engine::Scenes& scenes = rt_.scenes();
  for (const Row& row : roads()) {
    if (row.what != what || !matches(row.from, scene)) continue;
    for (const Step& s : row.steps) {
      switch (s.op) {
        case Op::RemoveSelf:
          scenes.remove(scene);
          break;
        case Op::GoTo:
          scenes.gotoScene(s.scene);
          break;
        case Op::ShowOverlay:
          scenes.showOverlay(s.scene);
          break;
        case Op::HideOverlay:
          scenes.hideOverlay();
          break;
        case Op::RemoveAllLevels:
          removeAllLevels(scenes);
          break;
        case Op::RestartLevel:
          take(scenes, restartRoad(state_.level));
          break;
        case Op::NextLevel:
          take(scenes, nextRoad(state_.level));
          break;
      }
    }
    return;
  }
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "no road from \"%s\" on %s", scene.c_str(),
               kit::name(what));
  assert(!"every outcome a scene reports has a road");
}

}  // namespace app
