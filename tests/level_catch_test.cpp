// SPDX-License-Identifier: Zlib
// Catching and landing: the head on the line, the points and voices of each kind, the
// hearts and the player's tints, death, the pause button and a target's success.
#include <memory>
#include <string>

#include "tests/level_fixture.h"

namespace {

using engine::Color;
using leveltest::kFrame;
using leveltest::Level;

// Drops the hook for dropMs and puts the swimmer of `category` on it.
void catchMidDrop(Level& g, unsigned category, double dropMs) {
  g.press(300, 700);
  g.wait(dropMs);
  g.onHook(category);
  g.frame();
}

struct DropCatch {
  double dropMs;   // how long the hook fell before the catch
  double aboutMs;  // the line's height then, which is the landing time
};

class LevelCatchTiming : public ::testing::TestWithParam<DropCatch> {};

TEST_P(LevelCatchTiming, AHeadCaughtOnTheWayDownLandsAfterAsManyMsAsTheLineWasHigh) {
  Level g;
  g.parkSwimmers();
  g.untilPlayable();
  const double hookX = g.hook().x;
  catchMidDrop(g, 4, GetParam().dropMs);
  ASSERT_FALSE(g.scene().hookActive());
  EXPECT_FALSE(g.has("Hook"));
  const double h = g.line().height;
  EXPECT_NEAR(h, GetParam().aboutMs, 40);
  // The drop stops where it is: the line only shortens from here.
  g.frame();
  EXPECT_LT(g.line().height, h);
  engine::DisplayObject& caught = g.obj("CaughtImage");
  EXPECT_EQ(static_cast<engine::Image&>(caught).file, "head2.png");
  EXPECT_DOUBLE_EQ(caught.width, 192.8);
  EXPECT_DOUBLE_EQ(caught.x, g.line().x);
  EXPECT_NE(caught.x, hookX);
  // The head and the end of the line arrive together, and the landing follows.
  const double rise = g.until([&] { return caught.y == 200; }) + kFrame;
  EXPECT_DOUBLE_EQ(g.line().height, 140);
  EXPECT_GE(rise, h - 1e-6);
  EXPECT_LT(rise, h + kFrame);
  g.frame();
  EXPECT_TRUE(g.scene().hookActive());
  EXPECT_FALSE(g.has("CaughtImage"));
  EXPECT_EQ(g.state().score, 55);
}

INSTANTIATE_TEST_SUITE_P(Heights, LevelCatchTiming,
                         ::testing::Values(DropCatch{500, 700}, DropCatch{900, 1100}),
                         [](const ::testing::TestParamInfo<DropCatch>& tp) {
                           return "CaughtAfter" + std::to_string(int(tp.param.dropMs)) + "ms";
                         });

TEST(LevelCatch, TheCaughtImageIsMirroredAndTurnedAsItsSwimmerAndTakesTheHooksPlace) {
  Level g;
  g.parkSwimmers();
  g.untilPlayable();
  catchMidDrop(g, 8, 400);
  engine::DisplayObject& caught = g.obj("CaughtImage");
  EXPECT_EQ(static_cast<engine::Image&>(caught).file, "head3.png");
  EXPECT_DOUBLE_EQ(caught.xScale, -1);
  EXPECT_DOUBLE_EQ(caught.rotation, 1);
  EXPECT_DOUBLE_EQ(g.obj("Swimmer 8").alpha, 0);
  g.frame();
  const auto& kids = g.rt().scenes().current()->view().children();
  EXPECT_EQ(kids[kids.size() - 2]->name, "CaughtImage");
  // No second catch while a head is on the line.
  engine::DisplayObject& other = g.obj("Swimmer 2");
  other.x = caught.x;
  other.y = caught.y;
  g.wait(100);
  EXPECT_DOUBLE_EQ(other.alpha, 1);
  // A press now only greys the walk buttons; its release reels in nothing.
  g.press(300, 700);
  EXPECT_EQ(g.obj("left button").tint, (Color{0.5, 0.5, 0.5}));
  const double h = g.line().height;
  g.release(300, 700);
  EXPECT_EQ(g.count("play", "wind up.wav"), 1u);
  EXPECT_LT(g.line().height, h);
  g.until([&] { return g.scene().hookActive(); });
  EXPECT_EQ(g.state().score, 60);
}

// What each slot's landing brings.
struct KindCase {
  unsigned category;
  int points;
  bool bonus, harmful;
};

class LevelLanding : public ::testing::TestWithParam<KindCase> {};

TEST_P(LevelLanding, ScoresAndSpeaksByTheKind) {
  const KindCase c = GetParam();
  Level g;
  g.parkSwimmers();
  g.untilPlayable();
  g.land(c.category);
  EXPECT_EQ(g.state().score, c.points);
  EXPECT_EQ(g.count("play", "success.wav"), c.harmful ? 0u : 1u);
  EXPECT_EQ(g.count("play", "It's gonna be huge.wav"), c.bonus ? 1u : 0u);
  const size_t praise = g.count("play", "Excellent.wav") + g.count("play", "Magnificent.wav") +
                        g.count("play", "Amazing.wav");
  EXPECT_EQ(praise, c.harmful || c.bonus ? 0u : 1u);
  EXPECT_EQ(g.count("play", "hurt.wav"), c.harmful ? 1u : 0u);
  g.wait(100);
  EXPECT_EQ(static_cast<engine::Text&>(g.obj("ScoreLabel")).text(), std::to_string(c.points));
  // A bare, untinted Hook with its circle hangs at rest again.
  engine::DisplayObject& hook = g.obj("Hook");
  EXPECT_DOUBLE_EQ(hook.x, g.line().x + 2);
  EXPECT_DOUBLE_EQ(hook.y, 200);
  EXPECT_EQ(hook.tint, (Color{1, 1, 1}));
  EXPECT_EQ(g.rt().contacts().liveCount(), 8u);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, LevelLanding,
    ::testing::Values(KindCase{2, 50, false, false}, KindCase{4, 55, false, false},
                      KindCase{8, 60, false, false}, KindCase{16, 100, true, false},
                      KindCase{32, 100, true, false}, KindCase{64, 0, false, true},
                      KindCase{128, 0, false, true}),
    [](const ::testing::TestParamInfo<KindCase>& tp) {
      return "Category" + std::to_string(tp.param.category);
    });

TEST(LevelLanding, PraiseIsAmazingHalfTheTime) {
  Level g;
  g.parkSwimmers();
  g.untilPlayable();
  for (int i = 0; i < 60; ++i) {
    g.land(2);
    g.wait(500);  // time for the voices to end, as between real catches
  }
  EXPECT_EQ(g.state().score, 3000);
  const size_t excellent = g.count("play", "Excellent.wav");
  const size_t magnificent = g.count("play", "Magnificent.wav");
  const size_t amazing = g.count("play", "Amazing.wav");
  EXPECT_EQ(excellent + magnificent + amazing, 60u);
  EXPECT_GT(excellent, 5u);
  EXPECT_GT(magnificent, 5u);
  EXPECT_GT(amazing, 20u);
  EXPECT_GT(amazing, excellent);
  EXPECT_GT(amazing, magnificent);
}

TEST(LevelHearts, ThreeHarmfulLandingsTakeTheHeartsAndTheFourthKills) {
  Level g;
  g.parkSwimmers();
  g.untilPlayable();
  const Color tints[3] = {{0.9, 0.7, 0.7}, {0.7, 0.5, 0.5}, {0.5, 0.3, 0.3}};
  const char* lost[3] = {"HeartIcon 3", "HeartIcon 2", "HeartIcon 1"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i + 1);
    g.land(i % 2 ? 128 : 64);
    EXPECT_EQ(g.scene().harmfulCount(), i + 1);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(g.has(lost[j]), j > i) << lost[j];
    EXPECT_EQ(g.obj("PlayerSprite").tint, tints[i]);
    EXPECT_DOUBLE_EQ(g.obj("HurtFlash").alpha, 0.5);
    g.wait(1000);
    EXPECT_NEAR(g.obj("HurtFlash").alpha, 0.25, 0.02);
    EXPECT_EQ(g.overlay(), "");
  }
  // The fourth, with the finger held on the DropPad while it rises.
  const auto music = harness::sounds(g.rt(), "play", "game bg 1.wav");
  ASSERT_EQ(music.size(), 1u);
  catchMidDrop(g, 64, 300);
  g.obj("Swimmer 64").x = 4000;
  EXPECT_TRUE(g.rt().touch().focus());
  g.until([&] { return g.scene().hookActive(); });
  EXPECT_EQ(g.overlay(), "death scene");
  EXPECT_FALSE(g.rt().touch().focus());
  EXPECT_TRUE(g.rt().audio().paused(music[0].channel));
  EXPECT_TRUE(g.has("Hook")) << "a Hook is made at the fatal landing too";
  EXPECT_EQ(g.state().score, 0);
  // The hook and the walk no longer answer, whatever lies above them.
  for (const char* n : {"DropPad", "WalkPad left", "WalkPad right"})
    EXPECT_FALSE(g.obj(n).onTouch) << n;
  // The level runs on beneath the Overlay.
  g.state().score = 10;
  g.wait(100);
  EXPECT_EQ(g.state().S, 10);
}

TEST(LevelCatch, AHiddenSwimmerCrossesOnAndCanBeHookedAgain) {
  Level g;
  g.parkSwimmers();
  g.untilPlayable();
  // A Head1 on a slow crossing through the hook's way down.
  engine::DisplayObject& sw = g.obj("Swimmer 2");
  sw.x = 430;
  sw.y = 900;
  auto swimmer = [&]() -> engine::ObjectPtr {
    for (const auto& o : g.rt().scenes().current()->view().children())
      if (o->name == "Swimmer 2") return o;
    return nullptr;
  }();
  g.rt().tweens().start(swimmer, {{engine::Prop::X, 1500}}, 1070 * 30, {}, 0);
  g.press(300, 700);
  g.until([&] { return !g.scene().hookActive(); });
  EXPECT_DOUBLE_EQ(sw.alpha, 0);
  g.release(300, 700);
  g.until([&] { return g.scene().hookActive(); });
  EXPECT_EQ(g.state().score, 50);
  const double x = sw.x;
  g.wait(100);
  EXPECT_GT(sw.x, x) << "still crossing, unseen";
  EXPECT_DOUBLE_EQ(sw.alpha, 0);
  g.press(300, 700);
  g.until([&] { return !g.scene().hookActive(); }, 2000);
  g.release(300, 700);
  g.until([&] { return g.scene().hookActive(); });
  EXPECT_EQ(g.state().score, 100);
  // At its exit it is put back at its start and shown again at its next launch.
  g.rt().tweens().cancelOn(&sw);
  sw.x = 1500;
  g.until([&] { return sw.x == -95; }, 1100);
  EXPECT_DOUBLE_EQ(sw.alpha, 0);
  g.until([&] { return sw.alpha == 1; }, 1100);
}

TEST(LevelPause, ThePauseButtonOpensThePauseOverlayAndTheLevelRunsOn) {
  Level g;
  g.parkSwimmers();
  g.untilPlayable();
  // A cancelled press on the button opens nothing and gives the touch back.
  g.press(250, 36);
  g.cancel(250, 36);
  g.frame();
  EXPECT_EQ(g.overlay(), "");
  EXPECT_FALSE(g.rt().touch().focus());
  catchMidDrop(g, 16, 500);
  g.release(300, 700);
  g.press(250, 36);
  EXPECT_EQ(g.overlay(), "");
  g.release(260, 300);  // lifted off the button: the button holds the touch
  EXPECT_EQ(g.overlay(), "pause");
  EXPECT_FALSE(g.rt().touch().focus());
  g.until([&] { return g.scene().hookActive(); });
  EXPECT_EQ(g.state().score, 100);
  g.wait(100);
  EXPECT_EQ(g.state().S, 100);
}

// Level 0's table with a target of 100, as the story levels will have.
const level::LevelSpec& targetTable() {
  static const level::LevelSpec table = [] {
    level::LevelSpec s = level::level0();
    s.number = 3;
    s.targetScore = 100;
    return s;
  }();
  return table;
}

TEST(LevelOutcome, ReachingTheTargetOpensTheSuccessOverlayOnce) {
  Level g(targetTable());
  EXPECT_EQ(g.scene().name(), "game scene3");
  EXPECT_EQ(g.state().level, 3);
  level::LevelScene& scene = g.scene();
  g.parkSwimmers();
  g.untilPlayable();
  g.land(2);
  g.wait(200);
  EXPECT_EQ(g.overlay(), "") << "one catch short";
  g.grab(2);
  g.press(300, 700);  // the finger is down when the target is reached
  g.until([&] { return scene.hookActive(); });
  const double landed = g.rt().now();
  g.until([&] { return g.overlay() == "success"; }, 200);
  EXPECT_LE(g.rt().now() - landed, 100 + kFrame);
  EXPECT_EQ(g.state().S, 100);
  EXPECT_FALSE(g.rt().touch().focus());
  EXPECT_TRUE(g.rt().timers().paused(g.state().timerS));
  const auto music = harness::sounds(g.rt(), "play", "game bg 1.wav");
  EXPECT_TRUE(g.rt().audio().paused(music.at(0).channel));
  // A head landed beneath the Overlay raises the score but not S.
  g.land(4);
  g.wait(300);
  EXPECT_EQ(g.state().score, 155);
  EXPECT_EQ(g.state().S, 100);
}

}  // namespace
