// SPDX-License-Identifier: Zlib
// Level 4 in its dark red light: level 0's heads tinted, the evil head in one harmful
// slot, four shadows, the hooks left under the target, and the scare silenced when the
// hooks run out. The hook count itself is tested in level_hook_limit_test.cpp.
#include <string>
#include <vector>

#include "tests/level_fixture.h"

namespace {

using engine::Color;
using leveltest::kFrame;
using leveltest::Level;

constexpr Color kCaughtTint{1, 0.8, 0.8};

TEST(Level4, TheHeadsAndTheLevelLieInADarkRedLight) {
  Level g(level::level4());
  g.frame();
  struct Tinted {
    const char* name;
    Color tint;
  };
  for (const Tinted& t :
       {Tinted{"sky", {0.8, 0.5, 0.5}}, Tinted{"water", {0.6, 0.3, 0.3}},
        Tinted{"HeartIcon 1", {0.3, 0.3, 0.3}}, Tinted{"HeartIcon 3", {0.3, 0.3, 0.3}},
        Tinted{"pause button", {0.3, 0.3, 0.3}}, Tinted{"Hook", {1, 1, 1}},
        Tinted{"Swimmer 2", {0.9, 0.7, 0.7}}, Tinted{"Swimmer 4", {0.95, 0.75, 0.75}},
        Tinted{"Swimmer 8", {1, 0.8, 0.8}}, Tinted{"Swimmer 16", {0.9, 0.7, 0.7}},
        Tinted{"Swimmer 32", {1, 0.8, 0.8}}, Tinted{"Swimmer 64", {0.85, 0.65, 0.65}},
        Tinted{"Swimmer 128", {0.98, 0.78, 0.78}}}) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(g.obj(t.name).tint, t.tint);
  }
  // Every text of the header, the hooks left among them, in near black.
  for (const char* name : {"ScoreLabel", "ScoreCaption", "TargetLabel", "targetText",
                           "HooksLeftCaption", "HooksLeftLabel"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(g.obj(name).tint, (Color{0.1, 0.1, 0.11}));
  }
  EXPECT_EQ(g.text("TargetLabel"), "1600");
  // The evil head swims to the right, mirrored; the faintest shadow is not made.
  auto& evil = static_cast<engine::Image&>(g.obj("Swimmer 128"));
  EXPECT_EQ(evil.file, "evil pel head.png");
  EXPECT_DOUBLE_EQ(evil.xScale, -1);
  EXPECT_DOUBLE_EQ(evil.x, -95);
  EXPECT_TRUE(g.has("ShadowSwimmer 4"));
  EXPECT_FALSE(g.has("ShadowSwimmer 5"));
}

TEST(Level4, EveryCaughtHeadRisesTintedAndMirroredAsItsSwimmer) {
  Level g(level::level4());
  g.parkSwimmers();
  g.untilPlayable();
  struct Caught {
    unsigned category;
    const char* file;
    double xScale, rotation;
  };
  for (const Caught& c : {Caught{128, "evil pel head.png", -1, 0}, Caught{8, "head3.png", -1, 1},
                          Caught{32, "dodo blorf.png", 1, 0}}) {
    SCOPED_TRACE(c.file);
    g.grab(c.category);
    auto& img = static_cast<engine::Image&>(g.obj("CaughtImage"));
    EXPECT_EQ(img.file, c.file);
    EXPECT_EQ(img.tint, kCaughtTint);
    EXPECT_DOUBLE_EQ(img.xScale, c.xScale);
    EXPECT_DOUBLE_EQ(img.rotation, c.rotation);
    g.until([&] { return g.scene().hookActive(); });
    // The Hook made again is untinted.
    EXPECT_EQ(g.hook().tint, (Color{1, 1, 1}));
  }
  // The evil head cost a heart; Head3 and the dodo scored.
  EXPECT_FALSE(g.has("HeartIcon 3"));
  EXPECT_EQ(g.state().score, 160);
  EXPECT_EQ(g.count("play", "It's gonna be huge.wav"), 1u);
  EXPECT_EQ(g.text("HooksLeftLabel"), "17");
}

TEST(Level4, HooksRunOutInABandAndTheScareComesUpSilentBehindTheDeathPanel) {
  Level g(level::level4());
  g.parkSwimmers();
  // Past the first scare tick, at a score of 0.
  g.until([&] { return g.rt().now() >= 6000 + kFrame; });
  // Three harmful, ten dodo and seven Head1 landings: 1350, in the band 1300 to 1500.
  for (int i = 0; i < 3; ++i) g.land(64);
  for (int i = 0; i < 10; ++i) g.land(16);
  for (int i = 0; i < 7; ++i) g.land(2);
  g.until([&] { return !g.overlay().empty(); }, 200);
  EXPECT_EQ(g.overlay(), "death scene");
  EXPECT_EQ(g.state().S, 1350);
  ASSERT_LT(g.rt().now(), 12000);
  g.until([&] { return g.rt().now() >= 15000 + kFrame; });
  EXPECT_DOUBLE_EQ(g.obj("ScreenStatic").alpha, 0.4);
  EXPECT_DOUBLE_EQ(g.obj("ScareFace").alpha, 0.8);
  EXPECT_EQ(g.count("play", "Save Me.wav"), 0u);
}

// The dodos swim just above the walk buttons, but never below the hook's reach: on a tall
// phone's canvas their lane rises to end at 1300, where a hook at the bottom meets them.
TEST(Level4, TheDodosLaneStaysWithinTheHooksReachOnATallCanvas) {
  struct Screen {
    int w, h;
    int lo, hi;  // the lane on that screen's canvas
  };
  for (const Screen& s : {Screen{800, 1200, 900, 950}, Screen{1080, 1920, 1123, 1173},
                          Screen{1440, 3120, 1250, 1300}, Screen{1170, 2532, 1250, 1300}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    Level g(s.w, s.h, level::level4());
    std::vector<double> heights;
    for (const char* name : {"Swimmer 16", "Swimmer 32"}) heights.push_back(g.obj(name).y);
    double prev16 = g.obj("Swimmer 16").x, prev32 = g.obj("Swimmer 32").x;
    while (g.rt().now() < 40000) {
      g.frame();
      auto& d16 = g.obj("Swimmer 16");
      auto& d32 = g.obj("Swimmer 32");
      if (d16.x == 1500 && prev16 != 1500) heights.push_back(d16.y);
      if (d32.x == -95 && prev32 != -95) heights.push_back(d32.y);
      prev16 = d16.x;
      prev32 = d32.x;
    }
    ASSERT_GE(heights.size(), 6u);
    for (double y : heights) {
      EXPECT_GE(y, s.lo);
      EXPECT_LE(y, s.hi);
    }
  }
}

TEST(Level4, OnATallPhoneAHookHeldAtTheBottomLandsDodos) {
  Level g(1440, 3120, level::level4());
  g.untilPlayable();
  int dodos = 0;
  for (int hook = 0; hook < 20 && g.overlay().empty(); ++hook) {
    const int before = g.state().score.value_or(0);
    g.press(400, 700);
    g.until([&] { return !g.scene().hookActive() || !g.overlay().empty(); }, 15000);
    g.release(400, 700);
    g.until([&] { return g.scene().hookActive() || !g.overlay().empty(); });
    if (g.state().score.value_or(0) - before == 100) ++dodos;
  }
  EXPECT_GE(dodos, 3);
}

}  // namespace
