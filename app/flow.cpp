// SPDX-License-Identifier: Zlib
#include "app/flow.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <vector>

#include "app/ahead.h"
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

// Who reports: one scene by name, or any level whose win leads as `win` says.
struct From {
  const char* scene = nullptr;
  bool anyLevel = false;
  // With anyLevel: only the levels whose win leads there.
  std::optional<kit::AfterWin> win = std::nullopt;
};

constexpr Step goTo(const char* scene) {
  return {Op::GoTo, scene};
}

void take(engine::Scenes& scenes, const std::optional<Road>& road, kit::Story story) {
  if (road) {
    scenes.remove(road->remove);
    scenes.gotoScene(road->to);
    return;
  }
  // No road from here: nothing in the game leads to this, but a button must never
  // leave the game stuck.
  removeAllLevels(scenes, story);
  scenes.gotoScene(kit::kMainMenu);
}

}  // namespace

struct Flow::Row {
  From from;
  Outcome what;
  std::vector<Step> steps;

  bool matches(const std::string& scene, kit::Story story) const {
    if (!from.anyLevel) return scene == from.scene;
    const kit::StoryLevel* level = kit::storyLevelOf(story, scene);
    return level && (!from.win || level->win == *from.win);
  }
};

Flow::Flow(engine::Runtime& rt, const kit::GameState& state, kit::Story story)
    : rt_(rt), story_(story), state_(state) {
  // Whatever the roads ask, no scene the game has left keeps running behind the one shown.
  rt_.scenes().removeLeft(true);
  using kit::kAbout, kit::kChart, kit::kCredits, kit::kDeath, kit::kEpilogue, kit::kIntro,
      kit::kMainMenu, kit::kPause, kit::kSplash, kit::kSuccess, kit::kSuccessFinal, kit::AfterWin;
  const Step removeSelf{Op::RemoveSelf}, hide{Op::HideOverlay}, removeAll{Op::RemoveAllLevels};
  const Step toMenu = goTo(kMainMenu);
  // The flow table: every road of the game, each with its requests in order.
  rows_ = {
      {{.scene = kSplash}, Outcome::Done, {removeSelf, goTo(kMainMenu)}},
      {{.scene = kMainMenu}, Outcome::Play, {removeSelf, goTo(kIntro)}},
      {{.scene = kMainMenu}, Outcome::About, {{Op::ShowOverlay, kAbout}}},
      {{.scene = kAbout}, Outcome::Done, {hide}},
      {{.scene = kIntro}, Outcome::Done, {removeSelf, goTo(kChart)}},
      {{.scene = kChart}, Outcome::Done, {removeSelf, goTo(kit::firstStoryPage(story))}},
      {{.anyLevel = true}, Outcome::Pause, {{Op::ShowOverlay, kPause}}},
      {{.anyLevel = true}, Outcome::Died, {{Op::ShowOverlay, kDeath}}},
      {{.anyLevel = true, .win = AfterWin::NextPage}, Outcome::Won, {{Op::ShowOverlay, kSuccess}}},
      {{.anyLevel = true, .win = AfterWin::Epilogue},
       Outcome::Won,
       {{Op::ShowOverlay, kSuccessFinal}}},
      {{.scene = kPause}, Outcome::Done, {hide}},
      {{.scene = kPause}, Outcome::Restart, {hide, {Op::RestartLevel}}},
      {{.scene = kPause}, Outcome::MainMenu, {hide, removeAll, toMenu}},
      {{.scene = kDeath}, Outcome::Restart, {hide, {Op::RestartLevel}}},
      {{.scene = kDeath}, Outcome::MainMenu, {hide, removeAll, toMenu}},
      {{.scene = kSuccess}, Outcome::Next, {hide, {Op::NextLevel}}},
      {{.scene = kSuccess}, Outcome::MainMenu, {hide, removeAll, toMenu}},
      {{.scene = kSuccessFinal}, Outcome::Next, {hide, removeAll, goTo(kEpilogue)}},
      {{.scene = kEpilogue}, Outcome::Done, {removeSelf, goTo(kCredits)}},
      {{.scene = kCredits}, Outcome::Done, {removeSelf, removeAll, toMenu}},
  };
  // Each tutorial page leads to its level when it has run its course.
  for (const kit::StoryLevel& level : story)
    rows_.push_back({{.scene = level.page}, Outcome::Done, {removeSelf, goTo(level.scene)}});
  // While a scene plays, the pictures of the one it leads to are decoded.
  rt_.scenes().onShow([this](const std::string& scene) {
    const char* next = ahead(scene);
    rt_.pictures().expect(next ? picturesOf(next, rt_.canvasW(), rt_.canvasH())
                               : std::map<std::string, engine::PictureNeed>{});
  });
}

Flow::~Flow() = default;

std::optional<const char*> Flow::leadsTo(const std::string& scene, Outcome what) const {
  for (const Row& row : rows_) {
    if (row.what != what || !row.matches(scene, story_)) continue;
    for (const Step& s : row.steps) {
      switch (s.op) {
        case Op::GoTo:
        case Op::ShowOverlay:
          return s.scene;
        case Op::RestartLevel: {
          const auto road = restartRoad(state_.level, story_);
          return road ? road->to : nullptr;
        }
        case Op::NextLevel: {
          const auto road = nextRoad(state_.level, story_);
          return road ? road->to : nullptr;
        }
        case Op::HideOverlay:  // alone, back to the scene below, which is made
        case Op::RemoveSelf:
        case Op::RemoveAllLevels:
          break;
      }
    }
    return nullptr;
  }
  return std::nullopt;
}

const char* Flow::ahead(const std::string& scene) const {
  // A scene's way on: a screen's or a page's when it has run its course, the menu's Play, a
  // level's win, a panel's Next.
  for (const Outcome what : {Outcome::Done, Outcome::Play, Outcome::Won, Outcome::Next})
    if (const auto to = leadsTo(scene, what)) return *to;
  return nullptr;
}

void Flow::waitForFiles(std::function<bool(const std::string&)> arrived) {
  const bool first = !arrived_;
  arrived_ = std::move(arrived);
  if (!first) return;
  // The waiting roads are tried again at every frame, in the order they came, at the
  // frame's queued point as a road reported in that frame is.
  rt_.onFrame(
      [this] {
        if (waiting_.empty()) return;
        rt_.queue([this] {
          std::vector<Road> roads;
          roads.swap(waiting_);
          for (const Road& road : roads) carryOut(road);
        });
      },
      rt_.newScope());
}

std::optional<Road> restartRoad(std::optional<int> level, kit::Story story) {
  const kit::StoryLevel* row = level ? kit::storyLevel(story, *level) : nullptr;
  if (!row) return std::nullopt;
  return Road{row->scene, row->page};
}

std::optional<Road> nextRoad(std::optional<int> level, kit::Story story) {
  const kit::StoryLevel* row = level ? kit::storyLevel(story, *level) : nullptr;
  const kit::StoryLevel* next = row ? kit::storyLevel(story, *level + 1) : nullptr;
  if (!row || !next || row->win != kit::AfterWin::NextPage) return std::nullopt;
  return Road{row->scene, next->page};
}

void removeAllLevels(engine::Scenes& scenes, kit::Story story) {
  for (const kit::StoryLevel& level : story) scenes.remove(level.scene);
}

namespace {

// The showing of `scene` that may report now: the current scene or the Overlay shown.
const engine::Scene* shown(const engine::Scenes& scenes, const std::string& scene) {
  const engine::Scene* s = scenes.find(scene);
  if (!s || !s->created()) return nullptr;
  return s == scenes.current() || s == scenes.overlay() ? s : nullptr;
}

}  // namespace

bool Flow::takes(const std::string& scene) const {
  const engine::Scene* s = shown(rt_.scenes(), scene);
  if (!s) return false;
  return takenFrame_ != rt_.clock().frame() ||
         std::find(taken_.begin(), taken_.end(), s->scope()) == taken_.end();
}

void Flow::report(const std::string& scene, Outcome what) {
  // Two buttons of one panel in one frame (two clicks, two fingers, a script): the first
  // road wins, and the panel it hides says nothing more.
  if (!takes(scene)) return;
  const engine::ScopeId showing = rt_.scenes().find(scene)->scope();
  if (takenFrame_ != rt_.clock().frame()) {
    takenFrame_ = rt_.clock().frame();
    taken_.clear();
  }
  taken_.push_back(showing);
  rt_.queue([this, road = Road{scene, what, showing}] { carryOut(road); });
}

void Flow::carryOut(const Road& road) {
  const auto& [scene, what, showing] = road;
  const engine::Scene* s = shown(rt_.scenes(), scene);
  if (!s || s->scope() != showing) return;
  const auto to = leadsTo(scene, what);
  if (arrived_ && to && *to && !arrived_(*to)) {
    if (std::find(waiting_.begin(), waiting_.end(), road) == waiting_.end())
      waiting_.push_back(road);
    return;
  }
  follow(scene, what);
}

void Flow::follow(const std::string& scene, Outcome what) {
  engine::Scenes& scenes = rt_.scenes();
  for (const Row& row : rows_) {
    if (row.what != what || !row.matches(scene, story_)) continue;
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
          removeAllLevels(scenes, story_);
          break;
        case Op::RestartLevel:
          take(scenes, restartRoad(state_.level, story_), story_);
          break;
        case Op::NextLevel:
          take(scenes, nextRoad(state_.level, story_), story_);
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
