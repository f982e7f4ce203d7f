// SPDX-License-Identifier: Zlib
// The game on the machines it meets: odd screen shapes, no audio device, and a long gap
// in time after the app comes back from the background.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "tests/harness.h"
#include "tests/level_fixture.h"

namespace {

struct Shape {
  const char* name;
  int screenW, screenH;  // device pixels
  int canvasW, canvasH;  // what the canvas rule gives
};

// How a failing case names itself (GoogleTest looks the printer up by this name).
void PrintTo(  // NOLINT(readability-identifier-naming)
    const Shape& s, std::ostream* out) {
  *out << s.name;
}

class ScreenShape : public ::testing::TestWithParam<Shape> {};

// The canvas follows the rule, every control of the level lies on it, and each of them
// answers: the hook drops while held, the left walk button walks (towards the rod's limit
// at 10, on every canvas), the pause button pauses.
TEST_P(ScreenShape, GivesTheCanvasOfTheRuleAndAPlayableLevel) {
  const Shape s = GetParam();
  leveltest::Level g(s.screenW, s.screenH);
  ASSERT_EQ(g.rt().canvasW(), s.canvasW);
  ASSERT_EQ(g.rt().canvasH(), s.canvasH);
  // What the player sees lies on the canvas; the touch areas are centred on it.
  auto bounds = [&](const std::string& name, double* x0, double* y0, double* x1, double* y1) {
    engine::DisplayObject& o = g.obj(name);
    double l, t, w, h, ax, ay, bx, by;
    o.localRect(&l, &t, &w, &h);
    o.worldTransform().apply(l, t, &ax, &ay);
    o.worldTransform().apply(l + w, t + h, &bx, &by);
    *x0 = std::min(ax, bx), *x1 = std::max(ax, bx), *y0 = std::min(ay, by), *y1 = std::max(ay, by);
  };
  for (const char* name : {"left button", "right button", "pause button", "Hook"}) {
    SCOPED_TRACE(name);
    double x0, y0, x1, y1;
    bounds(name, &x0, &y0, &x1, &y1);
    EXPECT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= s.canvasW && y1 <= s.canvasH)
        << x0 << ", " << y0 << " to " << x1 << ", " << y1;
  }
  for (const char* name : {"DropPad", "WalkPad left", "WalkPad right"}) {
    SCOPED_TRACE(name);
    double cx, cy;
    g.obj(name).worldCentre(&cx, &cy);
    EXPECT_TRUE(cx > 0 && cy > 0 && cx < s.canvasW && cy < s.canvasH) << cx << ", " << cy;
  }
  g.parkSwimmers();
  g.untilPlayable();
  const double rest = g.line().height, from = g.obj("PlayerSprite").x;
  g.press(s.canvasW / 2.0, s.canvasH / 2.0);
  g.wait(400);
  EXPECT_GT(g.line().height, rest + 100);
  g.release(s.canvasW / 2.0, s.canvasH / 2.0);
  g.until([&] { return g.line().height == rest; }, 1500);
  g.wait(100);  // the hook is at rest: walking is free again
  double px, py;
  g.obj("WalkPad left").worldCentre(&px, &py);
  g.press(px, py);
  g.wait(300);
  g.release(px, py);
  EXPECT_LT(g.obj("PlayerSprite").x, from - 20);
  g.obj("pause button").worldCentre(&px, &py);
  g.tap(px, py);
  EXPECT_EQ(g.overlay(), "pause");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShape,
                         ::testing::Values(Shape{"Landscape2To1", 1600, 800, 2400, 1200},
                                           Shape{"Landscape4To3", 1024, 768, 1600, 1200},
                                           Shape{"Square", 1000, 1000, 1200, 1200},
                                           Shape{"Tall2To3", 800, 1200, 800, 1200},
                                           Shape{"Phone16To9", 1080, 1920, 800, 1423},
                                           Shape{"Phone19Point5To9", 1080, 2340, 800, 1734},
                                           Shape{"Tall1To3", 800, 2400, 800, 2400}),
                         [](const ::testing::TestParamInfo<Shape>& i) { return i.param.name; });

// A machine without audio: the mixer cannot open a device, the game falls back to a
// silent run, and every sound's channel behaves as if it were heard.
TEST(NoAudioDevice, TheLevelPlaysSilentlyWithItsSoundsOnTheirChannels) {
  engine::HeadlessConfig config;
  config.audioDriver = "no-such-audio-device";
  scenario::Session g(800, 1200, 1, config);
  EXPECT_FALSE(g.rt().audio().heard());
  g.start("game scene");
  g.host().wait(4100);
  const auto music = harness::sounds(g.rt(), "play", "game bg 1.wav");
  ASSERT_EQ(music.size(), 1u);
  EXPECT_TRUE(g.rt().audio().playing(music[0].channel));
  engine::DisplayObject* line = harness::find(g.rt(), "FishingLine");
  const double rest = line->height;
  g.host().touch(engine::Phase::Began, 400, 700);
  g.host().wait(500);
  EXPECT_GT(line->height, rest);
  g.host().touch(engine::Phase::Ended, 400, 700);
  g.host().frame();
  const auto reel = harness::sounds(g.rt(), "play", "wind up.wav");
  ASSERT_EQ(reel.size(), 1u);
  EXPECT_TRUE(g.rt().audio().playing(reel[0].channel));
}

// After a long time in the background (or a stalled machine) the first frame brings
// a step of at most 100 ms: a timer fires once, not once for every second missed, and
// the game goes on at its pace.
TEST(TimeGap, AHugeGapAfterAResumeIsOneBoundedStep) {
  const double gaps[] = {1e12, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN(), -5000};
  for (double gap : gaps) {
    SCOPED_TRACE(gap);
    engine::Runtime rt(engine::RuntimeConfig{});
    int ticks = 0;
    std::shared_ptr<engine::Rect> box;
    rt.scenes().add("probe", [&](engine::Runtime& r) {
      auto p = std::make_unique<harness::Probe>(r);
      p->onCreate = [&](harness::Probe& s) {
        box = s.make<engine::Rect>(10, 10);
        s.add(box);
        s.every(1000, [&] { ++ticks; });
        s.tween(box, {{engine::Prop::X, 1000}}, 10000);
      };
      return p;
    });
    rt.scenes().gotoScene("probe");
    for (int i = 0; i < 15; ++i) rt.step();  // 500 ms
    rt.suspend();
    rt.step(1e12);  // suspended: nothing moves
    EXPECT_NEAR(rt.now(), 500, 1e-6);
    rt.wake();
    rt.step(gap);
    EXPECT_LE(rt.now(), 500 + engine::kMaxStepMs + 1e-6);
    EXPECT_GE(rt.now(), 500 - 1e-6);
    EXPECT_LE(ticks, 1);
    EXPECT_LE(box->x, 1000 * (500 + engine::kMaxStepMs) / 10000 + 1e-6);
    for (int i = 0; i < 90; ++i) rt.step();  // 3 s on
    EXPECT_GE(ticks, 3);
    EXPECT_LE(ticks, 4);
    EXPECT_LT(box->x, 500);
  }
}

}  // namespace
