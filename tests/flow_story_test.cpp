// SPDX-License-Identifier: Zlib
// The level roads come from the story table alone: a story with a seventh level leads
// through it as the game's own leads through its five.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/flow.h"
#include "kit/names.h"
#include "kit/story.h"
#include "tests/harness.h"

namespace {

// The game's story with a level 6 after level 5, which now leads to it.
std::vector<kit::StoryLevel> sevenLevels() {
  // A copy leaves kit::kStory as it is, which the end of this file counts on when it asks for the
  // game's own roads.
  std::vector<kit::StoryLevel> story(kit::kStory.begin(), kit::kStory.end());
  story[5].win = kit::AfterWin::NextPage;
  // The row's place in the vector and its number must agree: the road test below reads
  // story[level] to learn which scene a restart removes.
  story.push_back({.number = 6,
                   .scene = "game scene6",
                   .page = "how6",
                   .clip = "Martini.wav",
                   .win = kit::AfterWin::Epilogue});
  return story;
}

// Every scene the flow names, as empty probes, and the flow over `story`.
struct StoryGame {
  explicit StoryGame(kit::Story story) : flow(rt, state, story) {
    std::vector<std::string> names = {kit::kSplash, kit::kMainMenu, kit::kAbout,       kit::kIntro,
                                      kit::kChart,  kit::kEpilogue, kit::kCredits,     kit::kPause,
                                      kit::kDeath,  kit::kSuccess,  kit::kSuccessFinal};
    for (const kit::StoryLevel& level : story) {
      names.emplace_back(level.scene);
      names.emplace_back(level.page);
    }
    // The probes get no handlers, so no timer or touch of theirs moves the story on; a scene
    // changes here by the test's own gotoScene or report.
    for (const std::string& n : names)
      rt.scenes().add(n, [](engine::Runtime& r) { return std::make_unique<harness::Probe>(r); });
  }
  // Reports and lets the frame take the road.
  void report(const std::string& scene, kit::Outcome what) {
    // The flow doesn't act on a report at once but at the end of the frame, so without the step
    // the old scene would still be current.
    flow.report(scene, what);
    rt.step();
  }
  std::string scene() { return rt.scenes().currentName(); }
  std::string overlay() { return rt.scenes().overlayName(); }

  // The flow is handed the state and the runtime, so it is declared after both: they are built
  // before it and destroyed after it.
  kit::GameState state;
  engine::Runtime rt{engine::RuntimeConfig{}};
  app::Flow flow;
};

TEST(FlowStory, ASeventhRowLeadsFromTheFifthLevelThroughItsPageToTheEpilogue) {
  const std::vector<kit::StoryLevel> story = sevenLevels();
  StoryGame g(story);
  g.rt.scenes().gotoScene(kit::kChart);
  g.report(kit::kChart, kit::Outcome::Done);
  EXPECT_EQ(g.scene(), "how1");

  g.rt.scenes().gotoScene("game scene5");
  // A panel's report names the panel, not the level beneath it, so the level's number has to stand
  // in the state. A level scene sets it as it loads; an empty probe doesn't.
  g.state.level = 5;
  g.report("game scene5", kit::Outcome::Won);
  // With its win changed to NextPage, level 5 opens the ordinary success panel; in the game's own
  // story it opens successFinal.
  EXPECT_EQ(g.overlay(), kit::kSuccess);
  g.report(kit::kSuccess, kit::Outcome::Next);
  EXPECT_EQ(g.scene(), "how6");
  EXPECT_FALSE(g.rt.scenes().loaded("game scene5"));
  g.report("how6", kit::Outcome::Done);
  EXPECT_EQ(g.scene(), "game scene6");

  g.state.level = 6;
  g.report("game scene6", kit::Outcome::Pause);
  EXPECT_EQ(g.overlay(), kit::kPause);
  g.report(kit::kPause, kit::Outcome::Restart);
  EXPECT_EQ(g.scene(), "how6");
  EXPECT_FALSE(g.rt.scenes().loaded("game scene6"));

  // Once the pause panel has faded.
  for (int i = 0; i < 15; ++i) g.rt.step();
  g.rt.scenes().gotoScene("game scene6");
  g.report("game scene6", kit::Outcome::Won);
  EXPECT_EQ(g.overlay(), kit::kSuccessFinal);
  g.report(kit::kSuccessFinal, kit::Outcome::Next);
  EXPECT_EQ(g.scene(), kit::kEpilogue);
  EXPECT_FALSE(g.rt.scenes().loaded("game scene6"));
}

TEST(FlowStory, RestartAndNextRoadsFollowTheRows) {
  const std::vector<kit::StoryLevel> story = sevenLevels();
  struct Case {
    int level;
    const char* restartTo;
    const char* nextTo;
  };
  // Level 0 has a page to restart from but no next page, level 6 ends in the epilogue, and 7 and
  // -1 lie just outside the seven rows, where both lookups must give no road.
  for (const Case& c : std::vector<Case>{{0, "how", nullptr},
                                         {1, "how1", "how2"},
                                         {5, "how5", "how6"},
                                         {6, "how6", nullptr},
                                         {7, nullptr, nullptr},
                                         {-1, nullptr, nullptr}}) {
    SCOPED_TRACE(c.level);
    const std::optional<app::Road> restart = app::restartRoad(c.level, story);
    const std::optional<app::Road> next = app::nextRoad(c.level, story);
    ASSERT_EQ(restart.has_value(), c.restartTo != nullptr);
    ASSERT_EQ(next.has_value(), c.nextTo != nullptr);
    if (restart) {
      EXPECT_EQ(std::string(restart->remove), story[static_cast<size_t>(c.level)].scene);
      EXPECT_EQ(std::string(restart->to), c.restartTo);
    }
    if (next) {
      EXPECT_EQ(std::string(next->to), c.nextTo);
    }
  }
  // The game's own story ends at level 5.
  EXPECT_FALSE(app::nextRoad(5));
  EXPECT_EQ(std::string(app::nextRoad(4)->to), "how5");
}

// The browser brings the files in parts: a road into a scene whose part is still on its way
// waits, the scene that reported going on, and is taken at the first frame after it is in.
TEST(FlowStory, ARoadWaitsForItsScenesFilesAndGoesOnceTheyAreIn) {
  StoryGame g(kit::kStory);
  std::set<std::string> in = {kit::kSplash, kit::kMainMenu, kit::kIntro};
  g.flow.waitForFiles([&in](const std::string& scene) { return in.count(scene) > 0; });

  // The intro skipped before the chart's files are in: it plays on, and a second report
  // of the same outcome is still one road.
  g.rt.scenes().gotoScene(kit::kIntro);
  g.report(kit::kIntro, kit::Outcome::Done);
  for (int i = 0; i < 5; ++i) g.rt.step();
  g.report(kit::kIntro, kit::Outcome::Done);
  EXPECT_EQ(g.scene(), kit::kIntro);
  // As the frame's listeners see it, too.
  size_t seen = 0;
  g.rt.onFrame([&] { seen = g.flow.waiting(); }, g.rt.newScope());
  g.rt.step();
  EXPECT_EQ(seen, 1u);
  in.insert(kit::kChart);
  g.rt.step();
  EXPECT_EQ(g.scene(), kit::kChart);
  EXPECT_EQ(g.flow.waiting(), 0u);
  g.rt.step();
  EXPECT_EQ(g.scene(), kit::kChart) << "the road was taken once";

  // A road back to the scene below goes to no new scene and never waits.
  in.insert(kit::kPause);
  g.rt.scenes().gotoScene("game scene1");
  g.state.level = 1;
  g.report("game scene1", kit::Outcome::Pause);
  EXPECT_EQ(g.overlay(), kit::kPause);
  in.clear();
  g.report(kit::kPause, kit::Outcome::Done);
  for (int i = 0; i < 15; ++i) g.rt.step();
  EXPECT_EQ(g.overlay(), "");
  EXPECT_EQ(g.flow.waiting(), 0u);
}

TEST(FlowStory, AWaitingRoadFromASceneNoLongerShownIsDropped) {
  StoryGame g(kit::kStory);
  std::set<std::string> in = {kit::kMainMenu, kit::kIntro};
  g.flow.waitForFiles([&in](const std::string& scene) { return in.count(scene) > 0; });
  // About waits for its files; Play, whose intro is in, goes, and the menu with it.
  g.rt.scenes().gotoScene(kit::kMainMenu);
  g.report(kit::kMainMenu, kit::Outcome::About);
  EXPECT_EQ(g.flow.waiting(), 1u);
  g.report(kit::kMainMenu, kit::Outcome::Play);
  EXPECT_EQ(g.scene(), kit::kIntro);
  in.insert(kit::kAbout);
  g.rt.step();
  g.rt.step();
  EXPECT_EQ(g.scene(), kit::kIntro);
  EXPECT_EQ(g.overlay(), "") << "no panel of the menu opened over the intro";
  EXPECT_EQ(g.flow.waiting(), 0u);
}

}  // namespace
