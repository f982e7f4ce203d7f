// SPDX-License-Identifier: Zlib
// Faults the monkey found in the game, each replayed by hand as the monkey's run met it.
#include <cstdint>
#include <string>

#include "tests/level_fixture.h"
#include "tools/monkey/monkey.h"

namespace {

using leveltest::Level;

constexpr unsigned kHead1 = 2, kDodo = 16;

// Found by `pellwig-monkey --seed 1 --screen 1080x1920 --cover --events 724507` (on the
// game as it stood then): in level 4 the hook was dropped again in the tenth of a second
// between the landing that used the last hook and the score transfer that lost the
// attempt; still down under the death panel, it landed one more head there, and the count
// showed -1 hooks left.
TEST(MonkeyFindings, AHeadLandedAfterTheLastHookLeavesTheCountAtZero) {
  Level g(level::level4());
  g.parkSwimmers();
  g.untilPlayable();
  for (int i = 0; i < 20; ++i) g.land(kHead1);
  EXPECT_EQ(g.text("HooksLeftLabel"), "0");
  // The hook goes down again before the score transfer sees the count at 0.
  g.press(400, 700);
  g.until([&] { return g.overlay() == "death scene"; }, 200);
  g.land(kDodo);
  EXPECT_EQ(g.text("HooksLeftLabel"), "0");
  EXPECT_EQ(g.state().score, 1100) << "the landing under the panel still scores";
  EXPECT_EQ(g.text("score text"), "1000") << "the panel shows the score it opened with";
}

// Found by these three runs (on the game as it stood then): two buttons of one panel
// pressed in one frame both took their roads, and the tutorial page the first led to
// stayed made behind the menu the second led to; its timer later took the game into a
// level nobody had asked for, built over one still raining. Each run now holds every rule
// to its end, the rule that nothing the game has left stays made among them.
struct TwoRoadsRun {
  std::uint32_t seed;
  int w, h;
  std::uint64_t events;
};

class TwoRoadsInOneFrame : public ::testing::TestWithParam<TwoRoadsRun> {};

// Each run is a case of its own, so that a slow build (the sanitizers) gives each its own
// time.
TEST_P(TwoRoadsInOneFrame, EveryRuleHoldsToTheEnd) {
  const TwoRoadsRun& run = GetParam();
  monkey::Config c;
  c.seed = run.seed;
  c.screenW = run.w;
  c.screenH = run.h;
  c.events = run.events;
  c.cover = true;
  const monkey::Report r = monkey::run(c);
  EXPECT_TRUE(r.ok()) << monkey::replayLine(c, r.failedAt) << ": " << r.failure;
  EXPECT_EQ(r.events, run.events);
}

INSTANTIATE_TEST_SUITE_P(MonkeyFindings, TwoRoadsInOneFrame,
                         ::testing::Values(TwoRoadsRun{1011, 720, 1280, 13168},
                                           TwoRoadsRun{1005, 1440, 3120, 23539},
                                           TwoRoadsRun{1040, 1, 1, 11484}),
                         [](const ::testing::TestParamInfo<TwoRoadsRun>& p) {
                           return "seed" + std::to_string(p.param.seed);
                         });

}  // namespace
