// SPDX-License-Identifier: Zlib
// The panels above the real level scene: pause over a level that plays on, the death
// panel at the fourth harmful landing, the success panel when a level's target is
// reached, and where their buttons lead.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/flow_game.h"

namespace {

using flowtest::FlowGame;
using flowtest::kDeadly;
using flowtest::kDodo;
using flowtest::kHead1;

TEST(FlowLevel, PauseThenRestartLeadsThroughHowToAFreshLevelZero) {
  FlowGame g;
  g.play(0);
  g.land(kDodo);
  g.land(kDeadly);
  // A head caught on the way up is still landed and scored with the panel up.
  g.press(400, 800);
  g.wait(600);
  g.release(400, 800);
  g.grab(kHead1);
  g.tapOn("pause button");
  ASSERT_EQ(g.overlay(), "pause");
  EXPECT_FALSE(g.level().hookActive());
  g.until([&] { return g.level().hookActive(); });
  EXPECT_EQ(g.state().score, 150);
  g.wait(100);
  EXPECT_EQ(g.state().S, 150);
  EXPECT_EQ(g.overlay(), "pause");
  EXPECT_TRUE(harness::sounds(g.rt(), "pause", "game bg 1.wav").empty());

  g.tapOn("Restart button");
  EXPECT_EQ(g.scene(), "how");
  EXPECT_FALSE(g.rt().scenes().loaded("game scene"));
  EXPECT_EQ(harness::sounds(g.rt(), "pause", "game bg 1.wav").size(), 1u);
  EXPECT_EQ(harness::sounds(g.rt(), "release", "game bg 1.wav").size(), 1u);
  g.wait(5900);
  EXPECT_EQ(g.scene(), "how");
  g.wait(200);
  ASSERT_EQ(g.scene(), "game scene");
  EXPECT_EQ(g.loads("game scene"), 2);
  EXPECT_EQ(g.state().score, 0);
  EXPECT_EQ(g.level().harmfulCount(), 0);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(g.has("HeartIcon " + std::to_string(i)));
  EXPECT_EQ(g.text("ScoreLabel"), "0");
  g.wait(100);
  EXPECT_EQ(g.state().S, 0);
  EXPECT_EQ(harness::sounds(g.rt(), "play", "game bg 1.wav").size(), 2u);
}

// The pause button's picture is small, but a finger gets at least 44 CSS pixels each way of
// it on the smallest phones (the canvas's units per CSS pixel are its width over the
// screen's): a tap anywhere in that area pauses, and the area is taken from the DropPad
// alone, no other control.
TEST(FlowLevel, ThePauseButtonTakesAFingersTapOnTheSmallestPhones) {
  struct Screen {
    int cssW, cssH;
  };
  for (const Screen& screen : {Screen{320, 568}, Screen{360, 800}}) {
    SCOPED_TRACE(std::to_string(screen.cssW) + "x" + std::to_string(screen.cssH));
    FlowGame g(std::nullopt, screen.cssW * 3, screen.cssH * 3);
    g.play(0);
    const double need = 44.0 * g.W() / screen.cssW;
    engine::DisplayObject& button = g.obj("pause button");
    EXPECT_EQ(button.width, 40);
    EXPECT_EQ(button.height, 60);
    // Where on the canvas the button is the first to take a touch, across and down through
    // its centre, and what else would take a touch in that area.
    const auto first = [&](double x, double y) {
      const auto takers = engine::Touches::takersAt(g.rt().touchLayers(), x, y);
      return takers.empty() ? nullptr : takers.front().get();
    };
    double left = g.W(), right = 0, top = g.H(), bottom = 0;
    for (double x = 0; x <= g.W(); x += 0.5)
      if (first(x, button.y) == &button) left = std::min(left, x), right = std::max(right, x);
    for (double y = 0; y <= g.H(); y += 0.5)
      if (first(button.x, y) == &button) top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_GE(right - left, need);
    EXPECT_GE(bottom - top, need);
    for (double x = left; x <= right; x += 4)
      for (double y = top; y <= bottom; y += 4)
        for (const auto& o : engine::Touches::takersAt(g.rt().touchLayers(), x, y))
          EXPECT_TRUE(o.get() == &button || o->name == "DropPad")
              << o->name << " at " << x << "," << y;
    // A tap at the area's lower corner pauses; one just below it lowers the hook.
    g.press(right - 1, bottom + 2);
    g.wait(300);
    EXPECT_GT(g.line().height, 140);
    g.release(right - 1, bottom + 2);
    g.until([&] { return g.hook().y == 200; });
    EXPECT_EQ(g.overlay(), "");
    g.tap(right - 1, bottom - 1);
    EXPECT_EQ(g.overlay(), "pause");
  }
}

TEST(FlowLevel, TheFourthHarmfulLandingShowsTheDeathPanelWithTheScore) {
  FlowGame g;
  g.play(0);
  g.land(kDodo);
  g.wait(100);
  for (int i = 0; i < 3; ++i) g.land(kDeadly);
  EXPECT_EQ(g.overlay(), "");
  g.land(kDeadly);
  ASSERT_EQ(g.overlay(), "death scene");
  EXPECT_EQ(g.text("score text"), "100");
  // The pause button lies under the shade.
  g.tapOn("pause button");
  EXPECT_EQ(g.overlay(), "death scene");

  g.tapOn("Restart button");
  EXPECT_EQ(g.scene(), "how");
  EXPECT_TRUE(g.state().replayBg);
  g.wait(6100);
  ASSERT_EQ(g.scene(), "game scene");
  g.untilPlayable();
  g.parkSwimmers();
  g.die();
  EXPECT_EQ(g.text("score text"), "0");
  g.tapOn("Main Menu button");
  EXPECT_EQ(g.scene(), "mainMenue");
  EXPECT_FALSE(g.rt().scenes().loaded("game scene"));
  g.wait(400);
  EXPECT_EQ(flowtest::heard(g.rt()), std::vector<std::string>{"start bg.wav"});
}

// Outcomes reported in one frame take their roads in order at the frame's end; a level that
// an earlier road removed says nothing more, so no panel opens above the page.
TEST(FlowLevel, OutcomesOfOneFrameTakeTheirRoadsInOrderAndARemovedLevelsAreDropped) {
  FlowGame g(100);
  g.play(1);
  g.die();
  kit::Flow& flow = g.context().flow;
  flow.report(kit::kDeath, kit::Outcome::Restart);
  flow.report(kit::kLevelScenes[1], kit::Outcome::Won);
  EXPECT_EQ(g.overlay(), "death scene");
  g.frame();
  EXPECT_EQ(g.scene(), "how1");
  EXPECT_EQ(g.overlay(), "");
  EXPECT_FALSE(g.rt().scenes().loaded(kit::kLevelScenes[1]));
}

TEST(FlowLevel, ALevelWithATargetShowsItsSuccessPanelWithinATenthOfASecond) {
  struct Case {
    int number;
    const char* panel;
    const char* button;
    const char* next;
  };
  for (const Case& c :
       {Case{1, "success", "Next button", "how2"}, Case{4, "success", "Next button", "how5"},
        Case{5, "successFinal", "Continue button", "epi"}}) {
    SCOPED_TRACE(c.panel);
    FlowGame g(150);
    g.play(c.number);
    g.land(kDodo);  // one catch short
    g.wait(300);
    EXPECT_EQ(g.overlay(), "");
    g.land(kHead1);  // exactly the target
    const double landed = g.rt().now();
    g.until([&] { return g.overlay() == c.panel; }, 100);
    EXPECT_LE(g.rt().now() - landed, 100);
    EXPECT_EQ(g.text("score text"), "150");
    EXPECT_EQ(harness::sounds(g.rt(), "pause", "game bg 1.wav").size(), 1u);
    EXPECT_TRUE(g.rt().timers().paused(g.state().timerS));
    // One more head landed beneath the panel raises the score, not S or the panel.
    g.land(kHead1);
    g.wait(300);
    EXPECT_EQ(g.state().score, 200);
    EXPECT_EQ(g.state().S, 150);
    EXPECT_EQ(g.text("score text"), "150");
    EXPECT_EQ(harness::sounds(g.rt(), "play", "HA HA HA.wav").size(), 1u);
    g.tapOn(c.button);
    EXPECT_EQ(g.scene(), c.next);
    EXPECT_FALSE(g.rt().scenes().loaded(kit::kLevelScenes[c.number]));
  }
}

}  // namespace
