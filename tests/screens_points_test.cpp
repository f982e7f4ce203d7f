// SPDX-License-Identifier: Zlib
// The chart and the twenty-hooks page show beside each head the points that landing that
// head scores in a level.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "level/levels.h"
#include "tests/level_fixture.h"

namespace {

// What each head's landing scores, by the file of its caught picture: each scoring slot of
// the endless level and of the rainy night landed once.
std::map<std::string, int> scored() {
  std::map<std::string, int> out;
  for (const level::LevelSpec* table : {&level::level0(), &level::level1()}) {
    for (const level::SwimmerSlot& slot : table->swimmerSlots) {
      if (slot.kind->harmful) continue;
      leveltest::Level g(*table);
      g.untilPlayable();
      g.parkSwimmers();
      const int before = g.state().score.value_or(0);
      g.land(slot.category);
      out[slot.kind->caught.file] = g.state().score.value_or(0) - before;
    }
  }
  return out;
}

TEST(ScreensPoints, EachHeadShownWithItsPointsScoresThemWhenLanded) {
  const std::map<std::string, int> points = scored();
  for (const char* screen : {"chart", "how4"}) {
    SCOPED_TRACE(screen);
    harness::Game g;
    ASSERT_TRUE(g.start(screen));
    // The page's advice has slid into place, and its level not yet begun.
    g.wait(10000);
    int shown = 0;
    const engine::Group& view = g.rt().scenes().current()->view();
    view.forEach([&](engine::DisplayObject& head) {
      if (head.kind != engine::Kind::Image) return;
      const auto it = points.find(static_cast<engine::Image&>(head).file);
      if (it == points.end()) return;
      SCOPED_TRACE(head.name);
      // The value is the text on the head's row, the nearest to its right.
      const engine::Text* value = nullptr;
      view.forEach([&](engine::DisplayObject& o) {
        if (o.kind != engine::Kind::Text || std::abs(o.y - head.y) > 1 || o.x <= head.x) return;
        if (!value || o.x < value->x) value = &static_cast<engine::Text&>(o);
      });
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(value->text(), std::to_string(it->second));
      ++shown;
    });
    EXPECT_GE(shown, 4);
  }
}

}  // namespace
