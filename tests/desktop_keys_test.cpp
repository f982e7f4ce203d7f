// SPDX-License-Identifier: Zlib
// What only the keyboard does: Space presses nothing under a panel, a phone's Back button
// is Escape, Keypad Enter is Enter and Space taps the screens that take a tap anywhere,
// Enter where there is no panel presses nothing; every key's target is made where the key
// acts; and a level in play comes back from the background paused. What the keys do as
// the pad does is in desktop_controls_test.cpp.
#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/controls.h"
#include "kit/names.h"
#include "tests/desktop_input.h"
#include "tests/level_fixture.h"
#include "tests/tap_steps.h"

namespace {

using leveltest::Level;

using LevelKeys = desktopinput::Keys<Level>;
using GameKeys = desktopinput::Keys<harness::Game>;

TEST(DesktopKeys, SpacePressesNothingUnderThePausePanelAndAPhonesBackButtonIsEscape) {
  LevelKeys g;
  g.parkSwimmers();
  g.untilPlayable();
  g.press(SDLK_ESCAPE);
  ASSERT_EQ(g.overlay(), "pause");
  // The DropPad lies under the veil (on a pad, A is Enter there).
  g.keyDown(SDLK_SPACE);
  g.wait(300);
  g.keyUp(SDLK_SPACE);
  EXPECT_DOUBLE_EQ(g.line().height, 140);
  EXPECT_EQ(g.overlay(), "pause");
  g.press(SDLK_ESCAPE);
  EXPECT_EQ(g.overlay(), "");
  g.wait(500);
  g.press(SDLK_AC_BACK);
  ASSERT_EQ(g.overlay(), "pause");
  g.press(SDLK_AC_BACK);
  EXPECT_EQ(g.overlay(), "");
}

TEST(DesktopKeys, EnterWithNoPanelPressesNothingAndKeypadEnterIsEnter) {
  LevelKeys g;
  g.parkSwimmers();
  g.untilPlayable();
  // No panel: Enter has no button to press, and the hook stays at rest.
  g.press(SDLK_RETURN);
  EXPECT_DOUBLE_EQ(g.line().height, 140);
  for (int i = 0; i < 4; ++i) g.land(64);
  ASSERT_EQ(g.overlay(), "death scene");
  g.press(SDLK_KP_ENTER);
  EXPECT_EQ(g.current(), "how");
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

// The intro and the chart take a tap anywhere; Keypad Enter and Space tap them as Enter
// does, but only once a tap would: the intro from 4 s on, the chart from 1.5 s on.
TEST(DesktopKeys, KeypadEnterAndSpaceTapTheIntroAndTheChartOnceATapWould) {
  for (SDL_Keycode key : {SDLK_KP_ENTER, SDLK_SPACE}) {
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
