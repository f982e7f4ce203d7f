// SPDX-License-Identifier: Zlib
// The hook and the walk: drop and reel-in times, walking limits and times, the blocked
// walk buttons, and what releases and cancelled touches do.
#include <string>

#include "tests/level_fixture.h"

namespace {

using engine::Color;
using leveltest::kFrame;
using leveltest::Level;

constexpr Color kGrey{0.5, 0.5, 0.5}, kWhite{1, 1, 1};

// A tween of d ms that starts in the frame of a touch ends within the frame after d.
void expectLasted(double elapsed, double d) {
  EXPECT_GE(elapsed, d - 1e-6);
  EXPECT_LT(elapsed, d + kFrame);
}

class LevelDrop : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(LevelDrop, FromRestIn860HeldAtTheBottomAndReeledInOver1100) {
  Level g(GetParam().first, GetParam().second);
  g.parkSwimmers();
  g.untilPlayable();
  g.press(300, 700);
  EXPECT_EQ(g.obj("left button").tint, kGrey);
  g.wait(400);
  // Line and hook move together: the hook's top edge hangs at 60 + the line's height.
  EXPECT_NEAR(g.hook().y, 60 + g.line().height, 0.02);
  expectLasted(400 + g.until([&] { return g.line().height == 1100; }), 860);
  g.wait(1000);
  EXPECT_DOUBLE_EQ(g.line().height, 1100);
  EXPECT_DOUBLE_EQ(g.hook().y, 1160);
  g.release(300, 700);
  expectLasted(g.until([&] { return g.hook().y == 200; }), 1100);
  EXPECT_DOUBLE_EQ(g.line().height, 140);
  g.wait(20);
  EXPECT_EQ(g.obj("left button").tint, kWhite);
  EXPECT_TRUE(g.scene().movement());
}

INSTANTIATE_TEST_SUITE_P(Canvases, LevelDrop,
                         ::testing::Values(std::make_pair(800, 1200), std::make_pair(1080, 1920)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& tp) {
                           return "Screen" + std::to_string(tp.param.first) + "x" +
                                  std::to_string(tp.param.second);
                         });

// A press during a reel-in drops from where the reel-in was stopped: 1000 - h ms while the
// hook is in the upper half of the canvas, 1200 - h ms below it.
struct MidwayCase {
  int screenW, screenH;
  double reelMs;   // how long the reel-in from the bottom ran before the press
  double aboutMs;  // the drop time that gives
};

class LevelMidwayDrop : public ::testing::TestWithParam<MidwayCase> {};

TEST_P(LevelMidwayDrop, TakesItsTimeFromTheLineHeight) {
  const MidwayCase c = GetParam();
  Level g(c.screenW, c.screenH);
  g.parkSwimmers();
  g.untilPlayable();
  g.press(300, 700);
  g.wait(900);
  g.release(300, 700);
  g.wait(c.reelMs);
  g.down(300, 700);
  const double h = g.line().height;  // the height at which the press stops the reel-in
  const double d = g.hook().y <= g.H() / 2 ? 1000 - h : 1200 - h;
  g.frame();
  const double elapsed = g.until([&] { return g.line().height == 1100; });
  expectLasted(elapsed, d);
  EXPECT_NEAR(elapsed, c.aboutMs, 40);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelMidwayDrop,
    // The reel-in from the bottom takes 1100 ms for 960 units: after r ms, h = 1100 - 0.873 r.
    ::testing::Values(MidwayCase{800, 1200, 600, 650},    // h 550, hook 610: below the centre 600
                      MidwayCase{800, 1200, 800, 600},    // h 402, above it
                      MidwayCase{1080, 1920, 600, 450},   // h 550: above the centre 711.5
                      MidwayCase{1080, 1920, 300, 362}),  // h 838, below it
    [](const ::testing::TestParamInfo<MidwayCase>& tp) {
      return "Screen" + std::to_string(tp.param.screenW) + "x" + std::to_string(tp.param.screenH) +
             "ReeledFor" + std::to_string(int(tp.param.reelMs)) + "ms";
    });

TEST(LevelHook, AHookRightAtTheCentreDropsAsFromTheUpperHalf) {
  for (double centreY : {600.0, 601.0}) {
    Level g;
    g.parkSwimmers();
    g.untilPlayable();
    // The hook left hanging where a reel-in was stopped.
    g.line().height = centreY - 60;
    g.hook().y = centreY;
    g.press(300, 700);
    const double d = centreY == 600 ? 1000 - 540 : 1200 - 541;
    expectLasted(g.until([&] { return g.line().height == 1100; }), d);
  }
}

TEST(LevelHook, APressAndReleaseInOneFrameLeavesTheHookAtRestAfterAShortReelIn) {
  Level g;
  g.parkSwimmers();
  g.untilPlayable();
  g.down(300, 700);
  g.up(300, 700);
  g.frame();
  EXPECT_EQ(g.obj("right button").tint, kGrey);
  EXPECT_FALSE(g.scene().movement());
  const double t = g.until([&] { return g.scene().movement(); });
  EXPECT_NEAR(t, 140, 2 * kFrame);
  EXPECT_DOUBLE_EQ(g.hook().y, 200);
  EXPECT_DOUBLE_EQ(g.line().height, 140);
  EXPECT_EQ(g.obj("right button").tint, kWhite);
  EXPECT_EQ(g.count("play", "wind up.wav"), 1u);
}

// Every release plays the reel sound, also while the last one still rings; but two releases
// in one frame start it once, not two copies on top of each other.
TEST(LevelHook, TwoReleasesInOneFrameStartOneReelSoundAndTheNextFrameAnother) {
  Level g;
  g.parkSwimmers();
  g.untilPlayable();
  for (int i = 0; i < 2; ++i) {
    g.down(300, 700);
    g.up(300, 700);
  }
  g.frame();
  EXPECT_EQ(g.count("play", "wind up.wav"), 1u);
  size_t ringing = 0;
  for (int c = 0; c < engine::Audio::kChannels; ++c)
    ringing += g.rt().audio().fileOn(engine::ChannelId(c)) == "wind up.wav";
  EXPECT_EQ(ringing, 1u);
  g.down(300, 700);
  g.up(300, 700);
  g.frame();
  EXPECT_EQ(g.count("play", "wind up.wav"), 2u) << "a release of the next frame";
}

// Walking times count from the canvas edge; the limits stay at 10 and 790.
struct WalkCase {
  int screenW, screenH;
  bool left;
  double startX, ms;
};

class LevelWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(LevelWalk, ReachesItsLimitInFiveMsPerUnitFromTheEdge) {
  const WalkCase c = GetParam();
  Level g(c.screenW, c.screenH);
  g.parkSwimmers();
  g.untilPlayable();
  ASSERT_DOUBLE_EQ(g.line().x, c.startX);
  const double padX = c.left ? g.W() / 4 : 3 * g.W() / 4;
  g.press(padX, g.H() - 60);
  auto& player = static_cast<engine::Sprite&>(g.obj("PlayerSprite"));
  EXPECT_EQ(player.sequence(), c.left ? "Pellwig Walking" : "Pellwig Backing");
  EXPECT_TRUE(player.playing());
  const double limit = c.left ? 10 : 790;
  expectLasted(g.until([&] { return g.line().x == limit; }), c.ms);
  EXPECT_DOUBLE_EQ(g.hook().x, limit);
  EXPECT_DOUBLE_EQ(g.obj("Rod").x, limit - 5);
  EXPECT_DOUBLE_EQ(player.x, limit + 125);
  // At the limit the walk goes on on the spot, with its sound, until the release.
  g.wait(500);
  EXPECT_TRUE(player.playing());
  const auto played = harness::sounds(g.rt(), "play", "walk.wav");
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].loops, -1);
  EXPECT_TRUE(g.rt().audio().playing(played[0].channel));
  g.release(padX, g.H() - 60);
  EXPECT_EQ(player.sequence(), "Pellwig Standing");
  EXPECT_FALSE(player.playing());
  EXPECT_DOUBLE_EQ(player.alpha, 1);
  EXPECT_EQ(g.count("stop", "walk.wav"), 1u);
  EXPECT_EQ(g.count("release", "walk.wav"), 1u);
  // The next drop falls from there, and the hook made after a landing hangs there too.
  g.press(400, 600);
  g.wait(200);
  EXPECT_DOUBLE_EQ(g.hook().x, limit);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelWalk,
                         ::testing::Values(WalkCase{800, 1200, true, 500, 2500},
                                           WalkCase{800, 1200, false, 500, 1500},
                                           WalkCase{1200, 1600, false, 550, 1750},
                                           WalkCase{1200, 1600, true, 550, 2750}),
                         [](const ::testing::TestParamInfo<WalkCase>& tp) {
                           return std::string(tp.param.left ? "Left" : "Right") + "OnScreen" +
                                  std::to_string(tp.param.screenW) + "x" +
                                  std::to_string(tp.param.screenH);
                         });

TEST(LevelWalk, AtTheLeftLimitAWalkLastsFiftyMsAndShiftsNothing) {
  Level g;
  g.untilPlayable();
  g.press(200, 1140);
  g.wait(2600);
  g.release(200, 1140);
  ASSERT_DOUBLE_EQ(g.line().x, 10);
  g.press(200, 1140);
  EXPECT_DOUBLE_EQ(g.hook().x, 5);  // the hook sets off from the rod's x
  expectLasted(g.until([&] { return g.hook().x == 10; }, 1000), 50);
  EXPECT_DOUBLE_EQ(g.line().x, 10);
  EXPECT_DOUBLE_EQ(g.obj("PlayerSprite").x, 135);
}

TEST(LevelWalk, AReleaseHalfWayLeavesTheHookBetweenRodAndLine) {
  Level g;
  g.untilPlayable();
  g.press(600, 1140);
  g.wait(700);
  g.release(600, 1140);
  const double hook = g.hook().x, lineX = g.line().x, rod = g.obj("Rod").x;
  EXPECT_GT(lineX, 500);
  EXPECT_LT(lineX, 790);
  EXPECT_GT(hook, rod);
  EXPECT_LT(hook, lineX);
  EXPECT_DOUBLE_EQ(g.obj("PlayerSprite").x, rod + 130);
  g.wait(500);
  EXPECT_DOUBLE_EQ(g.line().x, lineX);
  EXPECT_DOUBLE_EQ(g.hook().x, hook);
}

TEST(LevelWalk, WhileBlockedAWalkButtonActsAsTheDropPad) {
  Level g;
  g.parkSwimmers();
  g.untilPlayable();
  g.press(400, 600);
  g.wait(500);
  g.release(400, 600);
  g.wait(200);  // reeling in: walking is blocked
  const double h = g.line().height;
  ASSERT_GT(h, 140);
  g.press(200, 1140);
  g.wait(100);
  EXPECT_GT(g.line().height, h) << "the hook drops again";
  EXPECT_DOUBLE_EQ(g.line().x, 500) << "no walk";
  EXPECT_EQ(g.count("play", "walk.wav"), 0u);
  g.release(200, 1140);
  EXPECT_EQ(g.count("play", "wind up.wav"), 2u);
  g.until([&] { return g.scene().movement(); });
  EXPECT_DOUBLE_EQ(g.hook().y, 200);
  // Unblocked, the same button walks.
  g.press(200, 1140);
  g.wait(200);
  EXPECT_LT(g.line().x, 500);
}

TEST(LevelControls, CancelledTouchesEndWhatTheyStarted) {
  Level g;
  g.parkSwimmers();
  g.untilPlayable();
  // A cancelled drop reels in, plays the reel sound and gives the focus back.
  g.press(400, 600);
  g.wait(300);
  g.cancel(400, 600);
  g.frame();
  EXPECT_EQ(g.count("play", "wind up.wav"), 1u);
  EXPECT_FALSE(g.rt().touch().focus());
  const double h = g.line().height;
  g.wait(100);
  EXPECT_LT(g.line().height, h);
  g.until([&] { return g.scene().movement(); });
  // A cancelled walk stops where it is, with its animation and its sound.
  g.press(600, 1140);
  g.wait(300);
  g.cancel(600, 1140);
  g.frame();
  const double x = g.line().x;
  g.wait(300);
  EXPECT_DOUBLE_EQ(g.line().x, x);
  EXPECT_EQ(static_cast<engine::Sprite&>(g.obj("PlayerSprite")).sequence(), "Pellwig Standing");
  EXPECT_EQ(g.count("stop", "walk.wav"), 1u);
  EXPECT_FALSE(g.rt().touch().focus());
}

}  // namespace
