// SPDX-License-Identifier: Zlib
// The game's keys: Space holds the hook down, the arrows walk, Escape and P pause, Escape
// closes the pause and about panels, Enter presses the panel's first button, Enter and
// Space tap the screens that take a tap anywhere; and a level in play comes back from the
// background paused. Each does what a finger would, and nothing where a finger would do
// nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/controls.h"
#include "kit/names.h"
#include "tests/flow_game.h"
#include "tests/level_fixture.h"
#include "tests/tap_steps.h"

namespace {

using leveltest::Level;

SDL_Event keyEvent(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  return e;
}

SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// A game whose keys are pressed and released a frame apart, as a player's are.
template <class Base>
struct Keys : Base {
  using Base::Base;
  void keyDown(SDL_Keycode k) {
    this->host().event(keyEvent(SDL_KEYDOWN, k));
    this->frame();
  }
  void keyUp(SDL_Keycode k) {
    this->host().event(keyEvent(SDL_KEYUP, k));
    this->frame();
  }
  void press(SDL_Keycode k) {
    keyDown(k);
    keyUp(k);
  }
  void window(Uint8 what) { this->host().event(windowEvent(what)); }
  std::string current() { return this->rt().scenes().currentName(); }
};

using LevelKeys = Keys<Level>;
using GameKeys = Keys<harness::Game>;

TEST(DesktopKeys, SpaceHoldsTheHookDownAndTheArrowsWalk) {
  LevelKeys g;
  g.parkSwimmers();
  // Under the opening curtain a key does nothing, as a touch does nothing.
  g.wait(1000);
  for (SDL_Keycode k : {SDLK_SPACE, SDLK_LEFT, SDLK_ESCAPE}) g.press(k);
  g.wait(500);
  EXPECT_DOUBLE_EQ(g.line().height, 140);
  EXPECT_DOUBLE_EQ(g.line().x, 500);
  EXPECT_EQ(g.overlay(), "");
  EXPECT_EQ(g.count("play", "wind up.wav"), 0u);

  g.untilPlayable();
  g.keyDown(SDLK_SPACE);
  g.wait(1000);
  EXPECT_DOUBLE_EQ(g.line().height, 1100);
  // While the hook is down the walk is blocked: Left acts on nothing but the held touch.
  g.press(SDLK_LEFT);
  EXPECT_DOUBLE_EQ(g.line().x, 500);
  g.keyUp(SDLK_SPACE);
  EXPECT_EQ(g.count("play", "wind up.wav"), 1u);
  g.until([&] { return g.hook().y == 200; });
  g.wait(100);

  g.keyDown(SDLK_LEFT);
  g.wait(500);
  EXPECT_LT(g.line().x, 450);
  EXPECT_EQ(g.count("play", "walk.wav"), 1u);
  g.keyUp(SDLK_LEFT);
  const double stopped = g.line().x;
  g.wait(300);
  EXPECT_DOUBLE_EQ(g.line().x, stopped);
  g.keyDown(SDLK_RIGHT);
  g.wait(500);
  EXPECT_GT(g.line().x, stopped + 50);
  g.keyUp(SDLK_RIGHT);
  EXPECT_EQ(g.count("stop", "walk.wav"), 2u);
}

TEST(DesktopKeys, EscapeAndPPauseEscapeClosesTheVeilAndEnterRestarts) {
  LevelKeys g;
  g.parkSwimmers();
  g.untilPlayable();
  g.press(SDLK_ESCAPE);
  ASSERT_EQ(g.overlay(), "pause");
  // The pause button lies under the veil: P presses nothing.
  g.press(SDLK_p);
  g.wait(500);
  EXPECT_EQ(g.overlay(), "pause");
  // Space presses nothing either: the DropPad lies under the veil too.
  g.keyDown(SDLK_SPACE);
  g.wait(300);
  g.keyUp(SDLK_SPACE);
  EXPECT_DOUBLE_EQ(g.line().height, 140);
  EXPECT_EQ(g.overlay(), "pause");
  g.press(SDLK_ESCAPE);
  EXPECT_EQ(g.overlay(), "");
  g.wait(500);
  // A phone's Back button does as Escape does.
  g.press(SDLK_AC_BACK);
  ASSERT_EQ(g.overlay(), "pause");
  g.press(SDLK_AC_BACK);
  EXPECT_EQ(g.overlay(), "");
  g.wait(500);
  g.press(SDLK_p);
  ASSERT_EQ(g.overlay(), "pause");
  g.press(SDLK_RETURN);
  EXPECT_EQ(g.current(), "how");
}

TEST(DesktopKeys, EnterPressesTheDeathPanelsRestartAndEscapeLeavesIt) {
  LevelKeys g;
  g.parkSwimmers();
  g.untilPlayable();
  // No panel: Enter has no button to press, and the hook stays at rest.
  g.press(SDLK_RETURN);
  EXPECT_DOUBLE_EQ(g.line().height, 140);
  for (int i = 0; i < 4; ++i) g.land(64);
  ASSERT_EQ(g.overlay(), "death scene");
  g.press(SDLK_ESCAPE);
  g.press(SDLK_p);
  g.wait(500);
  EXPECT_EQ(g.overlay(), "death scene");
  g.press(SDLK_KP_ENTER);
  EXPECT_EQ(g.current(), "how");
}

TEST(DesktopKeys, EnterPlaysOnceThePlayButtonIsOnTheScreenAndEscapeClosesAbout) {
  GameKeys g;
  ASSERT_TRUE(g.start("mainMenue"));
  // The buttons still slide up from below the screen.
  g.wait(5000);
  g.press(SDLK_RETURN);
  EXPECT_EQ(g.current(), "mainMenue");
  g.wait(2000);
  double x, y;
  harness::find(g.rt(), "About button")->worldCentre(&x, &y);
  g.tap(x, y);
  ASSERT_EQ(g.overlay(), "about");
  // The Play button lies under the about veil.
  g.press(SDLK_RETURN);
  EXPECT_EQ(g.current(), "mainMenue");
  g.press(SDLK_ESCAPE);
  EXPECT_EQ(g.overlay(), "");
  g.wait(500);
  g.press(SDLK_RETURN);
  EXPECT_EQ(g.current(), "intro");
}

// Enter presses the final panel's only button, Continue, and the epilogue begins.
TEST(DesktopKeys, EnterContinuesFromTheFinalPanelToTheEpilogue) {
  Keys<flowtest::FlowGame> g(100);
  g.play(5);
  g.win();
  ASSERT_EQ(g.overlay(), kit::kSuccessFinal);
  g.press(SDLK_RETURN);
  EXPECT_EQ(g.current(), kit::kEpilogue);
}

// Every object a key, a pad button or the return from the background acts on is made by
// the scenes where it acts, under the name the key table gives: a renamed button fails here.
TEST(DesktopKeys, EveryKeysTargetIsMadeWhereTheKeyActs) {
  // A scene, and the Overlay shown above it (if any).
  struct Place {
    std::string scene, overlay;
  };
  std::vector<Place> levels;
  for (const char* level : kit::kLevelScenes) levels.push_back({level, ""});
  auto above = [](const char* overlay) { return Place{kit::kLevelScenes[1], overlay}; };
  const std::map<std::string, std::vector<Place>> where = {
      {kit::kDropPad, levels},
      {kit::kWalkPadLeft, levels},
      {kit::kWalkPadRight, levels},
      {kit::kPauseButton, levels},
      {kit::kOverlayShade,
       {above(kit::kPause),
        above(kit::kDeath),
        above(kit::kSuccess),
        above(kit::kSuccessFinal),
        {kit::kMainMenu, kit::kAbout}}},
      {kit::kPlayButton, {{kit::kMainMenu, ""}}},
      {kit::kRestartButton, {above(kit::kPause), above(kit::kDeath)}},
      {kit::kNextButton, {above(kit::kSuccess)}},
      {kit::kContinueButton, {above(kit::kSuccessFinal)}},
      {kit::kTapAnywhere, {{kit::kIntro, ""}, {kit::kChart, ""}}},
  };
  const engine::InputTable& table = app::inputTable();
  std::set<std::string> targets;
  for (const engine::TouchTarget& t : table.onReturn) targets.insert(t.object);
  for (const engine::KeyBinding& k : table.keys) targets.insert(k.target.object);
  for (const engine::PadBinding& p : table.pad) targets.insert(p.target.object);
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    const auto it = where.find(target);
    ASSERT_NE(it, where.end()) << "a key acts on an object this test does not place";
    for (const Place& p : it->second) {
      SCOPED_TRACE(p.scene + " " + p.overlay);
      harness::Game g;
      ASSERT_TRUE(g.start(p.scene));
      if (!p.overlay.empty()) g.rt().scenes().showOverlay(p.overlay);
      g.wait(100);
      engine::Scene* s = g.rt().scenes().find(p.overlay.empty() ? p.scene : p.overlay);
      ASSERT_TRUE(s && s->created());
      bool made = false;
      s->view().forEach([&](engine::DisplayObject& o) { made = made || o.name == target; });
      EXPECT_TRUE(made);
    }
  }
}

// The intro and the chart take a tap anywhere; Enter and Space tap them, but only once
// a tap would: the intro from 4 s on, the chart from 1.5 s on.
TEST(DesktopKeys, EnterAndSpaceTapTheIntroAndTheChartOnceATapWould) {
  for (SDL_Keycode key : {SDLK_RETURN, SDLK_KP_ENTER, SDLK_SPACE}) {
    SCOPED_TRACE(SDL_GetKeyName(key));
    GameKeys g;
    ASSERT_TRUE(g.start("intro"));
    tapsteps::tapsTheIntroAndTheChartOnceATapWould(g, [&] { g.press(key); });
  }
}

// Back from a call, a player finds the level paused, not a falling hook; anywhere else
// the return changes nothing.
TEST(DesktopKeys, ALevelInPlayComesBackFromTheBackgroundPaused) {
  LevelKeys g;
  g.parkSwimmers();
  g.wait(1000);
  g.window(SDL_WINDOWEVENT_MINIMIZED);
  g.window(SDL_WINDOWEVENT_RESTORED);
  g.frame();
  EXPECT_EQ(g.overlay(), "") << "under the curtain";

  g.untilPlayable();
  g.keyDown(SDLK_SPACE);
  g.wait(300);
  const double held = g.line().height;
  g.window(SDL_WINDOWEVENT_MINIMIZED);
  g.wait(2000);
  EXPECT_DOUBLE_EQ(g.line().height, held);
  g.window(SDL_WINDOWEVENT_RESTORED);
  g.frame();
  EXPECT_EQ(g.overlay(), "pause");
  // The held hook was let go as a cancelled touch: it reels in.
  EXPECT_EQ(g.count("play", "wind up.wav"), 1u);
  g.keyUp(SDLK_SPACE);
  g.until([&] { return g.hook().y == 200; });

  // Away and back on the pause panel: it stays, and nothing is pressed under it.
  g.window(SDL_WINDOWEVENT_MINIMIZED);
  g.window(SDL_WINDOWEVENT_RESTORED);
  g.wait(500);
  EXPECT_EQ(g.overlay(), "pause");
  EXPECT_EQ(g.count("play", "wind up.wav"), 1u);
}

TEST(DesktopKeys, TheMenuComesBackFromTheBackgroundAsItWas) {
  GameKeys g;
  ASSERT_TRUE(g.start("mainMenue"));
  g.wait(7000);
  g.window(SDL_WINDOWEVENT_MINIMIZED);
  g.window(SDL_WINDOWEVENT_RESTORED);
  g.wait(500);
  EXPECT_EQ(g.current(), "mainMenue");
  EXPECT_EQ(g.overlay(), "");
}

}  // namespace
