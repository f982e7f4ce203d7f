// SPDX-License-Identifier: Zlib
// Level 5, the final level: every head swims disguised as the same dinosaur, yet its slot
// keeps level 0's kind, which shows once it is caught and decides what its landing brings.
// Its target, which opens the game's last panel, is in level_story_test.cpp.
#include <ostream>
#include <string>

#include "tests/level_fixture.h"

namespace {

using engine::Color;
using leveltest::kFrame;
using leveltest::Level;

// A slot, what rises on the line when it is caught, and what its landing brings.
struct Disguised {
  const char* name;
  // Doubles as the number in the swimmer's object name, so 16 finds "Swimmer 16", and as the
  // argument to grab().
  unsigned category;
  // The tint while swimming only; the caught picture is expected in plain white for every slot.
  Color tint;
  // Expected of both the swimmer and its caught picture, so a head keeps its mirroring and turn
  // when the picture changes.
  double xScale, rotation;
  level::Picture caught;
  int points;
  bool bonus, harmful;
};

// GoogleTest prints a failing case's parameter through this operator; without it the struct would
// show as raw bytes.
std::ostream& operator<<(std::ostream& os, const Disguised& c) {
  return os << c.name;
}

class Level5Disguise : public ::testing::TestWithParam<Disguised> {};

// Follows one slot from swimming through the catch to the landing. The disguise is checked before
// the grab, the true kind while the head is on the line, and points, sounds and hearts only once
// it has landed.
TEST_P(Level5Disguise, EveryHeadSwimsAsADinosaurAndShowsItsKindOnceCaught) {
  const Disguised& c = GetParam();
  Level g(level::level5());
  g.frame();
  auto& swimmer = static_cast<engine::Image&>(g.obj("Swimmer " + std::to_string(c.category)));
  EXPECT_EQ(swimmer.file, "dino.png");
  // The 626.0 keeps the division in floating point: 626 / 3 would give 208 instead of about
  // 208.67.
  EXPECT_DOUBLE_EQ(swimmer.width, 626.0 / 3);
  EXPECT_DOUBLE_EQ(swimmer.height, 676.0 / 3);
  EXPECT_EQ(swimmer.tint, c.tint);
  EXPECT_DOUBLE_EQ(swimmer.xScale, c.xScale);
  EXPECT_DOUBLE_EQ(swimmer.rotation, c.rotation);
  g.parkSwimmers();
  g.untilPlayable();
  g.grab(c.category);
  auto& caught = static_cast<engine::Image&>(g.obj("CaughtImage"));
  EXPECT_EQ(caught.file, c.caught.file);
  EXPECT_DOUBLE_EQ(caught.width, c.caught.width);
  EXPECT_DOUBLE_EQ(caught.height, c.caught.height);
  EXPECT_EQ(caught.tint, (Color{1, 1, 1}));
  EXPECT_DOUBLE_EQ(caught.xScale, c.xScale);
  EXPECT_DOUBLE_EQ(caught.rotation, c.rotation);
  // The swimmer is hidden rather than removed, so the reference taken before the catch still
  // serves here.
  EXPECT_DOUBLE_EQ(swimmer.alpha, 0);
  // The hook is inactive while a head is on the line and active again after the landing, so the
  // results below must wait for this.
  g.until([&] { return g.scene().hookActive(); });
  EXPECT_EQ(g.state().score, c.points);
  EXPECT_EQ(g.count("play", "It's gonna be huge.wav"), c.bonus ? 1u : 0u);
  EXPECT_EQ(g.count("play", "success.wav"), c.harmful ? 0u : 1u);
  EXPECT_EQ(g.count("play", "hurt.wav"), c.harmful ? 1u : 0u);
  EXPECT_EQ(g.has("HeartIcon 3"), !c.harmful);
}

// The last argument turns each name into the test's suffix, so names must be unique and hold no
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Slots, Level5Disguise,
    ::testing::Values(
        Disguised{"Head1", 2, {0.9, 0.9, 0.9}, 1, 0, {"head1.png", 178, 196}, 50, false, false},
        Disguised{
            "Head2", 4, {0.95, 0.95, 0.95}, 1, 0, {"head2.png", 192.8, 226}, 55, false, false},
        Disguised{"Head3", 8, {1, 1, 1}, -1, 1, {"head3.png", 178, 240.8}, 60, false, false},
        Disguised{"DodoFromTheRight",
                  16,
                  {0.9, 0.9, 0.9},
                  -1,
                  0,
                  {"dodo blorf.png", 180, 224.4},
                  100,
                  true,
                  false},
        Disguised{"DodoFromTheLeft",
                  32,
                  {1, 1, 1},
                  1,
                  0,
                  {"dodo blorf.png", 180, 224.4},
                  100,
                  true,
                  false},
        Disguised{"DeadlyFromTheRight",
                  64,
                  {0.85, 0.85, 0.85},
                  -1,
                  0,
                  {"deadly head.png", 178, 196},
                  0,
                  false,
                  true},
        Disguised{"DeadlyFromTheLeft",
                  128,
                  {0.98, 0.98, 0.98},
                  1,
                  0,
                  {"deadly head.png", 178, 196},
                  0,
                  false,
                  true}),
    [](const ::testing::TestParamInfo<Disguised>& p) { return std::string(p.param.name); });

TEST(Level5, TheDodoFromTheRightStartsItsFirstCrossingATickLate) {
  Level g(level::level5());
  g.frame();
  engine::DisplayObject& late = g.obj("Swimmer 16");
  engine::DisplayObject& other = g.obj("Swimmer 8");
  EXPECT_DOUBLE_EQ(late.x, -110);
  EXPECT_DOUBLE_EQ(other.x, 1500);
  // The first launch tick only puts it back at its start, low in the water.
  g.until([&] { return g.rt().now() >= 1000 + kFrame; });
  // Compared with the other swimmer, which already waited at 1500 and so is launched by this same
  // tick.
  EXPECT_DOUBLE_EQ(late.x, 1500);
  EXPECT_GE(late.y, g.H() - 300);
  EXPECT_LE(late.y, g.H() - 250);
  EXPECT_LT(other.x, 1500);
  // The second launches it.
  g.until([&] { return g.rt().now() >= 2000 + kFrame; });
  EXPECT_LT(late.x, 1500);
  EXPECT_DOUBLE_EQ(late.alpha, 1);
}

}  // namespace
