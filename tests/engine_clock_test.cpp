// SPDX-License-Identifier: Zlib
// Timers and tweens on the fixed 30 fps clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"
#include "tests/harness.h"

namespace {

using engine::Prop;

engine::RuntimeConfig config() {
  return engine::RuntimeConfig{};
}

TEST(EngineTimers, FireInDueOrderTiesInStartOrder) {
  engine::Runtime rt(config());
  std::vector<std::string> fired;
  auto& t = rt.timers();
  t.start(
      100, 1, [&] { fired.push_back("b100"); }, engine::kNoScope);
  t.start(
      50, 1, [&] { fired.push_back("a50"); }, engine::kNoScope);
  t.start(
      100, 1, [&] { fired.push_back("c100"); }, engine::kNoScope);
  for (int i = 0; i < 4; ++i) rt.step();  // 133 ms: all three are due
  EXPECT_EQ(fired, (std::vector<std::string>{"a50", "b100", "c100"}));
}

TEST(EngineTimers, ShortPeriodsFireExactlyOncePerFrame) {
  engine::Runtime rt(config());
  int tenMs = 0, tiny = 0, second = 0;
  rt.timers().start(
      10, engine::kForever, [&] { ++tenMs; }, engine::kNoScope);
  rt.timers().start(
      0.001, engine::kForever, [&] { ++tiny; }, engine::kNoScope);
  rt.timers().start(
      1000, engine::kForever, [&] { ++second; }, engine::kNoScope);
  for (int i = 0; i < 90; ++i) rt.step();  // 3000 ms
  EXPECT_EQ(tenMs, 90);
  EXPECT_EQ(tiny, 90);
  EXPECT_EQ(second, 3);
}

// A period that is not a whole number of frames fires on the first frame at or past each
// due time, counted from the start and not from the frame it last fired on: no drift.
TEST(EngineTimers, APeriodBetweenFramesKeepsToItsDueTimes) {
  for (const double period : {50.0, 110.0, 1000.0 / 7}) {
    SCOPED_TRACE(period);
    engine::Runtime rt(config());
    std::vector<double> fired;
    rt.timers().start(
        period, engine::kForever, [&] { fired.push_back(rt.now()); }, engine::kNoScope);
    for (int i = 0; i < 900; ++i) rt.step();  // 30 s
    ASSERT_EQ(fired.size(), static_cast<size_t>(30000 / period + 1e-9));
    for (size_t n = 0; n < fired.size(); ++n) {
      const double due = period * static_cast<double>(n + 1);
      EXPECT_GE(fired[n], due - 1e-6);
      EXPECT_LT(fired[n], due + engine::kFrameMs);
    }
  }
}

TEST(EngineTimers, PauseResumeCancelAndRepeatCount) {
  engine::Runtime rt(config());
  int ticks = 0, thrice = 0;
  const engine::TimerId id = rt.timers().start(
      100, engine::kForever, [&] { ++ticks; }, 0);
  rt.timers().start(
      100, 3, [&] { ++thrice; }, 0);
  for (int i = 0; i < 6; ++i) rt.step();  // 200 ms: 2 ticks
  rt.timers().pause(id);
  for (int i = 0; i < 30; ++i) rt.step();  // paused for 1000 ms
  EXPECT_EQ(ticks, 2);
  rt.timers().resume(id);
  for (int i = 0; i < 3; ++i) rt.step();  // 100 ms later: the third tick
  EXPECT_EQ(ticks, 3);
  rt.timers().cancel(id);
  for (int i = 0; i < 30; ++i) rt.step();
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(thrice, 3);
  EXPECT_EQ(rt.timers().liveCount(), 0u);
}

TEST(EngineTimers, CallbackMayCancelItselfAndOthers) {
  engine::Runtime rt(config());
  int a = 0, b = 0;
  engine::TimerId tb;
  engine::TimerId ta;
  ta = rt.timers().start(
      10, engine::kForever,
      [&] {
        ++a;
        rt.timers().cancel(ta);
        rt.timers().cancel(tb);
      },
      0);
  tb = rt.timers().start(
      10, engine::kForever, [&] { ++b; }, 0);
  for (int i = 0; i < 5; ++i) rt.step();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

TEST(EngineTweens, EndExactlyOnTargetAndCallCompletionOnce) {
  engine::Runtime rt(config());
  auto r = std::make_shared<engine::Rect>(10, 140);
  rt.topLayer().insert(r);
  int done = 0;
  rt.tweens().start(
      r, {{Prop::Height, 1100}, {Prop::Y, 1160}}, 860, [&] { ++done; }, 0);
  double last = r->height;
  for (int i = 0; i < 25; ++i) {  // 25 frames: 833 ms
    rt.step();
    EXPECT_GT(r->height, last);
    last = r->height;
  }
  EXPECT_LT(r->height, 1100);
  rt.step();  // 867 ms
  EXPECT_EQ(r->height, 1100);
  EXPECT_EQ(r->y, 1160);
  EXPECT_EQ(done, 1);
  for (int i = 0; i < 5; ++i) rt.step();
  EXPECT_EQ(done, 1);
}

TEST(EngineTweens, ZeroOrNegativeTimeReachesTheTargetAtOnce) {
  engine::Runtime rt(config());
  auto r = std::make_shared<engine::Rect>(10, 10);
  rt.topLayer().insert(r);
  rt.tweens().start(r, {{Prop::X, 1500}}, -400, {}, 0);
  rt.step();
  EXPECT_EQ(r->x, 1500);
}

TEST(EngineTweens, LaterTweenTakesThePropertyOver) {
  engine::Runtime rt(config());
  auto r = std::make_shared<engine::Rect>(10, 1100);
  rt.topLayer().insert(r);
  const engine::TweenId reel =
      rt.tweens().start(r, {{Prop::Height, 140}, {Prop::X, 50}}, 1100, {}, 0);
  for (int i = 0; i < 6; ++i) rt.step();
  const double h = r->height;
  const engine::TweenId catchUp = rt.tweens().start(r, {{Prop::Height, 140}}, h, {}, 0);
  EXPECT_FALSE(rt.tweens().drives(reel, Prop::Height));
  EXPECT_TRUE(rt.tweens().drives(reel, Prop::X));  // keeps what nobody took
  EXPECT_TRUE(rt.tweens().drives(catchUp, Prop::Height));
  rt.step();
  EXPECT_NEAR(r->height, h - (h - 140) * (1000.0 / 30) / h, 1e-9);
}

// Two tweens of one property started in one instant, again and again: the one that goes
// farther wins, so the pair alternates between its two poses (the waves' sway).
TEST(EngineTweens, SameInstantPairAlternatesBetweenPoses) {
  engine::Runtime rt(config());
  auto wave = std::make_shared<engine::Rect>(990, 60);
  wave->x = 400;
  wave->y = 450;
  rt.topLayer().insert(wave);
  auto poseA = [&] { rt.tweens().start(wave, {{Prop::X, 430}, {Prop::Y, 470}}, 2000, {}, 0); };
  auto poseB = [&] { rt.tweens().start(wave, {{Prop::X, 370}, {Prop::Y, 430}}, 2000, {}, 0); };
  rt.timers().start(2000, engine::kForever, poseA, 0);
  rt.timers().start(2000, engine::kForever, poseB, 0);
  std::vector<double> ys;
  for (int period = 0; period < 5; ++period) {
    for (int i = 0; i < 60; ++i) rt.step();
    ys.push_back(wave->y);
  }
  // 2000 ms: both just started, a tie that went to B (started later). Each later pair
  // starts a frame before the last one ends, so the poses are reached to within a frame.
  EXPECT_EQ(ys[0], 450);
  EXPECT_NEAR(ys[1], 430, 1);
  EXPECT_NEAR(ys[2], 470, 1);
  EXPECT_NEAR(ys[3], 430, 1);
  EXPECT_NEAR(ys[4], 470, 1);
}

TEST(EngineTweens, PauseResumeAndRemovalEndTheTween) {
  engine::Runtime rt(config());
  auto r = std::make_shared<engine::Rect>(10, 10);
  rt.topLayer().insert(r);
  bool completed = false;
  const engine::TweenId id = rt.tweens().start(
      r, {{Prop::Alpha, 0}}, 300, [&] { completed = true; }, 0);
  for (int i = 0; i < 3; ++i) rt.step();
  rt.tweens().pause(id);
  const double a = r->alpha;
  for (int i = 0; i < 30; ++i) rt.step();
  EXPECT_EQ(r->alpha, a);
  rt.tweens().resume(id);
  rt.step();
  EXPECT_LT(r->alpha, a);
  r->removeSelf();
  for (int i = 0; i < 30; ++i) rt.step();
  EXPECT_FALSE(completed);
  EXPECT_EQ(rt.tweens().liveCount(), 0u);
}

}  // namespace

namespace {

TEST(EngineSuspend, ClockTimersTweensAndSpritesStopWhileInTheBackground) {
  engine::Runtime rt(engine::RuntimeConfig{});
  int ticks = 0;
  rt.timers().start(
      100, engine::kForever, [&] { ++ticks; }, 0);
  auto r = std::make_shared<engine::Rect>(10, 10);
  rt.topLayer().insert(r);
  rt.tweens().start(r, {{engine::Prop::X, 1000}}, 1000, {}, 0);
  for (int i = 0; i < 15; ++i) rt.step();
  const double t = rt.now(), x = r->x;
  rt.suspend();
  for (int i = 0; i < 90; ++i) rt.step();
  EXPECT_EQ(rt.now(), t);
  EXPECT_EQ(r->x, x);
  EXPECT_EQ(ticks, 5);
  rt.wake();
  for (int i = 0; i < 15; ++i) rt.step();
  EXPECT_EQ(ticks, 10);  // goes on where it stopped
  EXPECT_EQ(r->x, 1000);
}

}  // namespace
