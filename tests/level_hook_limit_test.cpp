// SPDX-License-Identifier: Zlib
// The hook limit of level 4, 20 hooks for a target of 1600: every landing uses a hook and
// the count shows under the target; the last hook used below the target loses the
// attempt, a landing that reaches the target wins it.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/level_fixture.h"

namespace {

using leveltest::kFrame;
using leveltest::Level;

constexpr unsigned kHead1 = 2, kHead3 = 8, kDodo = 16, kDeadly = 64;

std::vector<std::string> drawnNames(Level& g) {
  std::vector<std::string> out;
  for (const auto& o : g.rt().scenes().current()->view().children()) out.push_back(o->name);
  return out;
}

TEST(HookLimit, TheCountShowsUnderTheTargetAndFadesInWithTheCurtain) {
  Level g(level::level4());
  g.frame();
  struct Want {
    const char* name;
    const char* text;
    double size, x, y, anchorX, alpha;
  };
  for (const Want& w : {Want{"HooksLeftCaption", "hooks left:", 50, 115, 215, 0.5, 1},
                        Want{"HooksLeftLabel", "20", 60, 230, 215, 0, 0}}) {
    SCOPED_TRACE(w.name);
    auto& t = static_cast<engine::Text&>(g.obj(w.name));
    EXPECT_EQ(t.text(), w.text);
    EXPECT_EQ(t.font, "GhoulFriAOE.ttf");
    EXPECT_DOUBLE_EQ(t.size, w.size);
    EXPECT_DOUBLE_EQ(t.x, w.x);
    EXPECT_DOUBLE_EQ(t.y, w.y);
    EXPECT_DOUBLE_EQ(t.anchorX, w.anchorX);
    EXPECT_DOUBLE_EQ(t.alpha, w.alpha);
    EXPECT_EQ(t.tint, level::level4().palette.texts);
  }
  // The caption lies above the HurtFlash; the label joins when the level has been shown.
  const std::vector<std::string> names = drawnNames(g);
  const auto flash = std::find(names.begin(), names.end(), "HurtFlash");
  ASSERT_NE(flash, names.end());
  EXPECT_EQ(*(flash + 1), "HooksLeftCaption");
  EXPECT_NE(std::find(flash, names.end(), "HooksLeftLabel"), names.end());
  // It fades in over 500 ms with the curtain's lift, 2 s after the level has been shown.
  engine::DisplayObject& label = g.obj("HooksLeftLabel");
  g.until([&] { return g.rt().now() >= 1990; });
  EXPECT_DOUBLE_EQ(label.alpha, 0);
  g.until([&] { return g.rt().now() >= 2250; });
  EXPECT_NEAR(label.alpha, 0.5, 0.07);
  g.until([&] { return g.rt().now() >= 2500 + kFrame; });
  EXPECT_DOUBLE_EQ(label.alpha, 1);
}

TEST(HookLimit, EveryLandingUsesAHookAndAnEmptyDropNone) {
  Level g(level::level4());
  g.parkSwimmers();
  g.untilPlayable();
  // A drop to the bottom reeled in empty, and one released half-way.
  g.press(400, 700);
  g.wait(1000);
  g.release(400, 700);
  g.until([&] { return g.scene().movement(); });
  g.press(400, 700);
  g.wait(300);
  g.release(400, 700);
  g.until([&] { return g.scene().movement(); });
  EXPECT_EQ(g.text("HooksLeftLabel"), "20");
  // A head on the line uses its hook when it is landed, not when it is caught.
  g.grab(kHead1);
  EXPECT_EQ(g.text("HooksLeftLabel"), "20");
  g.until([&] { return g.scene().hookActive(); });
  EXPECT_EQ(g.text("HooksLeftLabel"), "19");
  g.land(kDeadly);
  EXPECT_EQ(g.text("HooksLeftLabel"), "18");
  EXPECT_FALSE(g.has("HeartIcon 3"));
  EXPECT_EQ(g.state().score, 50);
}

// The heads landed in order, and how the attempt ends.
struct HookCase {
  const char* name;
  std::vector<std::pair<unsigned, int>> landings;  // head, how many of it
  const char* panel;
  int hooksLeft, score;
  // Ended by the score transfer (timerS paused, the hook's handlers kept), not the landing.
  bool byTransfer;
};

// A failing case is told by its name.
std::ostream& operator<<(std::ostream& os, const HookCase& c) {
  return os << c.name;
}

class HookLimitOutcome : public ::testing::TestWithParam<HookCase> {};

TEST_P(HookLimitOutcome, EndsTheAttemptWithinATenthOfASecondOfItsLastLanding) {
  const HookCase& c = GetParam();
  Level g(level::level4());
  g.parkSwimmers();
  g.untilPlayable();
  double lastLanded = 0;
  for (const auto& [head, times] : c.landings)
    for (int i = 0; i < times; ++i) {
      ASSERT_EQ(g.overlay(), "") << "ended early";
      g.land(head);
      lastLanded = g.rt().now();
    }
  g.until([&] { return !g.overlay().empty(); }, 200);
  EXPECT_EQ(g.overlay(), c.panel);
  EXPECT_LE(g.rt().now() - lastLanded, 100 + kFrame);
  EXPECT_EQ(g.text("HooksLeftLabel"), std::to_string(c.hooksLeft));
  EXPECT_EQ(g.state().score, c.score);
  EXPECT_EQ(g.text("score text"), std::to_string(c.score));
  EXPECT_FALSE(g.rt().touch().focus());
  EXPECT_TRUE(g.rt().audio().paused(g.scene().musicChannel()));
  EXPECT_EQ(g.rt().timers().paused(g.state().timerS), c.byTransfer);
  EXPECT_EQ(static_cast<bool>(g.obj("DropPad").onTouch), c.byTransfer);
  // The panel opens once, and the attempt is not ended again.
  g.wait(500);
  EXPECT_EQ(g.overlay(), c.panel);
  const char* line = std::string(c.panel) == "death scene" ? "I would rather.wav" : "HA HA HA.wav";
  EXPECT_EQ(g.count("load", line), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Attempts, HookLimitOutcome,
    ::testing::Values(
        HookCase{"SixteenDodoHeadsWinWithFourLeft", {{kDodo, 16}}, "success", 4, 1600, true},
        HookCase{"TwentyHead1sLoseAtAThousand", {{kHead1, 20}}, "death scene", 0, 1000, true},
        HookCase{"TenDodoAndTenHead3WinOnTheLastHook",
                 {{kDodo, 10}, {kHead3, 10}},
                 "success",
                 0,
                 1600,
                 true},
        HookCase{"ThreeHarmfulAmongTwentyLose",
                 {{kDeadly, 3}, {kHead1, 17}},
                 "death scene",
                 0,
                 850,
                 true},
        HookCase{"TheLastHookIsTheFourthHarmful",
                 {{kHead1, 16}, {kDeadly, 4}},
                 "death scene",
                 0,
                 800,
                 false}),
    [](const ::testing::TestParamInfo<HookCase>& p) { return p.param.name; });

TEST(HookLimit, ARestartBringsEveryHookBack) {
  Level g(level::level4());
  g.parkSwimmers();
  g.untilPlayable();
  for (int i = 0; i < 20; ++i) g.land(kHead1);
  g.until([&] { return g.overlay() == "death scene"; }, 200);
  double x, y;
  g.obj("Restart button").worldCentre(&x, &y);
  g.tap(x, y);
  ASSERT_EQ(g.rt().scenes().currentName(), "how4");
  g.wait(13100);
  ASSERT_EQ(g.rt().scenes().currentName(), "game scene4");
  g.parkSwimmers();
  g.untilPlayable();
  EXPECT_EQ(g.text("HooksLeftLabel"), "20");
  g.land(kDodo);
  EXPECT_EQ(g.text("HooksLeftLabel"), "19");
  g.wait(200);
  EXPECT_EQ(g.overlay(), "");
}

}  // namespace
