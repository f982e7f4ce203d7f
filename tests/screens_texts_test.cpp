// SPDX-License-Identifier: Zlib
// Every text of every screen stays inside the narrowest canvas the game makes, 800 wide,
// with a margin on both sides: no letter is cut off at an edge, whatever the font makes of
// a line's width. A level's score texts stand in its top left corner, the ScoreLabel's
// left edge at x 10, and keep a narrower margin there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/display.h"
#include "kit/names.h"
#include "tests/harness.h"

namespace {

// The least room kept clear between a text and either side of the canvas: on the screens
// around the levels, and in a level's corner.
constexpr double kMargin = 16, kLevelMargin = 4;
constexpr double kEps = 1e-6;

// Where a text's left and right edges fall on the canvas, across its whole box.
void across(const engine::DisplayObject& o, double* left, double* right) {
  double l, t, w, h;
  o.localRect(&l, &t, &w, &h);
  const engine::Affine m = o.worldTransform();
  *left = 1e9;
  *right = -1e9;
  for (double px : {l, l + w})
    for (double py : {t, t + h}) {
      double x, y;
      m.apply(px, py, &x, &y);
      *left = std::min(*left, x);
      *right = std::max(*right, x);
    }
}

class EveryText : public ::testing::TestWithParam<std::string> {};

// Sampled every 500 ms through the first 15 s, or until the screen moves on: hidden texts
// (the credits' cards, the hints) and texts still waiting below the canvas count too,
// since none of them moves sideways.
TEST_P(EveryText, StaysInsideAn800WideCanvasWithAMargin) {
  harness::Game g(800, 1200);
  ASSERT_TRUE(g.start(GetParam()));
  ASSERT_DOUBLE_EQ(g.rt().canvasW(), 800);
  bool level = false;
  for (const char* s : kit::kLevelScenes) level = level || GetParam() == s;
  const double margin = (level ? kLevelMargin : kMargin) - kEps;
  for (int step = 0; step <= 30 && g.scene() == GetParam(); ++step) {
    for (const engine::Group* layer : g.rt().layers())
      layer->forEach([&](engine::DisplayObject& o) {
        if (o.kind != engine::Kind::Text) return;
        const auto& text = static_cast<const engine::Text&>(o);
        if (text.text().empty()) return;
        double left, right;
        across(o, &left, &right);
        EXPECT_GE(left, margin) << '"' << text.text() << "\" (" << o.name << ") at " << g.rt().now()
                                << " ms, " << right - left << " wide";
        EXPECT_LE(right, 800 - margin) << '"' << text.text() << "\" (" << o.name << ") at "
                                       << g.rt().now() << " ms, " << right - left << " wide";
      });
    if (HasFailure()) return;
    g.wait(500);
  }
}

// On the chart and on level 4's page each value stands 180 to the right of its head: a
// wide value such as "100" must still leave a gap before the head's edge (the dodo's beak,
// the laughing head's cheek), on the narrowest canvas and on wider ones.
TEST(ValueTexts, LeaveAGapBeforeTheHeadBesideThem) {
  constexpr double kGap = 12;
  struct Case {
    const char* scene;
    double atMs;  // once the values are at rest
  };
  for (const Case c : {Case{kit::kChart, 3000}, Case{"how4", 9500}})
    for (auto [w, h] : {std::pair{800, 1200}, {1080, 1920}, {1200, 1600}}) {
      SCOPED_TRACE(std::string(c.scene) + " on " + std::to_string(w) + "x" + std::to_string(h));
      harness::Game g(w, h);
      ASSERT_TRUE(g.start(c.scene));
      g.wait(c.atMs);
      std::vector<const engine::DisplayObject*> texts, heads;
      for (const engine::Group* layer : g.rt().layers())
        layer->forEach([&](engine::DisplayObject& o) {
          if (o.kind == engine::Kind::Text) texts.push_back(&o);
          if (o.kind == engine::Kind::Image && o.name != "background") heads.push_back(&o);
        });
      int beside = 0;
      for (const engine::DisplayObject* t : texts) {
        // The nearest head to its left on its row.
        const engine::DisplayObject* next = nullptr;
        double nextRight = -1e9, hl, hr;
        for (const engine::DisplayObject* head : heads) {
          across(*head, &hl, &hr);
          if (std::abs(head->y - t->y) <= 1 && hr <= t->x && hr > nextRight) {
            next = head;
            nextRight = hr;
          }
        }
        if (!next) continue;
        ++beside;
        double tl, tr;
        across(*t, &tl, &tr);
        EXPECT_GE(tl - nextRight, kGap - kEps) << t->name << " beside " << next->name;
      }
      EXPECT_EQ(beside, c.scene == std::string(kit::kChart) ? 5 : 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryText, ::testing::ValuesIn(kit::everyScene()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           std::string n = p.param;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

}  // namespace
