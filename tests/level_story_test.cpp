// SPDX-License-Identifier: Zlib
// What every story level does alike, one row a level: the walk buttons' tints when made,
// while walking is blocked and once it is unblocked, and the target that opens the level's
// panel within a tenth of a second of the landing that reaches it, and not a point before.
#include <ostream>
#include <string>
#include <vector>

#include "tests/level_fixture.h"

namespace {

using engine::Color;
using level::LevelSpec;
using leveltest::kFrame;
using leveltest::Level;

constexpr unsigned kHead1 = 2, kHead2 = 4, kHead3 = 8, kDodo = 16, kLowRight = 32;

// The walk buttons' three tints.
struct WalkTints {
  Color made, blocked, unblocked;
};

// One landing from a score set beforehand: the score it comes to, and whether that wins.
struct Landing {
  const char* name;
  int before;
  unsigned head;
  int after;
  bool won;
};

struct StoryRow {
  const char* name;
  const LevelSpec& (*table)();
  int target;
  // The Overlay the won level opens.
  const char* panel;
  WalkTints walk;
  std::vector<Landing> landings;
};

std::ostream& operator<<(std::ostream& os, const StoryRow& r) {
  return os << r.name;
}

constexpr WalkTints kPlainWalk{{1, 1, 1}, {0.5, 0.5, 0.5}, {1, 1, 1}};

const StoryRow kStoryRows[] = {
    {.name = "Level1",
     .table = level::level1,
     .target = 1500,
     .panel = "success",
     .walk = {{0.3, 0.3, 0.8}, {0.3, 0.3, 0.5}, {0.7, 0.7, 0.9}},
     .landings = {{"Head3OntoExactly1500", 1440, kHead3, 1500, true},
                  {"Head2FiveShort", 1440, kHead2, 1495, false},
                  {"JajaHeadFiftyShortGoesFiftyPast", 1450, kLowRight, 1550, true}}},
    {.name = "Level2",
     .table = level::level2,
     .target = 3000,
     .panel = "success",
     .walk = kPlainWalk,
     .landings = {{"Head3OntoExactly3000", 2940, kHead3, 3000, true},
                  {"Head2FiveShort", 2940, kHead2, 2995, false}}},
    {.name = "Level3",
     .table = level::level3,
     .target = 3000,
     .panel = "success",
     .walk = {{1, 1, 1}, {0.5, 0.4, 0.4}, {1, 0.8, 0.8}},
     .landings = {{"OwnHeadOntoExactly3000", 2940, kLowRight, 3000, true},
                  {"OwnHeadSixtyShort", 2880, kHead1, 2940, false}}},
    {.name = "Level4",
     .table = level::level4,
     .target = 1600,
     .panel = "success",
     .walk = {{1, 1, 1}, {0.5, 0.3, 0.3}, {1, 0.7, 0.7}},
     .landings = {{"Head3OntoExactly1600", 1540, kHead3, 1600, true},
                  {"Head2FiveShort", 1540, kHead2, 1595, false}}},
    {.name = "Level5",
     .table = level::level5,
     .target = 1000,
     .panel = "successFinal",
     .walk = kPlainWalk,
     .landings = {{"TenthDodoOntoExactly1000", 900, kDodo, 1000, true},
                  {"Head1FiftyShort", 900, kHead1, 950, false}}},
};

class StoryLevels : public ::testing::TestWithParam<StoryRow> {};

TEST_P(StoryLevels, WalkButtonsTakeTheLevelsTintsMadeBlockedAndUnblocked) {
  const StoryRow& r = GetParam();
  Level g(r.table());
  // The walk buttons show their first tint until the first unblock check.
  EXPECT_EQ(g.obj("left button").tint, r.walk.made);
  EXPECT_EQ(g.obj("right button").tint, r.walk.made);
  g.parkSwimmers();
  g.untilPlayable();
  EXPECT_EQ(g.obj("left button").tint, r.walk.unblocked);
  g.press(400, 700);
  EXPECT_EQ(g.obj("left button").tint, r.walk.blocked);
  EXPECT_EQ(g.obj("right button").tint, r.walk.blocked);
  g.release(400, 700);
  // The hook back at rest unblocks the walk; the next check lights the buttons again.
  g.until([&] { return g.hook().y == 200 && g.scene().movement(); });
  g.frame();
  EXPECT_EQ(g.obj("left button").tint, r.walk.unblocked);
  EXPECT_EQ(g.obj("right button").tint, r.walk.unblocked);
}

TEST_P(StoryLevels, TheTargetOpensThePanelWithinATenthOfASecondOfTheLanding) {
  const StoryRow& r = GetParam();
  for (const Landing& c : r.landings) {
    SCOPED_TRACE(c.name);
    Level g(r.table());
    EXPECT_EQ(g.text("TargetLabel"), std::to_string(r.target));
    g.parkSwimmers();
    g.untilPlayable();
    g.state().score = c.before;
    g.land(c.head);
    ASSERT_EQ(g.state().score, c.after);
    if (!c.won) {
      g.wait(300);
      EXPECT_EQ(g.overlay(), "");
      continue;
    }
    EXPECT_LE(g.until([&] { return g.overlay() == r.panel; }, 200), 100 + kFrame);
    EXPECT_EQ(g.state().S, c.after);
    EXPECT_TRUE(g.rt().audio().paused(g.scene().musicChannel()));
    // The check is not made again: a head landed beneath the panel leaves S as it was.
    g.land(kHead2);
    g.wait(300);
    EXPECT_EQ(g.state().S, c.after);
  }
}

INSTANTIATE_TEST_SUITE_P(Story, StoryLevels, ::testing::ValuesIn(kStoryRows),
                         [](const ::testing::TestParamInfo<StoryRow>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
