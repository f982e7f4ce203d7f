// SPDX-License-Identifier: Zlib
// The heads' traffic: when crossings start, how long they take at each score, and the
// wait at the exit and at the start between two crossings.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/level_fixture.h"

namespace {

using leveltest::kFrame;
using leveltest::Level;

bool onTick(double t) {
  return std::fabs(t - 1000 * std::round(t / 1000)) < 1e-3;
}

// What the player could see of one swimmer's or shadow's crossings, frame by frame.
struct Track {
  std::string name;
  engine::DisplayObject* obj;
  double start, exit;
  level::IntRange travel;
  double prevX, prevT;
  std::vector<double> launches;  // times
  std::vector<double> times;     // inferred durations; NaN when shorter than a frame
  std::vector<bool> instant;     // at its exit in the very frame it set off
  std::vector<double> arrivals, resets;
  std::vector<double> resetHeights;
};

struct Traffic {
  Level& g;
  std::vector<Track> tracks;

  explicit Traffic(Level& game) : g(game) {
    for (const level::SwimmerSlot& s : level::level0().swimmerSlots) {
      const std::string n = "Swimmer " + std::to_string(s.category);
      tracks.push_back(
          {n, &g.obj(n), s.startX, s.exitX, s.travel, s.startX, 0, {}, {}, {}, {}, {}, {}});
    }
    for (size_t i = 0; i < level::level0().shadowSlots.size(); ++i) {
      const level::ShadowSlot& s = level::level0().shadowSlots[i];
      const std::string n = "ShadowSwimmer " + std::to_string(i + 1);
      tracks.push_back(
          {n, &g.obj(n), s.startX, s.exitX, s.travel, s.startX, 0, {}, {}, {}, {}, {}, {}});
    }
  }
  Track& operator[](const std::string& name) {
    for (Track& t : tracks)
      if (t.name == name) return t;
    ADD_FAILURE() << name;
    return tracks[0];
  }
  void run(double ms) {
    const double end = g.rt().now() + ms;
    while (g.rt().now() < end) {
      g.frame();
      const double now = g.rt().now();
      for (Track& t : tracks) {
        const double x = t.obj->x;
        if (t.prevX == t.start && x != t.start) {
          if (x == t.exit && onTick(now)) {
            t.launches.push_back(now);
            t.times.push_back(NAN);
            t.instant.push_back(true);
          } else {
            t.launches.push_back(t.prevT);
            t.instant.push_back(false);
            t.times.push_back(x == t.exit ? NAN
                                          : (t.exit - t.start) * (now - t.prevT) / (x - t.start));
          }
        }
        if (x == t.exit && t.prevX != t.exit) t.arrivals.push_back(now);
        if (x == t.start && t.prevX != t.start) {
          t.resets.push_back(now);
          t.resetHeights.push_back(t.obj->y);
        }
        t.prevX = x;
        t.prevT = now;
      }
    }
  }
};

TEST(LevelTraffic, EverySwimmerAndShadowSetsOffOnTheFirstTick) {
  Level g;
  Traffic traffic(g);
  traffic.run(1100);
  for (const Track& t : traffic.tracks) {
    ASSERT_EQ(t.launches.size(), 1u) << t.name;
    EXPECT_NEAR(t.launches[0], 1000, 1e-6) << t.name;
  }
  EXPECT_DOUBLE_EQ(g.obj("Swimmer 2").alpha, 1);
}

TEST(LevelTraffic, BetweenCrossingsASwimmerWaitsAtTheExitThenOneTickAtTheStart) {
  Level g;
  Traffic traffic(g);
  traffic.run(40000);
  for (const Track& t : traffic.tracks) {
    SCOPED_TRACE(t.name);
    ASSERT_GE(t.resets.size(), 3u);
    for (size_t i = 0; i < t.resets.size(); ++i) {
      // Put back at the first tick after its arrival...
      ASSERT_LT(i, t.arrivals.size());
      EXPECT_TRUE(onTick(t.resets[i]));
      EXPECT_GT(t.resets[i], t.arrivals[i]);
      EXPECT_LE(t.resets[i], t.arrivals[i] + 1000 + 1e-6);
      // ...at a new whole-number height of the re-spawn range...
      EXPECT_GE(t.resetHeights[i], 500);
      EXPECT_LE(t.resetHeights[i], 950);
      EXPECT_EQ(t.resetHeights[i], std::round(t.resetHeights[i]));
      // ...and launched on the tick after.
      if (i + 1 < t.launches.size()) {
        EXPECT_NEAR(t.launches[i + 1], t.resets[i] + 1000, 1e-6);
      }
    }
  }
}

// The durations a launch draws at a score: t - score / 2 with t from the slot's travel up
// to the threshold of 5000, then 800 to 2000 ms (shadows 1000 to 3000) above it.
struct RegimeCase {
  int score;
  bool fast;
};

class LevelRegime : public ::testing::TestWithParam<RegimeCase> {};

TEST_P(LevelRegime, DurationsComeFromTheRangeOfTheScore) {
  const RegimeCase c = GetParam();
  Level g;
  g.state().score = c.score;
  Traffic traffic(g);
  traffic.run(60000);
  bool longerThanFast = false;
  size_t measured = 0, instants = 0;
  for (const Track& t : traffic.tracks) {
    SCOPED_TRACE(t.name);
    const bool shadow = t.name[0] == 'S' && t.name[1] == 'h';
    const level::IntRange fast = shadow ? level::IntRange{1000, 3000} : level::IntRange{800, 2000};
    const double lo = c.fast ? fast.lo : t.travel.lo - c.score * 0.5;
    const double hi = c.fast ? fast.hi : t.travel.hi - c.score * 0.5;
    ASSERT_GE(t.launches.size(), 4u);
    for (size_t i = 0; i < t.times.size(); ++i) {
      if (t.instant[i]) {
        ++instants;
        EXPECT_LE(lo, 0) << "only a range reaching below zero crosses at once";
        continue;
      }
      if (std::isnan(t.times[i])) continue;
      ++measured;
      const double d = t.times[i];
      EXPECT_GE(d, lo - 1e-6);
      EXPECT_LE(d, hi + 1e-6);
      // The draw is a whole number.
      const double drawn = c.fast ? d : d + c.score * 0.5;
      EXPECT_NEAR(drawn, std::round(drawn), 1e-6);
      if (d > fast.hi) longerThanFast = true;
    }
  }
  EXPECT_GT(measured, 60u);
  EXPECT_EQ(longerThanFast, !c.fast);
  if (c.score == 4800) {
    EXPECT_GT(instants, 0u) << "the slot of category 32 crosses at once";
  }
}

INSTANTIATE_TEST_SUITE_P(Scores, LevelRegime,
                         ::testing::Values(RegimeCase{0, false}, RegimeCase{4800, false},
                                           RegimeCase{5000, false}, RegimeCase{5050, true}),
                         [](const ::testing::TestParamInfo<RegimeCase>& tp) {
                           return "score" + std::to_string(tp.param.score);
                         });

TEST(LevelTraffic, ACrossingOfZeroOrLessIsNeverSeenAndIsBackAtTheStartOnTheNextTick) {
  Level g;
  g.state().score = 4800;
  Traffic traffic(g);
  traffic.run(60000);
  const Track& t = traffic["Swimmer 32"];
  size_t seen = 0;
  for (size_t i = 0; i < t.launches.size(); ++i) {
    if (!t.instant[i]) continue;
    ++seen;
    // Back at the start on the tick after the one that sent it to its exit.
    bool back = false;
    for (double r : t.resets)
      if (std::fabs(r - (t.launches[i] + 1000)) < 1e-6) back = true;
    EXPECT_TRUE(back) << t.launches[i];
  }
  EXPECT_GT(seen, 0u);
  // The other slots' ranges stay above zero at this score.
  for (const char* n : {"Swimmer 2", "Swimmer 16", "Swimmer 128"})
    for (bool i : traffic[n].instant) EXPECT_FALSE(i) << n;
}

TEST(LevelTraffic, ACaughtSwimmerIsShownAgainOnlyAfterItsWholeCrossing) {
  Level g;
  g.parkSwimmers();
  g.untilPlayable();
  // A Head1 set to cross low, where the hook waits at the bottom.
  engine::DisplayObject& sw = g.obj("Swimmer 2");
  sw.x = -95;
  sw.y = 1150;
  g.press(300, 500);
  g.until([&] { return !g.scene().hookActive(); });
  g.release(300, 500);
  EXPECT_DOUBLE_EQ(sw.alpha, 0);
  const double caughtAt = sw.x;
  g.until([&] { return sw.x == 1500; });
  EXPECT_DOUBLE_EQ(sw.alpha, 0) << "hidden all the way";
  EXPECT_GT(1500, caughtAt);
  g.until([&] { return sw.x == -95; }, 1100);
  EXPECT_DOUBLE_EQ(sw.alpha, 0);
  g.until([&] { return sw.alpha == 1; }, 1100);
  EXPECT_TRUE(onTick(g.rt().now()));
}

}  // namespace
