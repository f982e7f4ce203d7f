// SPDX-License-Identifier: Zlib
// The intro story and the point chart: what they show and when, the taps they accept and
// from when, and the story scroll that the story screens are run by.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "screens/story.h"
#include "tests/flow_game.h"
#include "tests/harness.h"

namespace {

using flowtest::heard;

struct Screen {
  int w, h;
};
std::ostream& operator<<(std::ostream& os, const Screen& s) {
  return os << s.w << "x" << s.h;
}
std::string screenName(const ::testing::TestParamInfo<Screen>& p) {
  return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
}

struct Session : harness::Game {
  explicit Session(Screen s = {800, 1200}) : Game(s.w, s.h) {}
  // Steps whole frames until the clock has reached ms (counted from the start at 0).
  void until(double ms) {
    while (rt().now() < ms - 1e-6) frame();
  }
  // Steps frames so that the next one is the first at or after ms: a touch queued now is
  // delivered then.
  void justBefore(double ms) {
    while (rt().now() + engine::kFrameMs < ms - 1e-6) frame();
  }
  // The lowest and highest value of f() over the frames until ms.
  std::pair<double, double> rangeUntil(double ms, const std::function<double()>& f) {
    double lo = f(), hi = f();
    while (rt().now() < ms - 1e-6) {
      frame();
      lo = std::min(lo, f());
      hi = std::max(hi, f());
    }
    return {lo, hi};
  }
};

class IntroStory : public ::testing::TestWithParam<Screen> {};

TEST_P(IntroStory, RisesUnderItsCurtainHintsFromEightSecondsAndMovesOnAt145) {
  Session g(GetParam());
  g.start("intro");
  EXPECT_TRUE(g.state().replay);
  const double cx = g.W() / 2, H = g.H();
  auto& scroll = static_cast<engine::Image&>(g.obj("StoryScroll"));
  engine::DisplayObject& hint = g.obj("skip hint");
  engine::DisplayObject& curtain = g.obj("ScreenCurtain");
  EXPECT_EQ(scroll.file, "intro.png");
  EXPECT_DOUBLE_EQ(scroll.width, 1000);
  EXPECT_DOUBLE_EQ(scroll.height, 5000);
  EXPECT_DOUBLE_EQ(scroll.anchorY, 0);  // its top edge at the canvas's bottom edge
  EXPECT_DOUBLE_EQ(scroll.x, cx);
  EXPECT_DOUBLE_EQ(scroll.y, H);
  EXPECT_EQ(static_cast<engine::Text&>(hint).text(), "Tap to Skip");
  EXPECT_DOUBLE_EQ(static_cast<engine::Text&>(hint).size, 50);
  EXPECT_DOUBLE_EQ(hint.x, cx);
  EXPECT_DOUBLE_EQ(hint.y, 40);
  EXPECT_EQ(hint.tint, (engine::Color{1, 1, 1}));
  EXPECT_EQ(g.obj("background").tint, (engine::Color{0, 0, 0}));
  EXPECT_DOUBLE_EQ(curtain.x, cx + 30);
  EXPECT_DOUBLE_EQ(curtain.alpha, 1);

  // The music loops from the start, the narration is played once at 10 ms.
  const auto music = harness::sounds(g.rt(), "play", "creepyintro.wav");
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0].t, 0);
  EXPECT_EQ(music[0].loops, -1);
  g.until(990);
  EXPECT_DOUBLE_EQ(scroll.y, H);  // it starts to rise at 1000 ms
  const auto narration = harness::sounds(g.rt(), "play", "Intro Final.mp3");
  ASSERT_EQ(narration.size(), 1u);
  EXPECT_GE(narration[0].t, 10);
  EXPECT_LT(narration[0].t, 10 + engine::kFrameMs);
  EXPECT_EQ(narration[0].loops, 0);

  g.until(1010);
  EXPECT_NEAR(curtain.alpha, 0.5, 0.03);  // halfway through its 2000 ms
  g.until(2100);
  EXPECT_DOUBLE_EQ(curtain.alpha, 0);

  // The hint is asked to pulse from 1000 ms on, but shows only from 8000 ms.
  auto alpha = [&] { return hint.alpha; };
  EXPECT_EQ(g.rangeUntil(7990, alpha).second, 0);
  // Then it fades in to 0.5 and out to 0 in turn, a second each way (each fade is taken
  // over in its last frame, by the timers that run before the tweens).
  const double step = 0.5 * engine::kFrameMs / 1000 + 1e-9;
  const double peaks[][2] = {{8500, 9500}, {10500, 11500}, {20500, 21500}};
  const double troughs[][2] = {{9500, 10500}, {11500, 12500}, {21500, 22500}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    g.until(peaks[i][0]);
    EXPECT_NEAR(g.rangeUntil(peaks[i][1], alpha).second, 0.5, step);
    g.until(troughs[i][0]);
    EXPECT_NEAR(g.rangeUntil(troughs[i][1], alpha).first, 0, step);
  }

  // A steady (H + 10000) / 255000 units a millisecond, from 1000 ms on.
  const double speed = (H + 10000) / 255000;
  g.until(100000);
  EXPECT_NEAR(scroll.y, H - (100000 - 1000) * speed, speed * engine::kFrameMs);
  g.until(144950);
  ASSERT_EQ(g.scene(), "intro");
  EXPECT_GT(scroll.y, -10000 + 100000 * speed);  // far from the end of its rise
  g.until(145050);
  EXPECT_EQ(g.scene(), "chart");
  EXPECT_EQ(harness::sounds(g.rt(), "pause", "creepyintro.wav").size(), 1u);
  for (const char* f : {"creepyintro.wav", "Intro Final.mp3"})
    EXPECT_EQ(harness::sounds(g.rt(), "release", f).size(), 1u) << f;
  EXPECT_TRUE(heard(g.rt()).empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, IntroStory,
                         ::testing::Values(Screen{800, 1200}, Screen{1080, 1920}), screenName);

// A touch pressed and lifted in the first frames at or after `downAt` and `upAt` (ms after
// the screen was made). A frame delivers its touches before it fires its timers.
struct TapCase {
  const char* name;
  const char* scene;
  double downAt, upAt;
  // Where the touch leads: the scene itself when it is not yet accepted.
  const char* leadsTo;
};
std::ostream& operator<<(std::ostream& os, const TapCase& c) {
  return os << c.name;
}

class StoryTaps : public ::testing::TestWithParam<TapCase> {};

TEST_P(StoryTaps, ATouchCountsOnlyWhenItEndsOnceTapsAreAccepted) {
  const TapCase& c = GetParam();
  Session g;
  g.start(c.scene);
  g.justBefore(c.downAt);
  g.down(400, 600);
  g.frame();
  g.justBefore(c.upAt);
  g.up(400, 600);
  g.frame();
  EXPECT_EQ(g.scene(), c.leadsTo);
  EXPECT_EQ(g.rt().scenes().loaded(c.scene), g.scene() == c.scene);
  EXPECT_EQ(g.rt().touch().focus(), nullptr);
  if (std::string(c.scene) == "intro") {
    // A skip cuts the narration and the music at once; a refused tap touches neither.
    const bool skipped = g.scene() != c.scene;
    EXPECT_EQ(harness::sounds(g.rt(), "pause", "creepyintro.wav").size(), skipped ? 1u : 0u);
    if (skipped) {
      EXPECT_TRUE(heard(g.rt()).empty());
    }
  }
}

const TapCase kTapCases[] = {
    {"IntroTapAtOneSecond", "intro", 1000, 1050, "intro"},
    {"IntroTapEndingInTheLastFrameBeforeFourSeconds", "intro", 3900, 3966, "intro"},
    {"IntroPressBeforeFourSecondsLiftedAfter", "intro", 3500, 4100, "chart"},
    {"IntroTapJustAfterFourSeconds", "intro", 4000, 4034, "chart"},
    {"ChartTapRightAway", "chart", 0, 34, "chart"},
    {"ChartTapEndingInTheLastFrameBeforeOneAndAHalfSeconds", "chart", 1400, 1466, "chart"},
    {"ChartPressBeforeOneAndAHalfSecondsLiftedAfter", "chart", 1000, 1600, "how1"},
    {"ChartTapJustAfterOneAndAHalfSeconds", "chart", 1500, 1534, "how1"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StoryTaps, ::testing::ValuesIn(kTapCases),
                         [](const ::testing::TestParamInfo<TapCase>& p) { return p.param.name; });

class PointChart : public ::testing::TestWithParam<Screen> {};

TEST_P(PointChart, ShowsEachHeadWithItsPointsBesideItInThreeRows) {
  Session g(GetParam());
  g.start("chart");
  EXPECT_TRUE(g.state().replay);
  const double cx = g.W() / 2, left = cx / 2 - 50, right = 3 * cx / 2 - 80;
  const double top = 200, middle = 200 + 350 - 20, bottom = middle + 350;
  struct Head {
    const char* name;
    const char* file;
    double width, height, x, y;
    const char* valueName;
    const char* points;
  };
  const Head heads[] = {
      {"head 1", "head1.png", 178, 196, cx - 60, top, "value of head 1", "50"},
      {"head 2", "head2.png", 192.8, 226, left, middle, "value of head 2", "55"},
      {"head 3", "head3.png", 178, 240.8, right, middle, "value of head 3", "60"},
      {"dodo head", "dodo blorf.png", 180, 224.4, right, bottom, "value of the dodo head", "100"},
      {"laughing head", "jaja.png", 178, 196, left, bottom, "value of the laughing head", "100"},
  };
  for (const Head& h : heads) {
    SCOPED_TRACE(h.name);
    auto& img = static_cast<engine::Image&>(g.obj(h.name));
    EXPECT_EQ(img.file, h.file);
    EXPECT_DOUBLE_EQ(img.width, h.width);
    EXPECT_DOUBLE_EQ(img.height, h.height);
    EXPECT_DOUBLE_EQ(img.x, h.x);
    EXPECT_DOUBLE_EQ(img.y, h.y);
    auto& value = static_cast<engine::Text&>(g.obj(h.valueName));
    EXPECT_EQ(value.text(), h.points);
    EXPECT_DOUBLE_EQ(value.size, 150);
    EXPECT_DOUBLE_EQ(value.x, h.x + 180);
    EXPECT_DOUBLE_EQ(value.y, h.y);
    EXPECT_EQ(value.tint, (engine::Color{1, 0.9, 0.91}));
    EXPECT_EQ(value.font, "GhoulFriAOE.ttf");
  }
  auto& hint = static_cast<engine::Text&>(g.obj("continue hint"));
  EXPECT_EQ(hint.text(), "Tap to Continue");
  EXPECT_DOUBLE_EQ(hint.size, 100);
  EXPECT_DOUBLE_EQ(hint.x, cx);
  EXPECT_DOUBLE_EQ(hint.y, g.H() - 80);
  EXPECT_EQ(hint.alpha, 0);
  EXPECT_EQ(g.obj("background").tint, (engine::Color{0.8, 0.55, 0.55}));
}

// 900x1200 is a 4:3 screen: a canvas wider than 800, over which the columns spread.
INSTANTIATE_TEST_SUITE_P(Screens, PointChart,
                         ::testing::Values(Screen{800, 1200}, Screen{1080, 1920},
                                           Screen{900, 1200}),
                         screenName);

TEST(PointChartTimeline, LiftsItsCurtainPulsesItsHintAndWaitsSilentlyForATap) {
  Session g;
  g.start("chart");
  engine::DisplayObject& hint = g.obj("continue hint");
  engine::DisplayObject& curtain = g.obj("ScreenCurtain");
  auto alpha = [&] { return hint.alpha; };
  EXPECT_EQ(g.rangeUntil(990, alpha).second, 0);
  g.until(1010);
  EXPECT_NEAR(curtain.alpha, 0.5, 0.03);
  // From 1000 ms it fades in to 1 and out to 0 in turn, a second each way (each fade is
  // taken over in its last frame).
  const double step = engine::kFrameMs / 1000 + 1e-9;
  for (double t : {1500.0, 5500.0, 59500.0}) {
    SCOPED_TRACE(t);
    g.until(t);
    EXPECT_NEAR(g.rangeUntil(t + 1000, alpha).second, 1, step);
    EXPECT_NEAR(g.rangeUntil(t + 2000, alpha).first, 0, step);
  }
  EXPECT_DOUBLE_EQ(curtain.alpha, 0);
  EXPECT_EQ(g.scene(), "chart");  // nothing but a tap moves it on
  EXPECT_TRUE(g.rt().audio().journal().empty());
}

// A flow that only records what is reported, so that a story made for the test can run
// its course and be looked at afterwards.
struct Recorder : kit::Flow {
  std::vector<std::pair<std::string, double>> done;
  engine::Runtime* rt = nullptr;
  void report(const std::string& scene, kit::Outcome what) override {
    if (what == kit::Outcome::Done) done.emplace_back(scene, rt->now());
  }
};

// A story such as the epilogue: no tap skips it, no hint, its music played once.
const screens::ScreenObject kPlainStory[] = {
    {.name = screens::kStoryBackground,
     .shape = screens::Shape::Rect,
     .width = 2000,
     .height = 3000,
     .x = screens::fromCentre(0),
     .y = screens::fromCentre(0),
     .tint = {0, 0, 0}},
    {.name = screens::kStoryScroll,
     .shape = screens::Shape::Image,
     .file = "epi.png",
     .width = 1000,
     .height = 5000,
     .x = screens::fromCentre(0),
     .y = screens::fromEnd(0),
     .restY = screens::at(-10000),
     .anchorY = 0},
    {.name = screens::kScreenCurtain,
     .shape = screens::Shape::Rect,
     .width = 3000,
     .height = 3000,
     .x = screens::fromCentre(30),
     .y = screens::fromCentre(0)},
};
const screens::Cue kPlainCues[] = {
    {.atMs = 1000, .moves = {{.object = screens::kStoryScroll, .toRest = true, .ms = 256000}}},
};
const screens::StorySpec kPlain = {
    .sceneName = "plain story",
    .objects = kPlainStory,
    .cues = kPlainCues,
    .narration = "Epi4.mp3",
    .music = "epibgm.wav",
    .musicLoops = false,
    .advanceMs = 6000,
};

TEST(StoryScroll, AStoryWithoutTapOrHintTakesNoTouchAndMovesOnOnceWhenItsTimeComes) {
  Session g;
  Recorder flow;
  flow.rt = &g.rt();
  g.rt().scenes().add(kPlain.sceneName, [&](engine::Runtime& rt) {
    return std::make_unique<screens::StoryScroll>(rt, kit::Context{g.state(), flow}, kPlain);
  });
  g.start(kPlain.sceneName);
  EXPECT_TRUE(g.state().replay);
  EXPECT_EQ(harness::sounds(g.rt(), "play", "epibgm.wav").at(0).loops, 0);
  g.until(5000);
  EXPECT_EQ(engine::Touches::handlerCount(g.rt().layers()), 0u);
  EXPECT_LT(g.obj("StoryScroll").y, g.H());
  g.tap(400, 600);
  EXPECT_TRUE(flow.done.empty());
  g.until(5950);
  EXPECT_TRUE(flow.done.empty());
  g.until(6050);
  ASSERT_EQ(flow.done.size(), 1u);
  EXPECT_EQ(flow.done[0].first, "plain story");
  EXPECT_NEAR(flow.done[0].second, 6000, engine::kFrameMs);
  // It paused what still sounded before it reported; nothing is heard after.
  EXPECT_EQ(harness::sounds(g.rt(), "pause", "Epi4.mp3").size(), 1u);
  EXPECT_EQ(harness::sounds(g.rt(), "pause", "epibgm.wav").size(), 1u);
  EXPECT_TRUE(heard(g.rt()).empty());
  g.until(20000);
  EXPECT_EQ(flow.done.size(), 1u);
}

}  // namespace
