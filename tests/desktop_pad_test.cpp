// SPDX-License-Identifier: Zlib
// What only the game pad does, through SDL's game controller interface with a virtual pad
// (tests/desktop_input.h): A holds the hook and, on a panel, presses its first button in one
// game; the left stick walks; a pad plugged in while the game runs is taken up, and one
// pulled out lets go of what it held. What the pad does as the keys do is in
// desktop_controls_test.cpp.
#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/desktop_input.h"
#include "tests/level_fixture.h"

namespace {

using leveltest::Level;

using PadLevel = desktopinput::WithPad<Level>;

constexpr auto kA = SDL_CONTROLLER_BUTTON_A;

// Level 1 from its curtain to its success panel and on to the next page, on the pad alone.
TEST(DesktopPad, PlaysTheRainyNightToItsTargetAndPressesNext) {
  PadLevel g(level::level1());
  g.parkSwimmers();
  // Under the opening curtain A does nothing, as a touch does nothing.
  g.hold(kA);
  g.wait(1000);
  g.letGo(kA);
  EXPECT_DOUBLE_EQ(g.line().height, 140);
  EXPECT_EQ(g.count("play", "wind up.wav"), 0u);

  g.untilPlayable();
  for (int landed = 0; g.overlay().empty() && landed < 40; ++landed) {
    g.hold(kA);
    g.wait(300);
    EXPECT_GT(g.line().height, 140);
    g.grab(2);
    g.letGo(kA);
    g.until([&] { return g.scene().hookActive(); });
    g.wait(200);  // the score is shown every 100 ms
  }
  ASSERT_EQ(g.overlay(), "success");
  EXPECT_GE(g.state().score, 1500);
  // On the panel A has no hook to hold: it presses Next, to level 2's page.
  g.press(kA);
  EXPECT_EQ(g.current(), "how2");
}

// Pushed well to one side the stick walks; eased back a little it walks on, and at the
// centre it lets go; resting a little off centre it walks no one.
TEST(DesktopPad, TheLeftStickWalksUntilItIsBackNearTheCentre) {
  PadLevel g{};
  g.parkSwimmers();
  g.untilPlayable();
  const double start = g.line().x;
  g.stick(30000);
  g.wait(300);
  g.stick(12000);
  const double eased = g.line().x;
  g.wait(200);
  EXPECT_GT(g.line().x, eased);
  EXPECT_GT(eased, start + 30);
  g.stick(0);
  const double stopped = g.line().x;
  g.wait(500);
  EXPECT_DOUBLE_EQ(g.line().x, stopped);
  EXPECT_EQ(g.count("stop", "walk.wav"), 1u);
  g.stick(-6000);
  g.wait(500);
  EXPECT_DOUBLE_EQ(g.line().x, stopped);
  g.stick(0);
}

TEST(DesktopPad, APadPulledOutLetsGoOfTheHookAndOnePluggedInPlays) {
  PadLevel g{};
  g.parkSwimmers();
  g.untilPlayable();
  g.hold(kA);
  g.wait(300);
  EXPECT_GT(g.line().height, 140);
  // Pulled out with A held: the touch ends as a cancel, and the hook reels in.
  g.unplug();
  EXPECT_EQ(g.count("play", "wind up.wav"), 1u);
  g.until([&] { return g.hook().y == 200; });
  EXPECT_EQ(g.overlay(), "");

  // Plugged in again while the game runs, it is taken up and plays.
  g.plug();
  g.hold(kA);
  g.wait(300);
  EXPECT_GT(g.line().height, 140);
  g.letGo(kA);
  EXPECT_EQ(g.count("play", "wind up.wav"), 2u);

  // Pulled out while A holds the death panel's Restart down: that is no press.
  for (int i = 0; i < 4; ++i) g.land(64);
  ASSERT_EQ(g.overlay(), "death scene");
  g.hold(kA);
  g.unplug();
  g.wait(500);
  EXPECT_EQ(g.overlay(), "death scene");
  g.plug();
  g.press(kA);
  EXPECT_EQ(g.current(), "how");
}

}  // namespace
