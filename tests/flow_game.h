// SPDX-License-Identifier: Zlib
// The game for the flow and panel tests, its six level scenes built from small test tables
// (level 0's table with the level's number and, in levels 1 to 5, a target). Each level
// notes when it is loaded and destroyed, and what the panels were doing at that moment.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/names.h"
#include "level/level_scene.h"
#include "level/levels.h"
#include "tests/level_fixture.h"

namespace flowtest {

// The heads the flow tests land: a harmful one, one of 100 points, one of 50.
constexpr unsigned kDeadly = 64, kDodo = 16, kHead1 = 2;

// Level 0's table as level `number` with `target`; the same table for the same pair for
// the whole run.
inline const level::LevelSpec& testTable(int number, std::optional<int> target) {
  static std::map<std::pair<int, std::optional<int>>, level::LevelSpec> tables;
  auto [it, made] = tables.try_emplace({number, target}, level::level0());
  if (made) {
    it->second.number = number;
    it->second.targetScore = target;
  }
  return it->second;
}

// The real level scene, noting its load and its end in the log.
class LoggedLevel : public level::LevelScene {
 public:
  LoggedLevel(engine::Runtime& runtime, kit::Context context, const level::LevelSpec& table,
              std::shared_ptr<std::vector<std::string>> log)
      : LevelScene(runtime, context, table), log_(std::move(log)) {}

  void load() override {
    note("load");
    LevelScene::load();
  }
  void destroy() override {
    // Whether the panel above was shown, fading out or gone, and which scenes that lie
    // ahead of a level were already loaded.
    const engine::Scenes& s = rt.scenes();
    std::string panel = s.overlay() ? "shown" : "none";
    for (const char* p : {kit::kPause, kit::kDeath, kit::kSuccess, kit::kSuccessFinal})
      if (!s.overlay() && s.find(p) && s.find(p)->created()) panel = "fading";
    std::string ahead;
    for (const char* n : {"how", "how1", "how2", "how3", "how4", "how5", "mainMenue", "epi"})
      if (s.loaded(n)) ahead += std::string(ahead.empty() ? "" : ",") + n;
    note("destroy panel=" + panel + " ahead=" + ahead);
    LevelScene::destroy();
  }

 private:
  void note(const std::string& what) {
    if (log_) log_->push_back(name() + ":" + what);
  }
  std::shared_ptr<std::vector<std::string>> log_;
};

// The files that are heard right now (on channels that play and are not paused).
inline std::vector<std::string> heard(engine::Runtime& rt) {
  std::vector<std::string> out;
  for (int c = 0; c < engine::Audio::kChannels; ++c)
    if (rt.audio().playing(engine::ChannelId(c)))
      out.push_back(rt.audio().fileOn(engine::ChannelId(c)));
  return out;
}

// A game whose six level scenes are test levels (targets as given, none for level 0). No
// scene is started.
struct FlowGame : leveltest::Level {
  // Shared with the levels, which may note their end while the game is torn down.
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();

  explicit FlowGame(std::optional<int> target = std::nullopt, int screenW = 800, int screenH = 1200)
      : Level(Unstarted{}, screenW, screenH) {
    for (int n = 0; n <= 5; ++n) {
      const level::LevelSpec& table = testTable(n, n == 0 ? std::nullopt : target);
      rt().scenes().add(kit::kLevelScenes[n], [this, &table](engine::Runtime& r) {
        return std::make_unique<LoggedLevel>(r, context(), table, log);
      });
    }
  }
  // The name of the scene shown, and the level scene shown.
  std::string scene() { return Game::scene(); }
  level::LevelScene& level() { return Level::scene(); }
  // Starts level n and waits until it answers touches, its swimmers out of the way.
  void play(int n) {
    start(kit::kLevelScenes[n]);
    untilPlayable();
    parkSwimmers();
  }
  // Lands harmful heads until the fourth opens the death panel.
  void die() {
    while (level().harmfulCount() < 4) land(kDeadly);
    EXPECT_EQ(overlay(), kit::kDeath);
  }
  // Lands DodoHeads until the score reaches the target, then waits for the transfer that
  // sees it.
  void win() {
    const std::optional<int> target = level().table().targetScore;
    ASSERT_TRUE(target);
    while (state().score < *target) land(kDodo);
    wait(100);
  }
  // The centre of a drawn object (asserts it is there).
  std::pair<double, double> at(const std::string& name) {
    engine::DisplayObject* o = harness::find(rt(), name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) return {-1, -1};
    double x = 0, y = 0;
    o->worldCentre(&x, &y);
    return {x, y};
  }
  void tapOn(const std::string& name) {
    auto [x, y] = at(name);
    tap(x, y);
  }
  int loads(const std::string& scene) {
    int n = 0;
    for (const auto& l : *log) n += l == scene + ":load";
    return n;
  }
};

}  // namespace flowtest
