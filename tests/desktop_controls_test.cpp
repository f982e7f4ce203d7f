// SPDX-License-Identifier: Zlib
// What the keyboard and the game pad do alike, run on each: every key and the pad button
// that is its twin (tests/desktop_input.h) hold the hook, walk, pause, close the panels,
// press a panel's first button and tap the screens that take a tap anywhere, each only
// where a finger would. What only one of them does is in desktop_keys_test.cpp and
// desktop_pad_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "kit/names.h"
#include "tests/desktop_input.h"
#include "tests/flow_game.h"
#include "tests/level_fixture.h"
#include "tests/tap_steps.h"

namespace {

using desktopinput::Device;
using desktopinput::kBack;
using desktopinput::kEnter;
using desktopinput::kHold;
using desktopinput::kPause;
using desktopinput::kWalkLeft;
using desktopinput::kWalkRight;
using desktopinput::Player;
using desktopinput::Twin;
using leveltest::Level;

class EachDevice : public ::testing::TestWithParam<Device> {};

TEST_P(EachDevice, HoldsTheHookDownAndWalks) {
  Player<Level> g(GetParam());
  g.parkSwimmers();
  // Under the opening curtain nothing acts, as a touch does nothing.
  g.wait(1000);
  for (const Twin& t : {kHold, kWalkLeft, kBack}) g.press(t);
  g.hold(kHold);
  g.wait(1000);
  g.letGo(kHold);
  g.wait(500);
  EXPECT_DOUBLE_EQ(g.line().height, 140);
  EXPECT_DOUBLE_EQ(g.line().x, 500);
  EXPECT_EQ(g.overlay(), "");
  EXPECT_EQ(g.count("play", "wind up.wav"), 0u);

  g.untilPlayable();
  g.hold(kHold);
  g.wait(1000);
  EXPECT_DOUBLE_EQ(g.line().height, 1100);
  // While the hook is down the walk is blocked: a walk acts on nothing but the held touch.
  g.press(kWalkLeft);
  EXPECT_DOUBLE_EQ(g.line().x, 500);
  g.letGo(kHold);
  EXPECT_EQ(g.count("play", "wind up.wav"), 1u);
  g.until([&] { return g.hook().y == 200; });
  g.wait(100);

  g.hold(kWalkLeft);
  g.wait(500);
  EXPECT_LT(g.line().x, 450);
  EXPECT_EQ(g.count("play", "walk.wav"), 1u);
  g.letGo(kWalkLeft);
  const double stopped = g.line().x;
  g.wait(300);
  EXPECT_DOUBLE_EQ(g.line().x, stopped);
  g.hold(kWalkRight);
  g.wait(500);
  EXPECT_GT(g.line().x, stopped + 50);
  g.letGo(kWalkRight);
  EXPECT_EQ(g.count("stop", "walk.wav"), 2u);
}

TEST_P(EachDevice, PausesClosesThePausePanelAndPressesItsRestart) {
  Player<Level> g(GetParam());
  g.parkSwimmers();
  g.untilPlayable();
  g.press(kBack);
  ASSERT_EQ(g.overlay(), "pause");
  // The pause button lies under the veil: pausing again presses nothing.
  g.press(kPause);
  g.wait(500);
  EXPECT_EQ(g.overlay(), "pause");
  g.press(kBack);
  EXPECT_EQ(g.overlay(), "");
  g.wait(500);
  g.press(kPause);
  ASSERT_EQ(g.overlay(), "pause");
  g.press(kBack);
  EXPECT_EQ(g.overlay(), "");
  g.wait(500);
  g.press(kBack);
  ASSERT_EQ(g.overlay(), "pause");
  g.press(kEnter);
  EXPECT_EQ(g.current(), "how");
}

TEST_P(EachDevice, PressesTheDeathPanelsRestartWhichNeitherPauseNorBackLeaves) {
  Player<Level> g(GetParam());
  g.parkSwimmers();
  g.untilPlayable();
  for (int i = 0; i < 4; ++i) g.land(64);
  ASSERT_EQ(g.overlay(), "death scene");
  g.press(kBack);
  g.press(kPause);
  g.wait(500);
  EXPECT_EQ(g.overlay(), "death scene");
  g.press(kEnter);
  EXPECT_EQ(g.current(), "how");
}

// From the menu to level 1 without a finger: Play once it is on the screen (not under the
// about panel, which Back closes), then the intro once it may be skipped and the chart.
TEST_P(EachDevice, PlaysFromTheMenuOnceThePlayButtonIsOnTheScreenAndTapsTheIntroAndTheChart) {
  Player<harness::Game> g(GetParam());
  ASSERT_TRUE(g.start("mainMenue"));
  // The buttons still slide up from below the screen.
  g.wait(5000);
  g.press(kEnter);
  EXPECT_EQ(g.current(), "mainMenue");
  g.wait(2000);
  double x, y;
  harness::find(g.rt(), "About button")->worldCentre(&x, &y);
  g.tap(x, y);
  ASSERT_EQ(g.overlay(), "about");
  // The Play button lies under the about veil.
  g.press(kEnter);
  EXPECT_EQ(g.current(), "mainMenue");
  g.press(kBack);
  EXPECT_EQ(g.overlay(), "");
  g.wait(500);
  g.press(kEnter);
  ASSERT_EQ(g.current(), "intro");
  tapsteps::tapsTheIntroAndTheChartOnceATapWould(g, [&] { g.press(kEnter); });
}

// The final panel's only button, Continue, and the epilogue begins.
TEST_P(EachDevice, ContinuesFromTheFinalPanelToTheEpilogue) {
  Player<flowtest::FlowGame> g(GetParam(), 100);
  g.play(5);
  g.win();
  ASSERT_EQ(g.overlay(), kit::kSuccessFinal);
  g.press(kEnter);
  EXPECT_EQ(g.current(), kit::kEpilogue);
}

INSTANTIATE_TEST_SUITE_P(Desktop, EachDevice, ::testing::Values(Device::Keyboard, Device::Pad),
                         [](const ::testing::TestParamInfo<Device>& p) {
                           return p.param == Device::Keyboard ? "Keyboard" : "Pad";
                         });

}  // namespace
