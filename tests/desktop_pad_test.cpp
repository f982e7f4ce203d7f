// SPDX-License-Identifier: Zlib
// The game pad, through SDL's game controller interface with a virtual pad: A holds the
// hook as Space does and presses a panel's first button as Enter does, the D-pad and the
// left stick walk, Start pauses, B acts as Escape; a pad plugged in while the game runs is
// taken up, and one pulled out lets go of what it held. Each does what a finger would, and
// nothing where a finger would do nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/level_fixture.h"
#include "tests/tap_steps.h"

namespace {

using leveltest::Level;

// A game with a virtual pad plugged in, whose events reach the game as the window hands
// them on.
template <class Base>
struct WithPad : Base {
  template <class... Args>
  explicit WithPad(Args&&... args) : Base(std::forward<Args>(args)...) {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    plug();
  }
  ~WithPad() {
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    pump();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  WithPad(const WithPad&) = delete;
  WithPad& operator=(const WithPad&) = delete;

  void plug() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "virtual pad";
    index_ = SDL_JoystickAttachVirtualEx(&d);
    ASSERT_GE(index_, 0) << SDL_GetError();
    pump();
  }
  void unplug() {
    SDL_JoystickDetachVirtual(index_);
    index_ = -1;
    pump();
    this->frame();
  }
  // The pad as the game opened it: null until the game has taken it up.
  SDL_Joystick* joystick() {
    return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index_));
  }
  void set(SDL_GameControllerButton b, bool down) {
    SDL_Joystick* j = joystick();
    ASSERT_NE(j, nullptr) << "the game has not taken the pad up";
    SDL_JoystickSetVirtualButton(j, b, down ? SDL_PRESSED : SDL_RELEASED);
    pump();
    this->frame();
  }
  void hold(SDL_GameControllerButton b) { set(b, true); }
  void letGo(SDL_GameControllerButton b) { set(b, false); }
  void press(SDL_GameControllerButton b) {
    hold(b);
    letGo(b);
  }
  void stick(Sint16 x) {
    SDL_JoystickSetVirtualAxis(joystick(), SDL_CONTROLLER_AXIS_LEFTX, x);
    pump();
    this->frame();
  }
  // Hands every event SDL has made to the game, as the window's loop does.
  void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) this->host().event(e);
  }
  std::string current() { return this->rt().scenes().currentName(); }

  int index_ = -1;
};

using PadLevel = WithPad<Level>;
using PadGame = WithPad<harness::Game>;

constexpr auto kA = SDL_CONTROLLER_BUTTON_A;
constexpr auto kB = SDL_CONTROLLER_BUTTON_B;
constexpr auto kStart = SDL_CONTROLLER_BUTTON_START;
constexpr auto kLeft = SDL_CONTROLLER_BUTTON_DPAD_LEFT;

// A player with a pad alone gets from the menu to level 1: A presses Play, skips the intro
// once it may be skipped, and taps the chart, each only once a finger's tap would.
TEST(DesktopPad, APressesPlayAndTapsTheIntroAndTheChart) {
  PadGame g;
  ASSERT_TRUE(g.start("mainMenue"));
  g.wait(7000);
  g.press(kA);
  ASSERT_EQ(g.current(), "intro");
  tapsteps::tapsTheIntroAndTheChartOnceATapWould(g, [&] { g.press(kA); });
}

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

TEST(DesktopPad, TheDPadAndTheStickWalkStartPausesAndBClosesThePanel) {
  PadLevel g{};
  g.parkSwimmers();
  g.untilPlayable();
  g.hold(kLeft);
  g.wait(500);
  EXPECT_LT(g.line().x, 450);
  g.letGo(kLeft);
  const double walked = g.line().x;
  g.wait(300);
  EXPECT_DOUBLE_EQ(g.line().x, walked);

  // Pushed well to the right the stick walks right; eased back a little it walks on, and
  // at the centre it lets go.
  g.stick(30000);
  g.wait(300);
  g.stick(12000);
  const double eased = g.line().x;
  g.wait(200);
  EXPECT_GT(g.line().x, eased);
  EXPECT_GT(eased, walked + 30);
  g.stick(0);
  const double stopped = g.line().x;
  g.wait(500);
  EXPECT_DOUBLE_EQ(g.line().x, stopped);
  EXPECT_EQ(g.count("stop", "walk.wav"), 2u);
  // A stick resting a little off centre walks no one.
  g.stick(-6000);
  g.wait(500);
  EXPECT_DOUBLE_EQ(g.line().x, stopped);
  g.stick(0);

  g.press(kStart);
  ASSERT_EQ(g.overlay(), "pause");
  // The pause button lies under the veil.
  g.press(kStart);
  g.wait(500);
  EXPECT_EQ(g.overlay(), "pause");
  g.press(kB);
  EXPECT_EQ(g.overlay(), "");
  g.wait(500);
  // B pauses as Escape does; on the panel A has no hook to hold, and presses Restart as
  // Enter does.
  g.press(kB);
  ASSERT_EQ(g.overlay(), "pause");
  g.press(kA);
  EXPECT_EQ(g.current(), "how");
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
