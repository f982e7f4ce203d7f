// SPDX-License-Identifier: Zlib
// The window's frame pacing: frames due on a grid of exact thirtieths of a second on the
// performance counter, whatever its frequency, so that rounding never piles up; a late
// frame is caught up, a stall starts the grid afresh.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "engine/window.h"

namespace {

struct Counter {
  std::uint64_t hz;
  const char* name;
};

// GoogleTest prints a case by this name.
void PrintTo(const Counter& c, std::ostream* os) {  // NOLINT(readability-identifier-naming)
  *os << c.name;
}

class DesktopPacing : public ::testing::TestWithParam<Counter> {};

// A loop as the window runs it: work that takes from 2 to 31 ms, then a wait until the
// deadline. Over a minute it makes exactly 1800 frames, each starting on the grid.
TEST_P(DesktopPacing, ThirtyFramesASecondWithoutDrift) {
  const std::uint64_t hz = GetParam().hz;
  std::uint64_t now = 12345;
  const std::uint64_t start = now;
  engine::FramePacer pacer(hz, 30, now);
  int frames = 0;
  std::uint32_t work = 7;
  while (now - start < 60 * hz) {
    ++frames;
    work = (work * 1103515245u + 12345u) % 30u;
    now += (2 + work) * hz / 1000;
    const std::uint64_t due = pacer.next(now);
    ASSERT_GE(due, now);
    now = due;
  }
  EXPECT_EQ(frames, 1800);
  EXPECT_EQ(now, start + 60 * hz);
}

// A frame less than a frame late leaves the grid where it is; more than a frame late,
// the next frame runs at once and the grid starts from there.
TEST_P(DesktopPacing, LateFramesCatchUpAndStallsStartAfresh) {
  const std::uint64_t hz = GetParam().hz;
  const std::uint64_t frame = hz / 30;
  engine::FramePacer pacer(hz, 30, 0);
  const std::uint64_t first = pacer.next(0);
  EXPECT_NEAR(static_cast<double>(first), hz / 30.0, 1);
  const std::uint64_t late = first + frame * 3 / 2;
  EXPECT_LE(pacer.next(late), late);  // due at 2/30 s: behind, no wait
  EXPECT_NEAR(static_cast<double>(pacer.next(late)), 3 * hz / 30.0, 1);
  const std::uint64_t stall = 10 * hz;
  EXPECT_EQ(pacer.next(stall), stall);
  EXPECT_NEAR(static_cast<double>(pacer.next(stall)), stall + hz / 30.0, 1);
  pacer.restart(20 * hz);
  EXPECT_NEAR(static_cast<double>(pacer.next(20 * hz)), 20 * hz + hz / 30.0, 1);
}

INSTANTIATE_TEST_SUITE_P(Counters, DesktopPacing,
                         ::testing::Values(Counter{1000000000, "nanoseconds"},
                                           Counter{10000000, "ten_megahertz"},
                                           Counter{1000, "milliseconds"}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
