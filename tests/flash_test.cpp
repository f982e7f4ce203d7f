// SPDX-License-Identifier: Zlib
// Flashing: the analysis counts what the broadcast guidance counts, and none of the game's
// flashing moments (the scares' static, the lightning, the hurt flash) makes a quarter of
// the screen flash in any one second.
#include "tools/flash/flash.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// A clip of 61 frames on 10 x 10 cells: the first `share` of the cells follow `lum`
// (frame -> luminance), the others stay at 0.3.
flash::Cells clip(double share, const std::function<double(int)>& lum) {
  flash::Cells c;
  c.cols = c.rows = 10;
  for (int t = 0; t <= 60; ++t) {
    std::vector<double> f(100, 0.3);
    for (int i = 0; i < static_cast<int>(std::lround(share * 100)); ++i) f[i] = lum(t);
    c.frames.push_back(f);
  }
  return c;
}

// Between lo and hi, changing every `frames` frames.
std::function<double(int)> square(double lo, double hi, int frames) {
  return [=](int t) { return (t / frames) % 2 ? hi : lo; };
}

TEST(FlashAnalysis, CountsTheAreaThatMakesMoreThanThreeFlashesInASecond) {
  struct Case {
    const char* what;
    double share;
    std::function<double(int)> lum;
    double area;
  } cases[] = {
      {"4 Hz over 30 %", 0.3, square(0.2, 0.4, 4), 0.3},
      {"4 Hz over 20 %: under a quarter, but counted", 0.2, square(0.2, 0.4, 4), 0.2},
      {"3 Hz: three flashes a second are allowed", 0.3, square(0.2, 0.4, 5), 0},
      {"changes of 0.09 are not flashes", 0.3, square(0.2, 0.29, 4), 0},
      {"both states above 0.8 are not flashes", 0.3, square(0.82, 0.95, 4), 0},
      {"a slow climb in small steps is one change", 0.3, [](int t) { return 0.1 + 0.012 * t; }, 0},
      {"small steps that add up to flashes count", 0.3,
       [](int t) { return 0.2 + 0.06 * std::abs((t % 8) - 4); }, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(flash::analyse(clip(c.share, c.lum)).worstArea, c.area, 1e-9);
  }
}

class GameFlashes : public ::testing::TestWithParam<flash::Clip> {};

TEST_P(GameFlashes, StayUnderAQuarterOfTheScreen) {
  // On cells finer than the static's 8-unit grain, and on cells of 10 units.
  std::vector<flash::Cells> cells;
  std::string why;
  ASSERT_TRUE(flash::record(GetParam(), 400, 600, 1.5, {5, 10}, &cells, &why)) << why;
  for (size_t i = 0; i < cells.size(); ++i) {
    const flash::Figures f = flash::analyse(cells[i]);
    EXPECT_LT(f.worstArea, flash::kMostArea)
        << "cells " << (i == 0 ? 5 : 10) << " units, the second from frame " << f.worstFrom;
  }
}

INSTANTIATE_TEST_SUITE_P(Clips, GameFlashes, ::testing::ValuesIn(flash::clips()),
                         [](const ::testing::TestParamInfo<flash::Clip>& p) {
                           std::string n;
                           const std::string& name = p.param.name;
                           for (size_t i = 0; i < name.size(); ++i) {
                             if (name.compare(i, 2, "'s") == 0)
                               ++i;
                             else if (std::isalnum(static_cast<unsigned char>(name[i])))
                               n += name[i];
                           }
                           return n;
                         });

}  // namespace
