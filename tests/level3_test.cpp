// SPDX-License-Identifier: Zlib
// Level 3 (the player's own heads in a reddish light) and the scare that levels 3 to 5
// share: the static and the face come up while the score is in a band, the sound plays as
// the face comes up from hidden and is cut at the next tick, and the death silences it.
#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/level_fixture.h"

namespace {

using engine::Color;
using level::LevelSpec;
using leveltest::kFrame;
using leveltest::Level;

constexpr double kTick = 6000, kFade = 3000;

// Steps frames until the clock has reached ms.
void until(Level& g, double ms) {
  g.until([&] { return g.rt().now() >= ms - 1e-6; }, ms + 1000);
}

// What the scare shows: the static's and the face's alpha, how far the face lies below
// its starting place, and the alphas of the end of the line and the line.
struct Seen {
  double staticAlpha, faceAlpha, faceDrop, endAlpha, lineAlpha;
};

Seen seen(Level& g) {
  engine::DisplayObject& end = g.has("Hook") ? g.hook() : g.obj("CaughtImage");
  return {g.obj("ScreenStatic").alpha, g.obj("ScareFace").alpha,
          g.obj("ScareFace").y - (g.H() / 2 + 100), end.alpha, g.line().alpha};
}

void expectSeen(Level& g, const Seen& want) {
  const Seen is = seen(g);
  EXPECT_DOUBLE_EQ(is.staticAlpha, want.staticAlpha);
  EXPECT_DOUBLE_EQ(is.faceAlpha, want.faceAlpha);
  EXPECT_DOUBLE_EQ(is.faceDrop, want.faceDrop);
  EXPECT_DOUBLE_EQ(is.endAlpha, want.endAlpha);
  EXPECT_DOUBLE_EQ(is.lineAlpha, want.lineAlpha);
}

constexpr Seen kHidden{0, 0, 0, 1, 1};
// Up after the first onset in a band: the face sunk by 20.
constexpr Seen kUp{0.4, 0.8, 20, 0.5, 0.5};

// The times of one operation on one file.
std::vector<double> times(Level& g, const std::string& op, const std::string& file) {
  std::vector<double> out;
  for (const engine::AudioEntry& e : harness::sounds(g.rt(), op, file)) out.push_back(e.t);
  return out;
}

// --- Level 3 itself ---

TEST(Level3, OwnHeadsSwimInAReddishLightAndTheEvilOnesAmongThem) {
  Level g(level::level3());
  g.frame();
  EXPECT_EQ(g.obj("sky").tint, (Color{1, 0.6, 0.6}));
  EXPECT_EQ(g.obj("water").tint, (Color{1, 0.5, 0.5}));
  struct Want {
    unsigned category;
    const char* file;
    double xScale, rotation, x;
    Color tint;
  };
  // Those that swim to the right are mirrored, those that swim to the left not.
  for (const Want& w : {Want{2, "pel head.png", -1, 0, -100, {0.9, 0.9, 0.9}},
                        Want{4, "pel head.png", -1, 0, -100, {0.95, 0.95, 0.95}},
                        Want{8, "pel head.png", 1, 1, 1500, {1, 1, 1}},
                        Want{16, "pel head.png", 1, 0, 1500, {0.9, 0.9, 0.9}},
                        Want{32, "pel head.png", -1, 0, -100, {1, 1, 1}},
                        Want{64, "evil pel head.png", 1, 0, 1700, {0.85, 0.85, 0.85}},
                        Want{128, "evil pel head.png", -1, 0, -100, {0.98, 0.98, 0.98}}}) {
    SCOPED_TRACE(w.category);
    auto& s = static_cast<engine::Image&>(g.obj("Swimmer " + std::to_string(w.category)));
    EXPECT_EQ(s.file, w.file);
    EXPECT_DOUBLE_EQ(s.width, 611.0 / 3);
    EXPECT_DOUBLE_EQ(s.height, 212);
    EXPECT_DOUBLE_EQ(s.xScale, w.xScale);
    EXPECT_DOUBLE_EQ(s.rotation, w.rotation);
    EXPECT_DOUBLE_EQ(s.x, w.x);
    EXPECT_EQ(s.tint, w.tint);
  }
  // The dodo lanes lie just above the walk buttons, the evil heads' deeper.
  EXPECT_GE(g.obj("Swimmer 16").y, g.H() - 300);
  EXPECT_GE(g.obj("Swimmer 32").y, g.H() - 300);
  EXPECT_GE(g.obj("Swimmer 64").y, 900);
  EXPECT_GE(g.obj("Swimmer 128").y, 600);
}

TEST(Level3, OwnHeadsBringSixtyAndEvilHeadsCostAHeart) {
  Level g(level::level3());
  g.parkSwimmers();
  g.untilPlayable();
  g.grab(4);
  auto& caught = static_cast<engine::Image&>(g.obj("CaughtImage"));
  EXPECT_EQ(caught.file, "pel head.png");
  EXPECT_DOUBLE_EQ(caught.xScale, -1);
  g.until([&] { return g.scene().hookActive(); });
  EXPECT_EQ(g.state().score, 60);
  EXPECT_EQ(g.count("play", "success.wav"), 1u);
  EXPECT_EQ(g.count("play", "Excellent.wav") + g.count("play", "Magnificent.wav") +
                g.count("play", "Amazing.wav"),
            1u);
  // No bonus voice is loaded in this level.
  EXPECT_EQ(g.count("load", "It's gonna be huge.wav"), 0u);
  g.grab(64);
  EXPECT_EQ(static_cast<engine::Image&>(g.obj("CaughtImage")).file, "evil pel head.png");
  g.until([&] { return g.scene().hookActive(); });
  EXPECT_EQ(g.state().score, 60);
  EXPECT_EQ(g.count("play", "hurt.wav"), 1u);
  EXPECT_FALSE(g.has("HeartIcon 3"));
}

// The target itself, 3000, is in level_story_test.cpp.
TEST(Level3, EveryOwnHeadBringsSixtyWhicheverSlotItComesFrom) {
  Level g(level::level3());
  g.parkSwimmers();
  g.untilPlayable();
  const unsigned own[] = {2, 4, 8, 16, 32};
  std::set<int> scores;
  for (int i = 0; i < 49; ++i) {
    g.land(own[i % 5]);
    scores.insert(*g.state().score);
  }
  EXPECT_EQ(*scores.begin(), 60);
  EXPECT_EQ(*scores.rbegin(), 2940);
  EXPECT_EQ(scores.size(), 49u);
  g.wait(200);
  EXPECT_EQ(g.overlay(), "");
}

// --- The scare, in the three levels that have it ---

struct ScareLevel {
  const char* name;
  const LevelSpec& (*table)();
  const char* face;
  const char* sound;
  unsigned harmful;  // a harmful slot
};

const ScareLevel kScareLevels[] = {
    {"Level3", level::level3, "evil pel.png", "scary.mp3", 64},
    {"Level4", level::level4, "evil pel2.png", "Save Me.wav", 64},
    {"Level5", level::level5, "evil pel3.png", "Delicious Flesh.wav", 128},
};

std::ostream& operator<<(std::ostream& os, const ScareLevel& c) {
  return os << c.name;
}

class ScareLevels : public ::testing::TestWithParam<ScareLevel> {};

TEST_P(ScareLevels, TheFaceAndTheStaticLieHiddenAboveAllButTheCurtain) {
  const ScareLevel& c = GetParam();
  Level g(c.table());
  g.frame();
  auto& face = static_cast<engine::Image&>(g.obj("ScareFace"));
  EXPECT_EQ(face.file, c.face);
  EXPECT_DOUBLE_EQ(face.width, 910);
  EXPECT_DOUBLE_EQ(face.height, 1360);
  EXPECT_DOUBLE_EQ(face.x, g.W() / 2);
  EXPECT_DOUBLE_EQ(face.y, g.H() / 2 + 100);
  auto& noise = static_cast<engine::Sprite&>(g.obj("ScreenStatic"));
  EXPECT_EQ(noise.sheetFile, "Untitled_UntitledSheet.png");
  EXPECT_DOUBLE_EQ(noise.xScale, 8);
  EXPECT_DOUBLE_EQ(noise.yScale, 8);
  EXPECT_DOUBLE_EQ(noise.x, g.W() / 2);
  EXPECT_DOUBLE_EQ(noise.y, g.H() / 2);
  EXPECT_DOUBLE_EQ(face.alpha, 0);
  EXPECT_DOUBLE_EQ(noise.alpha, 0);
  EXPECT_EQ(g.count("load", c.sound), 1u);
  // The texts lie below the rod and line; the player above the Hook; the face and the
  // static above everything but the curtain.
  std::vector<std::string> names;
  for (const auto& o : g.rt().scenes().current()->view().children()) names.push_back(o->name);
  const auto at = [&](const char* n) {
    return std::find(names.begin(), names.end(), n) - names.begin();
  };
  EXPECT_LT(at("targetText"), at("Rod"));
  EXPECT_LT(at("Rod"), at("FishingLine"));
  EXPECT_LT(at("FishingLine"), at("wave 1"));
  const std::vector<std::string> top(names.end() - 5, names.end());
  EXPECT_EQ(top, (std::vector<std::string>{"Hook", "PlayerSprite", "ScareFace", "ScreenStatic",
                                           "FadeCurtain"}));
  // The four header texts, the target the level's own.
  EXPECT_EQ(g.text("ScoreCaption"), "score:");
  EXPECT_EQ(g.text("targetText"), "target:");
  EXPECT_EQ(g.text("TargetLabel"), std::to_string(*c.table().targetScore));
  EXPECT_LT(at("ScoreLabel"), at("ScoreCaption"));
  EXPECT_LT(at("TargetLabel"), at("targetText"));
}

TEST_P(ScareLevels, TheDeathSilencesTheScareButItsTicksGoOn) {
  const ScareLevel& c = GetParam();
  Level g(c.table());
  g.parkSwimmers();
  g.untilPlayable();
  for (int i = 0; i < 4; ++i) g.land(c.harmful);
  ASSERT_EQ(g.overlay(), "death scene");
  ASSERT_LT(g.rt().now(), kTick);
  // The score in the level's first band when the ticks fall due.
  g.state().score = c.table().features.scare->bands[0].lo;
  until(g, kTick + kFade + kFrame);
  expectSeen(g, kUp);
  EXPECT_EQ(g.count("play", c.sound), 0u);
}

INSTANTIATE_TEST_SUITE_P(Levels, ScareLevels, ::testing::ValuesIn(kScareLevels),
                         [](const ::testing::TestParamInfo<ScareLevel>& p) {
                           return std::string(p.param.name);
                         });

// A score that an onset tick finds, and whether the scare comes up.
struct BandCase {
  const ScareLevel* level;
  int score;
  bool up;
};

std::string bandName(const BandCase& c) {
  return std::string(c.level->name) + (c.up ? "UpAt" : "HiddenAt") + std::to_string(c.score);
}

std::ostream& operator<<(std::ostream& os, const BandCase& c) {
  return os << bandName(c);
}

std::vector<BandCase> bandCases() {
  struct Edges {
    const ScareLevel* level;
    std::vector<int> in, out;
  };
  const Edges edges[] = {
      // Level 3's scores run in steps of 60.
      {&kScareLevels[0],
       {1500, 1560, 1620, 1680, 1700, 2000, 2040, 2160, 2200},
       {1440, 1740, 1980, 2220}},
      {&kScareLevels[1], {500, 700, 1300, 1500}, {490, 710, 1290, 1510}},
      {&kScareLevels[2], {300, 500, 700, 900}, {250, 550, 650, 950}},
  };
  std::vector<BandCase> out;
  for (const Edges& e : edges) {
    for (int s : e.in) out.push_back({e.level, s, true});
    for (int s : e.out) out.push_back({e.level, s, false});
  }
  return out;
}

class ScareBands : public ::testing::TestWithParam<BandCase> {};

TEST_P(ScareBands, TheFirstTickRaisesTheScareOnlyInsideABandBothEndsIncluded) {
  const BandCase& c = GetParam();
  Level g(c.level->table());
  g.parkSwimmers();
  g.state().score = c.score;
  until(g, kTick - kFrame);
  expectSeen(g, kHidden);
  until(g, kTick + kFade + kFrame);
  expectSeen(g, c.up ? kUp : kHidden);
  EXPECT_EQ(g.count("play", c.level->sound), c.up ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Edges, ScareBands, ::testing::ValuesIn(bandCases()),
                         [](const ::testing::TestParamInfo<BandCase>& p) {
                           return bandName(p.param);
                         });

TEST(Scare, InABandTheFaceComesAndGoesAndItsSoundPlaysOnlyAsItComesUp) {
  Level g(level::level3());
  g.parkSwimmers();
  g.state().score = 1560;
  // Up at the first tick, down at the second, up again at the third; the face sinks 20 at
  // every tick.
  until(g, kTick + kFade + kFrame);
  expectSeen(g, kUp);
  until(g, 2 * kTick + kFade + kFrame);
  expectSeen(g, {0, 0, 40, 1, 1});
  until(g, 3 * kTick + kFade + kFrame);
  expectSeen(g, {0.4, 0.8, 60, 0.5, 0.5});
  const std::vector<double> plays = times(g, "play", "scary.mp3");
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_NEAR(plays[0], kTick, kFrame);
  EXPECT_NEAR(plays[1], 3 * kTick, kFrame);
  // Out of the band the next tick sends the face back to its place and cuts the sound.
  g.state().score = 1740;
  until(g, 4 * kTick + kFade + kFrame);
  expectSeen(g, kHidden);
  until(g, 5 * kTick + kFade + kFrame);
  expectSeen(g, kHidden);
  EXPECT_EQ(times(g, "play", "scary.mp3").size(), 2u);
}

TEST(Scare, ItsCutNeverPausesAnotherSoundOnTheChannelItLeft) {
  Level g(level::level3());
  g.parkSwimmers();
  g.state().score = 1500;
  until(g, kTick + kFrame);
  ASSERT_EQ(g.count("play", "scary.mp3"), 1u);
  // The scary sound has ended long before the next tick; a reel sound started just before
  // that tick is still playing when it comes.
  until(g, 2 * kTick - 300);
  g.tap(400, 700);
  until(g, 2 * kTick + kFrame);
  const std::vector<engine::AudioEntry> reel = harness::sounds(g.rt(), "play", "wind up.wav");
  ASSERT_EQ(reel.size(), 1u);
  EXPECT_TRUE(g.rt().audio().playing(reel[0].channel));
  for (const engine::AudioEntry& e : harness::sounds(g.rt(), "pause", ""))
    EXPECT_NE(e.channel, reel[0].channel) << "paused at " << e.t;
}

TEST(Scare, ASoundLongerThanATickIsStartedAnewAndNeverPilesUpPausedChannels) {
  // Level 3 with a scare sound of 29 s, cut 6 s after every start.
  static const LevelSpec table = [] {
    LevelSpec t = level::level3();
    t.features.scare->sound = "lv5.wav";
    return t;
  }();
  Level g(table);
  g.parkSwimmers();
  g.state().score = 1500;
  until(g, 20 * kTick + kFrame);
  // Played at every other tick, each time from its start on a freed channel: only the
  // music and the one paused scare sound hold a channel.
  EXPECT_EQ(g.count("play", "lv5.wav"), 10u);
  EXPECT_EQ(g.count("pause", "lv5.wav"), 10u);
  EXPECT_LE(g.rt().audio().busyChannels(), 2u);
}

TEST(Scare, AHookMadeWhileTheScareIsOnHangsHalfSeenAndTheCaughtHeadWhole) {
  Level g(level::level3());
  g.parkSwimmers();
  g.state().score = 1500;
  until(g, kTick + kFade + kFrame);
  ASSERT_DOUBLE_EQ(g.hook().alpha, 0.5);
  g.grab(2);
  EXPECT_DOUBLE_EQ(g.obj("CaughtImage").alpha, 1);
  g.until([&] { return g.scene().hookActive(); });
  EXPECT_DOUBLE_EQ(g.hook().alpha, 0.5);
  // Out of the bands the Hook is made whole again.
  g.state().score = 1740;
  until(g, 2 * kTick + kFade + kFrame);
  g.land(2);
  EXPECT_DOUBLE_EQ(g.hook().alpha, 1);
}

TEST(Scare, TouchesPassThroughTheFaceAndTheStatic) {
  Level g(level::level3());
  g.parkSwimmers();
  g.state().score = 2000;
  until(g, kTick + kFade + kFrame);
  ASSERT_DOUBLE_EQ(g.obj("ScareFace").alpha, 0.8);
  // A press on the face drops the hook.
  g.press(g.W() / 2, g.H() / 2);
  g.wait(200);
  EXPECT_GT(g.line().height, 140);
  g.release(g.W() / 2, g.H() / 2);
  g.until([&] { return g.scene().movement(); });
  // A press on the static over the left button walks.
  const double x = g.line().x;
  g.press(g.W() / 4, g.H() - 60);
  g.wait(300);
  EXPECT_LT(g.line().x, x);
  g.release(g.W() / 4, g.H() - 60);
}

TEST(Scare, TheStaticShowsItsFourFramesInTurnWhileHidden) {
  Level g(level::level3());
  auto& noise = static_cast<engine::Sprite&>(g.obj("ScreenStatic"));
  std::vector<int> shown;
  for (int i = 0; i < 30; ++i) {
    if (shown.empty() || shown.back() != noise.sheetFrame()) shown.push_back(noise.sheetFrame());
    g.frame();
  }
  // A second in frames of 62.5 ms: each frame in turn, again and again.
  ASSERT_GE(shown.size(), 12u);
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], shown[i - 1] % 4 + 1);
  EXPECT_DOUBLE_EQ(noise.alpha, 0);
}

}  // namespace
