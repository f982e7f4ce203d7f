// SPDX-License-Identifier: Zlib
// Faults the monkey found in the game, each replayed by hand as the monkey's run met it.
#include "tests/level_fixture.h"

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

}  // namespace
