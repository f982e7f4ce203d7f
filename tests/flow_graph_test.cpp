// SPDX-License-Identifier: Zlib
// The roads between the screens: each screen's timer or touch leads to the scene it
// names, removing itself first, so that every visit starts from its beginning; its
// sounds start and stop with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/flow_game.h"

namespace {

using flowtest::FlowGame;
using flowtest::heard;

bool loaded(harness::Game& g, const std::string& name) {
  return g.rt().scenes().loaded(name);
}

// The clock time at which the file was last played, or -1.
double playedAt(harness::Game& g, const std::string& file) {
  const auto plays = harness::sounds(g.rt(), "play", file);
  return plays.empty() ? -1 : plays.back().t;
}

TEST(FlowGraph, TheStoryRoadLeadsFromStartUpToTheFirstLevel) {
  harness::Game g;
  const double w = g.rt().canvasW(), h = g.rt().canvasH();
  g.start("splashscreen");
  g.wait(1000);
  g.tap(400, 600);  // the splash screen takes no touch
  g.wait(3800);
  EXPECT_EQ(g.scene(), "splashscreen");
  g.wait(200);
  ASSERT_EQ(g.scene(), "mainMenue");
  EXPECT_FALSE(loaded(g, "splashscreen"));

  // The menu's buttons can't be touched before they have slid in.
  g.wait(1000);
  g.tap(w / 2 - 180, h - 100);
  EXPECT_EQ(g.scene(), "mainMenue");
  g.wait(5000);
  // Play holds the focus: lifted anywhere, it still starts the intro.
  g.down(w / 2 - 180, h - 100);
  g.frame();
  g.move(400, 300);
  g.frame();
  g.up(400, 300);
  g.frame();
  ASSERT_EQ(g.scene(), "intro");
  EXPECT_FALSE(loaded(g, "mainMenue"));
  EXPECT_EQ(harness::sounds(g.rt(), "pause", "start bg.wav").size(), 1u);
  EXPECT_EQ(g.rt().touch().focus(), nullptr);

  // The intro takes a tap from 4 s on, and cuts its narration and music.
  const double intro = g.rt().now();
  g.wait(3000);
  g.tap(400, 600);
  EXPECT_EQ(g.scene(), "intro");
  g.wait(1000);
  g.tap(400, 600);
  ASSERT_EQ(g.scene(), "chart");
  EXPECT_FALSE(loaded(g, "intro"));
  EXPECT_NEAR(playedAt(g, "Intro Final.mp3"), intro + 10, engine::kFrameMs);
  EXPECT_EQ(harness::sounds(g.rt(), "pause", "creepyintro.wav").size(), 1u);
  EXPECT_TRUE(heard(g.rt()).empty());  // the narration too, if it was still going

  // A quick second tap does not skip the chart too: it waits 1.5 s.
  g.tap(400, 600);
  g.wait(1000);
  g.tap(400, 600);
  EXPECT_EQ(g.scene(), "chart");
  g.wait(500);
  g.tap(400, 600);
  ASSERT_EQ(g.scene(), "how1");
  EXPECT_FALSE(loaded(g, "chart"));
  g.wait(13000);
  EXPECT_EQ(g.scene(), "game scene1");
  EXPECT_FALSE(loaded(g, "how1"));
}

TEST(FlowGraph, TheIntroMovesOnByItselfOnlyWhenNotSkipped) {
  {
    harness::Game g;
    g.start("intro");
    g.wait(144900);
    EXPECT_EQ(g.scene(), "intro");
    EXPECT_EQ(harness::sounds(g.rt(), "play", "creepyintro.wav").back().loops, -1);
    g.wait(200);
    EXPECT_EQ(g.scene(), "chart");
    EXPECT_FALSE(loaded(g, "intro"));
    EXPECT_TRUE(heard(g.rt()).empty());
  }
  {
    harness::Game g;
    g.start("intro");
    g.wait(5000);
    g.tap(400, 600);
    ASSERT_EQ(g.scene(), "chart");
    g.wait(150000);  // the chart has no advance of its own, and the intro's is gone
    EXPECT_EQ(g.scene(), "chart");
  }
}

TEST(FlowGraph, EachTutorialPageRunsItsClipThenStartsItsLevel) {
  struct Case {
    const char* page;
    const char* clip;
    double clipAt, leavesAt;
    const char* level;
  };
  const Case cases[] = {{"how", "Ambition.mp3", 3000, 6000, "game scene"},
                        {"how1", "Martini.wav", 3000, 13000, "game scene1"},
                        {"how2", "monster.mp3", 3000, 13000, "game scene2"},
                        {"how3", "part.mp3", 3000, 13000, "game scene3"},
                        {"how4", "75.mp3", 2000, 13000, "game scene4"},
                        {"how5", "physical.mp3", 2000, 13000, "game scene5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    FlowGame g;
    g.start(c.page);
    EXPECT_TRUE(std::string(c.page) == "how" ? g.state().replayBg : g.state().replay);
    g.wait(1000);
    g.tap(400, 600);  // no touch skips a page
    g.wait(c.clipAt - 1000);
    const double at = playedAt(g, c.clip);
    EXPECT_GE(at, c.clipAt - 1e-6);
    EXPECT_LT(at, c.clipAt + engine::kFrameMs);
    g.wait(c.leavesAt - c.clipAt - 100);
    EXPECT_EQ(g.scene(), c.page);
    g.wait(200);
    EXPECT_EQ(g.scene(), c.level);
    EXPECT_FALSE(loaded(g, c.page));
    EXPECT_EQ(harness::sounds(g.rt(), "release", c.clip).size(), 1u);
    EXPECT_EQ(heard(g.rt()), std::vector<std::string>{"game bg 1.wav"});
  }
}

TEST(FlowGraph, TheEpilogueAndCreditsEndInAFreshMenuWithNoLevelLeft) {
  FlowGame g;
  g.start("game scene5");
  g.frame();
  g.rt().scenes().gotoScene("epi");  // the level is removed as the scene left
  const double epi = g.rt().now();
  EXPECT_TRUE(g.state().replay);
  g.wait(2000);
  g.tap(400, 600);  // the ending takes no touch
  EXPECT_NEAR(playedAt(g, "Epi4.mp3"), epi + 10, engine::kFrameMs);
  EXPECT_EQ(harness::sounds(g.rt(), "play", "epibgm.wav").back().loops, 0);  // played once
  g.wait(142900);
  EXPECT_EQ(g.scene(), "epi");
  g.wait(200);
  ASSERT_EQ(g.scene(), "end");
  EXPECT_FALSE(loaded(g, "epi"));
  EXPECT_EQ(heard(g.rt()), std::vector<std::string>{"epibgm.wav"});
  EXPECT_EQ(harness::sounds(g.rt(), "play", "epibgm.wav").back().loops, -1);
  g.wait(1000);
  g.tap(400, 600);
  g.wait(54600);
  EXPECT_EQ(g.scene(), "end");
  EXPECT_FALSE(loaded(g, "game scene5"));
  g.wait(200);
  ASSERT_EQ(g.scene(), "mainMenue");
  EXPECT_FALSE(loaded(g, "end"));
  EXPECT_FALSE(loaded(g, "game scene5"));
  EXPECT_EQ(heard(g.rt()), std::vector<std::string>{"start bg.wav"});
  EXPECT_EQ(g.state().level, 5);  // kept until a new level is loaded
}

TEST(FlowGraph, AboutOpensAboveTheMenuAndAnyTouchClosesIt) {
  harness::Game g;
  const double w = g.rt().canvasW(), h = g.rt().canvasH();
  g.start("mainMenue");
  g.wait(6100);
  g.tap(w / 2 + 180, h - 100);
  ASSERT_EQ(g.overlay(), "about");
  EXPECT_EQ(g.rt().touch().focus(), nullptr);
  // A touch on Play's place reaches only the veil, which closes.
  g.tap(w / 2 - 180, h - 100);
  EXPECT_EQ(g.scene(), "mainMenue");
  EXPECT_EQ(g.overlay(), "");
  g.wait(400);
  EXPECT_EQ(g.rt().scenes().layers().size(), 1u);
  EXPECT_EQ(heard(g.rt()), std::vector<std::string>{"start bg.wav"});
  EXPECT_TRUE(harness::sounds(g.rt(), "pause", "start bg.wav").empty());
  // Shown again, it is built afresh.
  g.tap(w / 2 + 180, h - 100);
  EXPECT_EQ(g.overlay(), "about");
  g.tap(w / 2 - 180, h - 100);
  g.wait(400);
  g.tap(w / 2 - 180, h - 100);
  EXPECT_EQ(g.scene(), "intro");
}

}  // namespace
