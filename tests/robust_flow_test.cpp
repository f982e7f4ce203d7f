// SPDX-License-Identifier: Zlib
// Two presses in one frame: two buttons of one panel (two clicks, two fingers, a script),
// and a button of a panel already on its way out. The first road wins, and no scene the
// game has left keeps running behind the one shown.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kit/names.h"
#include "tests/flow_game.h"

namespace {

using engine::Phase;
using flowtest::FlowGame;

std::pair<double, double> centreOf(engine::Runtime& rt, const std::string& name) {
  engine::DisplayObject* o = harness::find(rt, name);
  EXPECT_NE(o, nullptr) << name;
  double x = -1, y = -1;
  if (o) o->worldCentre(&x, &y);
  return {x, y};
}

// Runs frames for ms, failing at the first frame that leaves a scene made behind the one
// shown; returns the scenes shown one after another (current, and "/overlay").
std::vector<std::string> watch(harness::Game& g, double ms) {
  std::vector<std::string> seen;
  for (double t = 0; t < ms; t += engine::kFrameMs) {
    g.frame();
    const std::vector<std::string> left = g.rt().scenes().left();
    EXPECT_TRUE(left.empty()) << "still made after the game left it: " << left.front() << " at "
                              << g.rt().now() << " ms";
    if (!left.empty()) break;
    std::string now = g.scene();
    if (!g.overlay().empty()) now += "/" + g.overlay();
    if (seen.empty() || seen.back() != now) seen.push_back(now);
  }
  return seen;
}

// The tester's road: level 1 on a phone's screen, paused at 4.5 s; 1.5 s later Restart is
// released and, in the same frame, Main Menu pressed (and released 100 ms later). Restart
// was first: the page of level 1, then level 1 built once, and never the menu.
TEST(RobustFlow, RestartAndMainMenuInOneFrameTakeTheFirstRoadOnly) {
  harness::Game g(1080, 1920);
  g.start("game scene1");
  g.wait(4500);
  auto [px, py] = centreOf(g.rt(), kit::kPauseButton);
  g.tap(px, py);
  g.wait(1500);
  ASSERT_EQ(g.overlay(), kit::kPause);
  auto [rx, ry] = centreOf(g.rt(), kit::kRestartButton);
  auto [mx, my] = centreOf(g.rt(), "Main Menu button");
  g.down(rx, ry);
  g.frame();
  g.up(rx, ry);
  g.down(mx, my);
  g.frame();
  g.wait(100);
  g.up(mx, my);
  const std::vector<std::string> seen = watch(g, 16000);
  EXPECT_EQ(seen, (std::vector<std::string>{"how1", "game scene1"}));
  // One level, one rain: the drops of a single frame listener.
  EXPECT_LE(harness::findAll(g.rt(), "RainDrop").size(), 130u);
  EXPECT_FALSE(g.rt().scenes().loaded(kit::kMainMenu));
}

// Every panel, every pair of its buttons (and a button with itself): the second press,
// in the frame of the first's release, does nothing, whether it is released in that frame
// or later on the panel fading out. The panel's sounds are left as the first button left
// them.
TEST(RobustFlow, ASecondPressOnAPanelInTheFrameOfTheFirstIsDropped) {
  struct Case {
    const char* panel;
    int level;
    const char* first;
    const char* second;
    const char* leadsTo;
  };
  const Case cases[] = {
      {kit::kPause, 2, kit::kRestartButton, "Main Menu button", "how2"},
      {kit::kPause, 2, "Main Menu button", kit::kRestartButton, kit::kMainMenu},
      {kit::kDeath, 2, kit::kRestartButton, "Main Menu button", "how2"},
      {kit::kDeath, 2, "Main Menu button", kit::kRestartButton, kit::kMainMenu},
      {kit::kSuccess, 2, kit::kNextButton, "Main Menu button", "how3"},
      {kit::kSuccess, 2, "Main Menu button", kit::kNextButton, kit::kMainMenu},
      {kit::kSuccessFinal, 5, kit::kContinueButton, kit::kContinueButton, kit::kEpilogue},
  };
  for (const Case& c : cases) {
    for (const bool sameFrame : {true, false}) {
      SCOPED_TRACE(std::string(c.panel) + ": " + c.first + " then " + c.second +
                   (sameFrame ? ", both released in one frame" : ", the second 100 ms later"));
      FlowGame g(100);
      g.play(c.level);
      if (std::string(c.panel) == kit::kPause) g.tapOn(kit::kPauseButton);
      if (std::string(c.panel) == kit::kDeath) g.die();
      if (std::string(c.panel) != kit::kPause && std::string(c.panel) != kit::kDeath) g.win();
      ASSERT_EQ(g.overlay(), c.panel);
      g.wait(100);
      auto [ax, ay] = g.at(c.first);
      auto [bx, by] = g.at(c.second);
      g.down(ax, ay);
      g.frame();
      g.up(ax, ay);
      g.down(bx, by);
      if (sameFrame) g.up(bx, by);
      g.frame();
      if (!sameFrame) {
        g.wait(100);
        g.up(bx, by);
      }
      const std::vector<std::string> seen = watch(g, 500);
      ASSERT_FALSE(seen.empty());
      EXPECT_EQ(seen.back(), c.leadsTo);
      // One road: the level left once, its page or the menu entered once.
      EXPECT_EQ(g.loads(kit::kLevelScenes[c.level]), 1);
      if (std::string(c.leadsTo) != kit::kMainMenu) {
        EXPECT_FALSE(g.rt().scenes().loaded(kit::kMainMenu));
      }
    }
  }
}

// The menu: About and Play tapped with no frame between, by one finger after another or
// by the mouse and a finger. About was first: its panel over the menu, whose music plays
// on; never the intro beneath it.
TEST(RobustFlow, AboutAndPlayInOneFrameOpenTheAboutPanelOnly) {
  harness::Game g(1080, 1920);
  g.start(kit::kMainMenu);
  g.wait(4000);
  auto [ax, ay] = centreOf(g.rt(), "About button");
  auto [px, py] = centreOf(g.rt(), kit::kPlayButton);
  g.down(ax, ay);
  g.frame();
  g.up(ax, ay);
  g.down(px, py);
  g.up(px, py);
  const std::vector<std::string> seen = watch(g, 1000);
  EXPECT_EQ(seen, (std::vector<std::string>{"mainMenue/about"}));
  EXPECT_EQ(flowtest::heard(g.rt()), std::vector<std::string>{"start bg.wav"});
}

// Two fingers, one on each of two buttons, lifted in one frame; and the mouse pressed on
// one while a finger rests on another. However the window's input makes them into
// touches, one road is taken, and nothing the game has left runs on.
TEST(RobustFlow, TwoFingersOnTwoButtonsTakeOneRoad) {
  struct Case {
    const char* start;
    const char* a;
    const char* b;
    // The roads either press may take, by the scene shown after.
    std::vector<std::string> ends;
  };
  const Case cases[] = {
      {kit::kMainMenu, "About button", kit::kPlayButton, {"mainMenue/about", "intro"}},
      {"game scene1", kit::kRestartButton, "Main Menu button", {"how1", kit::kMainMenu}},
  };
  auto finger = [](harness::Game& g, Uint32 type, SDL_FingerID id, double x, double y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = static_cast<float>(x / g.W());
    e.tfinger.y = static_cast<float>(y / g.H());
    g.host().event(e);
  };
  auto mouse = [](harness::Game& g, Uint32 type, double x, double y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(x * 1080 / g.W());
    e.button.y = static_cast<int>(y * 1920 / g.H());
    g.host().event(e);
  };
  for (const Case& c : cases) {
    for (const bool withMouse : {false, true}) {
      SCOPED_TRACE(std::string(c.start) + (withMouse ? ", mouse and finger" : ", two fingers"));
      harness::Game g(1080, 1920);
      g.start(c.start);
      if (std::string(c.start) == kit::kMainMenu) {
        g.wait(4000);
      } else {
        g.wait(4500);
        auto [x, y] = centreOf(g.rt(), kit::kPauseButton);
        g.tap(x, y);
        g.wait(500);
      }
      auto [ax, ay] = centreOf(g.rt(), c.a);
      auto [bx, by] = centreOf(g.rt(), c.b);
      finger(g, SDL_FINGERDOWN, 1, ax, ay);
      if (withMouse)
        mouse(g, SDL_MOUSEBUTTONDOWN, bx, by);
      else
        finger(g, SDL_FINGERDOWN, 2, bx, by);
      g.frame();
      finger(g, SDL_FINGERUP, 1, ax, ay);
      if (withMouse)
        mouse(g, SDL_MOUSEBUTTONUP, bx, by);
      else
        finger(g, SDL_FINGERUP, 2, bx, by);
      const std::vector<std::string> seen = watch(g, 1000);
      ASSERT_EQ(seen.size(), 1u) << "more than one road: " << testing::PrintToString(seen);
      EXPECT_NE(std::find(c.ends.begin(), c.ends.end(), seen.back()), c.ends.end()) << seen.back();
    }
  }
}

// A road that leaves the scene an Overlay is shown over takes the Overlay with it: the
// About panel never stays above the intro, and the menu is gone.
TEST(RobustFlow, PlayPressedBeforeAboutOpenedLeavesNoPanelOverTheIntro) {
  harness::Game g(1080, 1920);
  g.start(kit::kMainMenu);
  g.wait(4000);
  auto [ax, ay] = centreOf(g.rt(), "About button");
  auto [px, py] = centreOf(g.rt(), kit::kPlayButton);
  g.down(ax, ay);
  g.frame();
  g.up(ax, ay);
  g.down(px, py);  // Play takes the touch in the frame the About panel opens at its end
  g.frame();
  ASSERT_EQ(g.overlay(), kit::kAbout);
  g.up(px, py);
  const std::vector<std::string> seen = watch(g, 1000);
  EXPECT_EQ(seen, (std::vector<std::string>{"intro"}));
  EXPECT_FALSE(g.rt().scenes().loaded(kit::kMainMenu));
}

}  // namespace
