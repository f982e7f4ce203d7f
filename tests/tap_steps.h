// SPDX-License-Identifier: Zlib
// The steps that every way of tapping without a finger (Enter, Space, a pad's A) goes
// through on the screens that take a tap anywhere.
#pragma once

#include <gtest/gtest.h>

#include <functional>

namespace tapsteps {

// From the intro's start, `tap` taps only once a finger's tap would: the intro from 4 s
// on, the chart from 1.5 s on, and never the tutorial page it leads to. `Game` is a test
// game with wait(ms) and current(), the scene shown.
template <class Game>
void tapsTheIntroAndTheChartOnceATapWould(Game& g, const std::function<void()>& tap) {
  g.wait(3000);
  tap();
  EXPECT_EQ(g.current(), "intro") << "skipped before 4 s";
  g.wait(1000);
  tap();
  ASSERT_EQ(g.current(), "chart");
  tap();
  g.wait(1000);
  EXPECT_EQ(g.current(), "chart") << "left before 1.5 s";
  g.wait(500);
  tap();
  EXPECT_EQ(g.current(), "how1");
  // The tutorial page takes no tap, so nothing moves it on.
  tap();
  g.wait(1000);
  EXPECT_EQ(g.current(), "how1");
}

}  // namespace tapsteps
