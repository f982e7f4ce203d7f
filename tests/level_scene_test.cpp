// SPDX-License-Identifier: Zlib
// Level 0's scene: what it is made of, how it comes to life, and that nothing of it
// outlives its removal.
#include <ostream>
#include <string>
#include <vector>

#include "tests/level_fixture.h"

namespace {

using engine::Color;
using leveltest::kFrame;
using leveltest::Level;

// Every check here runs in a fresh session whose clock moves only when the test steps frames, so
// times in ms count from the scene's start and can be compared with small tolerances. The layout
// checks look objects up by name and compare their numbers with the canvas size or with level 0's
// table. The timed checks hang on the curtain, which is opaque until 2000 ms and gone at 4000 ms;
// touches are tried on both sides of that end. The last check removes the scene and enters it
// again. The helper below lists the names of the shown scene's children from back to front.
std::vector<std::string> drawnNames(engine::Runtime& rt) {
  std::vector<std::string> out;
  for (const auto& o : rt.scenes().current()->view().children()) out.push_back(o->name);
  return out;
}

TEST(LevelScene, DrawsTheFortyFourObjectsInTheirOrder) {
  Level g;
  g.frame();  // the first re-insertion tick puts the Hook and the curtain back on top
  // Listed from back to front, so a later name covers an earlier one. The Swimmers stand in
  // drawing order, not in the order of their category numbers.
  const std::vector<std::string> expected{"sky",
                                          "water",
                                          "NightShade",
                                          "sky spiral 1",
                                          "sky spiral 2",
                                          "sky spiral 3",
                                          "sky spiral 4",
                                          "Rod",
                                          "water spiral 1",
                                          "water spiral 2",
                                          "water spiral 3",
                                          "water spiral 4",
                                          "water spiral 5",
                                          "water spiral 6",
                                          "ShadowSwimmer 1",
                                          "ShadowSwimmer 2",
                                          "ShadowSwimmer 3",
                                          "ShadowSwimmer 4",
                                          "ShadowSwimmer 5",
                                          "Swimmer 64",
                                          "Swimmer 128",
                                          "Swimmer 2",
                                          "Swimmer 4",
                                          "Swimmer 32",
                                          "Swimmer 8",
                                          "Swimmer 16",
                                          "DropPad",
                                          "left button",
                                          "right button",
                                          "FishingLine",
                                          "WalkPad left",
                                          "WalkPad right",
                                          "HeartIcon 1",
                                          "HeartIcon 2",
                                          "HeartIcon 3",
                                          "ScoreLabel",
                                          "wave 1",
                                          "wave 2",
                                          "wave 3",
                                          "pause button",
                                          "HurtFlash",
                                          "PlayerSprite",
                                          "Hook",
                                          "FadeCurtain"};
  // Comparing whole vectors also fails on an extra, missing or doubled object, not just on a
  // swapped pair.
  EXPECT_EQ(drawnNames(g.rt()), expected);
}

// Placement of the objects whose numbers follow the canvas, on two canvases.
struct Placement {
  // One row of expected values; the name is the key by which the object is looked up.
  const char* name;
  double x, y, width, height, anchorY, alpha;
};

class LevelPlacement : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(LevelPlacement, FollowsTheCanvas) {
  Level g(GetParam().first, GetParam().second);
  // The canvas size, not the screen's pixels: a 1080x1920 screen has a canvas 800 wide, so W / 2
  // is 400 there and not 540.
  const double W = g.W(), H = g.H();
  // Built inside the test because the rows depend on W and H. An anchorY of 0 measures y from the
  // top edge, 0.5 from the middle. So the sky covers 0 to 400 and the water starts at 980 - 600 =
  // 380, 20 under the sky's lower edge; the FishingLine ends at 70 + 140 = 210, 10 below the
  // Hook's top at 200.
  const std::vector<Placement> table{
      {"sky", W / 2, 200, 1100, 400, 0.5, 1},
      {"water", W / 2, 980, 1100, 1200, 0.5, 1},
      {"Rod", W / 2 + 95, 60, 10, 200, 0, 1},
      {"DropPad", W / 2, H / 2, W, H, 0.5, 0},
      {"left button", W / 4, H - 90, 300, 100, 0.5, 1},
      {"right button", 3 * W / 4, H - 90, 300, 100, 0.5, 1},
      {"FishingLine", W / 2 + 100, 70, 5.95, 140, 0, 1},
      {"WalkPad left", W / 4, H - 60, 395, 190, 0.5, 0},
      {"WalkPad right", 3 * W / 4, H - 60, 395, 190, 0.5, 0},
      {"HeartIcon 3", 175, 35, 60, 60, 0.5, 1},
      {"wave 2", W / 2 - 80, 520, 1250, 60.5, 0.5, 0.4},
      {"pause button", 250, 36, 40, 60, 0.5, 1},
      {"HurtFlash", W / 2, H / 2, 2000, 3000, 0.5, 0},
      {"Hook", W / 2 + 102, 200, 80, 100, 0, 1},
      {"FadeCurtain", W / 2, H / 2, 3000, 3000, 0.5, 1},
  };
  for (const Placement& p : table) {
    // Adds the object's name to any failure in this pass, since the comparisons below show only
    // numbers.
    SCOPED_TRACE(p.name);
    engine::DisplayObject& o = g.obj(p.name);
    EXPECT_DOUBLE_EQ(o.x, p.x);
    EXPECT_DOUBLE_EQ(o.y, p.y);
    EXPECT_DOUBLE_EQ(o.width, p.width);
    EXPECT_DOUBLE_EQ(o.height, p.height);
    EXPECT_DOUBLE_EQ(o.anchorY, p.anchorY);
    EXPECT_DOUBLE_EQ(o.alpha, p.alpha);
  }
  // Both pads have alpha 0 in the table, so nothing on the screen shows where they are; their
  // being touch areas has to be checked apart from their looks.
  EXPECT_TRUE(g.obj("DropPad").touchArea);
  EXPECT_TRUE(g.obj("WalkPad right").touchArea);
}

INSTANTIATE_TEST_SUITE_P(Canvases, LevelPlacement,
                         ::testing::Values(std::make_pair(800, 1200), std::make_pair(1080, 1920),
                                           std::make_pair(1200, 1600)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& tp) {
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // hence the "x" between the numbers, as in Screen800x1200.
                           return "Screen" + std::to_string(tp.param.first) + "x" +
                                  std::to_string(tp.param.second);
                         });

TEST(LevelScene, TheRodLeansSoItsLowerEndReachesThePlayersHands) {
  Level g;
  engine::DisplayObject& rod = g.obj("Rod");
  double x, y;
  // The Rod is 200 high and anchored at its top, so (0, 200) in its own coordinates is the lower
  // end. A lean of 40 degrees takes that end 200 * sin 40 = 128.6 to the right and 200 * cos 40 =
  // 153.2 down. The PlayerSprite stands at the Rod's x + 130, so a change of angle or length has
  // to be matched there.
  rod.worldTransform().apply(0, 200, &x, &y);  // the middle of its lower edge
  EXPECT_NEAR(x - rod.x, 128.6, 0.05);
  EXPECT_NEAR(y - rod.y, 153.2, 0.05);
  EXPECT_EQ(rod.tint, (Color{0.2, 0.2, 0.2}));
}

TEST(LevelScene, TintsMirrorsAndTextsOfLevelZero) {
  Level g;
  EXPECT_EQ(g.obj("NightShade").tint, (Color{0.15, 0.15, 0.15}));
  EXPECT_EQ(g.obj("HurtFlash").tint, (Color{0.3, 0, 0}));
  EXPECT_EQ(g.obj("FishingLine").tint, (Color{0.2, 0.2, 0.2}));
  EXPECT_EQ(g.obj("Swimmer 2").tint, (Color{0.9, 0.9, 0.9}));
  EXPECT_EQ(g.obj("Swimmer 128").tint, (Color{0.98, 0.98, 0.98}));
  EXPECT_EQ(g.obj("ShadowSwimmer 3").tint, (Color{0, 0, 0}));
  EXPECT_DOUBLE_EQ(g.obj("ShadowSwimmer 3").alpha, 0.7);
  EXPECT_DOUBLE_EQ(g.obj("ShadowSwimmer 3").width, 127.14285714285714);
  // The heads that swim to the left are mirrored; the Head3 is also turned by a degree.
  for (const char* n : {"Swimmer 8", "Swimmer 16", "Swimmer 64"})
    EXPECT_DOUBLE_EQ(g.obj(n).xScale, -1) << n;
  // With the three above, these make up all seven Swimmers, so a new slot in the table needs a
  // place in one of the two lists.
  for (const char* n : {"Swimmer 2", "Swimmer 4", "Swimmer 32", "Swimmer 128"})
    EXPECT_DOUBLE_EQ(g.obj(n).xScale, 1) << n;
  EXPECT_DOUBLE_EQ(g.obj("Swimmer 8").rotation, 1);
  EXPECT_DOUBLE_EQ(g.obj("wave 2").yScale, -1);
  EXPECT_DOUBLE_EQ(g.obj("wave 3").yScale, -1);
  EXPECT_DOUBLE_EQ(g.obj("wave 3").xScale, 1);
  auto& label = static_cast<engine::Text&>(g.obj("ScoreLabel"));
  EXPECT_EQ(label.text(), "0");
  EXPECT_EQ(label.font, "GhoulFriAOE.ttf");
  EXPECT_DOUBLE_EQ(label.size, 100);
  // Anchored at its left edge, the score grows to the right as it gains digits.
  EXPECT_DOUBLE_EQ(label.anchorX, 0);
  EXPECT_EQ(label.tint, (Color{0.3, 0.4, 0.41}));
}

TEST(LevelScene, SwimmersAndShadowsWaitAtTheirStartAtHeightsOfTheirFirstRange) {
  // Two canvas heights, because the upper bound of a Swimmer's first height is looked up by the
  // canvas height while the lower bound stays at 500.
  for (int h : {1200, 1920}) {
    Level g(h == 1200 ? 800 : 1080, h);
    for (const level::SwimmerSlot& s : level::level0().swimmerSlots) {
      engine::DisplayObject& o = g.obj("Swimmer " + std::to_string(s.category));
      EXPECT_DOUBLE_EQ(o.x, s.startX);
      EXPECT_GE(o.y, 500);
      EXPECT_LE(o.y, s.firstHeight.hi.at(static_cast<int>(g.H())));
      EXPECT_EQ(o.y, static_cast<int>(o.y)) << "a whole number";
    }
    for (int i = 1; i <= 5; ++i) {
      engine::DisplayObject& o = g.obj("ShadowSwimmer " + std::to_string(i));
      EXPECT_DOUBLE_EQ(o.x, -95);
      // The lowest place allowed follows the canvas: 930 on one 1200 high.
      EXPECT_LE(o.y, g.H() - 270);
    }
  }
}

TEST(LevelScene, LoadingSetsTheSharedStateAndTimerSCopiesTheScore) {
  Level g;
  EXPECT_EQ(g.state().level, 0);
  EXPECT_TRUE(g.state().replayBg);
  EXPECT_EQ(g.state().score, 0);
  EXPECT_TRUE(g.rt().timers().alive(g.state().timerS));
  // Written straight into the shared state, without a landing, so what follows can only come from
  // the level's own regular updates.
  g.state().score = 250;
  g.wait(100);
  EXPECT_EQ(g.state().S, 250);
  // The score text follows within 100 ms too.
  EXPECT_EQ(static_cast<engine::Text&>(g.obj("ScoreLabel")).text(), "250");
}

TEST(LevelScene, ThePlayerIsMadeHiddenAndFadesInWithTheCurtainLift) {
  Level g;
  auto& player = static_cast<engine::Sprite&>(g.obj("PlayerSprite"));
  EXPECT_EQ(player.sequence(), "Pellwig Standing");
  EXPECT_EQ(player.sheetFrame(), 4);
  EXPECT_DOUBLE_EQ(player.xScale, 0.82);
  EXPECT_DOUBLE_EQ(player.x, g.obj("Rod").x + 130);
  EXPECT_DOUBLE_EQ(player.y, 235);
  EXPECT_DOUBLE_EQ(player.alpha, 0);
  engine::DisplayObject& curtain = g.obj("FadeCurtain");
  struct Moment {
    double t, curtain, player;
  };
  // The curtain goes from 1 to 0 between 2000 and 4000 ms, so at 2500 it is at 1 - 500 / 2000 =
  // 0.75. The player fades in over the first half of that time and is at 500 / 1000 = 0.5 by then.
  // It changes twice as fast, hence its doubled tolerance.
  for (const Moment& m :
       {Moment{1990, 1, 0}, Moment{2500, 0.75, 0.5}, Moment{3000, 0.5, 1}, Moment{4000, 0, 1}}) {
    // The small allowance keeps a clock that rounding has left just below the moment from costing
    // one more frame.
    g.until([&] { return g.rt().now() >= m.t - 1e-6; });
    EXPECT_NEAR(curtain.alpha, m.curtain, 0.02) << m.t;
    EXPECT_NEAR(player.alpha, m.player, 0.04) << m.t;
  }
  EXPECT_EQ(g.count("play", "game bg 1.wav"), 1u);
  EXPECT_EQ(harness::sounds(g.rt(), "play", "game bg 1.wav")[0].loops, -1);
}

TEST(LevelScene, TouchesDuringTheFirstFourSecondsDoNothing) {
  Level g;
  g.wait(3500);
  // The three touches hit the pause button's centre, open water and the centre of the left
  // WalkPad, places that would each do something once the level is playable.
  g.tap(250, 36);     // pause
  g.press(400, 700);  // drop
  g.wait(100);
  g.release(400, 700);
  g.press(200, g.H() - 60);  // walk
  g.wait(100);
  g.release(200, g.H() - 60);
  // Guards the test itself: had the touches run past 4000 ms, the curtain would be gone and the
  // checks below would say nothing about touches under it.
  ASSERT_LT(g.rt().now(), 4000);
  EXPECT_EQ(g.overlay(), "");
  // 140 and 500 are the line's length and x at rest: no drop has lengthened it and no walk has
  // moved it.
  EXPECT_DOUBLE_EQ(g.line().height, 140);
  EXPECT_DOUBLE_EQ(g.line().x, 500);
  EXPECT_EQ(g.count("play", "wind up.wav"), 0u);
  // Once the curtain is gone the same press drops the hook.
  g.untilPlayable();
  g.press(400, 700);
  g.wait(100);
  EXPECT_GT(g.line().height, 140);
}

// A touch that begins under the curtain, wherever and whenever it ends.
struct CurtainTouch {
  const char* name;
  double beganAt, beganX, beganY;
  // Where the finger has moved to by 4200 ms (none: it stays).
  double movedX, movedY;
  // Session time in ms, like beganAt. It has to lie past 4000, when the curtain is gone, while
  // beganAt lies before it.
  double endedAt;
  bool cancelled;
};

// A failing case is told by its name.
std::ostream& operator<<(std::ostream& os, const CurtainTouch& c) {
  return os << c.name;
}

class LevelCurtainTouch : public ::testing::TestWithParam<CurtainTouch> {};

// A touch belongs to the curtain by where it began, not by where it ends. The press lands before
// 4000 ms, the move and the end come after it, and neither pause, drop nor walk may follow.
TEST_P(LevelCurtainTouch, DoesNothingToItsEnd) {
  const CurtainTouch c = GetParam();
  Level g;
  g.parkSwimmers();
  g.wait(c.beganAt);
  g.press(c.beganX, c.beganY);
  double x = c.beganX, y = c.beganY;
  // A negative movedX marks a finger that stays. A real move waits until 4200 ms, so the finger
  // reaches the button or pad when that could already answer a touch.
  if (c.movedX >= 0) {
    g.until([&] { return g.rt().now() >= 4200; });
    x = c.movedX;
    y = c.movedY;
    g.move(x, y);
  }
  g.until([&] { return g.rt().now() >= c.endedAt; }, 20000);
  ASSERT_DOUBLE_EQ(g.obj("FadeCurtain").alpha, 0) << "the touch ends after the curtain";
  if (c.cancelled)
    g.cancel(x, y);
  else
    g.up(x, y);
  // The end of the touch is only queued above; this frame delivers it.
  g.frame();
  EXPECT_EQ(g.overlay(), "");
  EXPECT_DOUBLE_EQ(g.line().height, 140);
  EXPECT_DOUBLE_EQ(g.line().x, 500);
  EXPECT_EQ(g.count("play", "wind up.wav"), 0u);
  EXPECT_EQ(g.count("play", "walk.wav"), 0u);
  EXPECT_FALSE(g.rt().touch().focus());
  // The next touch is the level's.
  g.press(400, 700);
  g.wait(100);
  EXPECT_GT(g.line().height, 140);
  g.release(400, 700);
  // The count covers the whole session and was 0 after the first touch, so the one sound belongs
  // to the second.
  EXPECT_EQ(g.count("play", "wind up.wav"), 1u);
}

// The drags end on the centres of the pause button and the right WalkPad. The long hold begins 100
// ms before the curtain is gone and lasts 8100 ms more, so a mere delay after the lift would not
// pass it.
INSTANTIATE_TEST_SUITE_P(
    Touches, LevelCurtainTouch,
    ::testing::Values(CurtainTouch{"UpOnTheWater", 3500, 400, 700, -1, -1, 4500, false},
                      CurtainTouch{"UpOnThePauseButton", 3500, 250, 36, -1, -1, 4500, false},
                      CurtainTouch{"UpOnAWalkPad", 3500, 200, 1140, -1, -1, 4500, false},
                      CurtainTouch{"DraggedOntoThePauseButton", 3000, 400, 700, 250, 36, 4500,
                                   false},
                      CurtainTouch{"DraggedOntoAWalkPad", 3000, 400, 700, 600, 1140, 4500, false},
                      CurtainTouch{"CancelledOnTheWater", 3500, 400, 700, -1, -1, 4500, true},
                      CurtainTouch{"HeldLongOnTheWater", 3900, 400, 700, -1, -1, 12000, false}),
    [](const ::testing::TestParamInfo<CurtainTouch>& p) { return p.param.name; });

// The angles fit a first spin of 720 degrees from 2000 to 4000 ms, half done at 3000 with 360.
// Later spins take 2000 ms for 360 degrees, so 5000 ms gives 720 + 180 = 900. The water spiral
// checked turns the other way, with the same numbers below zero.
TEST(LevelScene, SpiralsTurnTwiceInTheFirstSpinThenOnceEveryTwoSeconds) {
  Level g;
  engine::DisplayObject& cw = g.obj("sky spiral 1");
  engine::DisplayObject& ccw = g.obj("water spiral 2");
  g.wait(3000);
  EXPECT_NEAR(cw.rotation, 360, 15);
  EXPECT_NEAR(ccw.rotation, -360, 15);
  g.wait(2000);  // t = 5000: half-way through the second spin, from 720 toward 1080
  EXPECT_NEAR(cw.rotation, 900, 15);
  EXPECT_NEAR(ccw.rotation, -900, 15);
}

TEST(LevelScene, HookAndCurtainStayOnTopEveryFrame) {
  Level g;
  g.untilPlayable();
  g.press(400, 700);
  g.frame();
  const auto& kids = g.rt().scenes().current()->view().children();
  // Must stop the test when it fails: with fewer than two children, size() - 2 would wrap round to
  // a huge index.
  ASSERT_GE(kids.size(), 2u);
  EXPECT_EQ(kids[kids.size() - 2]->name, "Hook");
  EXPECT_EQ(kids.back()->name, "FadeCurtain");
}

TEST(LevelScene, WavesSwayAndTheNightShadeFallsAndPulses) {
  Level g;
  engine::DisplayObject& shade = g.obj("NightShade");
  g.wait(1500);
  // The shade loses 0.1 in each 1500 ms, from 1 to 0.8 at 3000 ms; after that it moves between
  // those two values.
  EXPECT_NEAR(shade.alpha, 0.9, 0.01);
  g.wait(1500);
  EXPECT_NEAR(shade.alpha, 0.8, 0.01);
  // Every wave leaves its place once the sway has begun, and stays near it.
  g.wait(3000);
  engine::DisplayObject& w1 = g.obj("wave 1");
  // An exact comparison is meant here: any movement shows that the sway has begun, and the next
  // line bounds it to 20 either way.
  EXPECT_NE(w1.y, 450);
  EXPECT_NEAR(w1.y, 450, 20.01);
  EXPECT_GE(shade.alpha, 0.8 - 1e-9);
  EXPECT_LE(shade.alpha, 1 + 1e-9);
}

TEST(LevelScene, RemovalCancelsEverythingItStarted) {
  Level g;
  engine::Runtime& rt = g.rt();
  g.untilPlayable();
  // Left unreleased on purpose, so that the scene is removed in the middle of a walk.
  g.press(200, g.H() - 60);  // a walk with its looped sound
  g.wait(300);
  // Without something running beforehand, the zeros expected after the removal would prove
  // nothing.
  ASSERT_GT(rt.timers().liveCount(), 0u);
  ASSERT_GT(rt.audio().busyChannels(), 0u);
  rt.scenes().remove("game scene");
  g.frame();
  EXPECT_EQ(rt.timers().liveCount(), 0u);
  EXPECT_EQ(rt.tweens().liveCount(), 0u);
  EXPECT_EQ(rt.contacts().liveCount(), 0u);
  EXPECT_EQ(rt.frameListenerCount(), 0u);
  EXPECT_EQ(rt.audio().liveSounds(), 0u);
  EXPECT_EQ(rt.audio().busyChannels(), 0u);
  EXPECT_FALSE(g.state().transferScore);
  // A new entry starts afresh.
  g.state().score = 900;
  g.start("game scene");
  EXPECT_EQ(g.state().score, 0);
  EXPECT_DOUBLE_EQ(g.obj("FadeCurtain").alpha, 1);
  // Exactly one: a second would be left over from the removed scene.
  EXPECT_EQ(harness::findAll(rt, "HeartIcon 1").size(), 1u);
}

}  // namespace
