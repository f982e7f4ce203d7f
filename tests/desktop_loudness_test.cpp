// SPDX-License-Identifier: Zlib
// The whole road as a phone player hears it: the menu, the intro, the chart, every tutorial
// page and level (one lost to the death panel and played again, then won), the success
// panels, the epilogue and the credits, recorded through SDL's disk audio driver faster
// than real time (the mixer kept to the game's clock) and measured to EBU R128 by
// libebur128. Every screen that sounds is between -20 and -14 LUFS, no two in a row lie
// more than 4 LU apart, and no true peak passes -1 dBTP.
#include <SDL.h>
#include <SDL_mixer.h>
#include <ebur128.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "kit/names.h"
#include "level/level_scene.h"
#include "tests/harness.h"
#include "tools/scenario/scenario.h"

namespace {

double decibels(double ratio) {
  return 20 * std::log10(std::max(ratio, 1e-9));
}

// One screen's stretch of the recording, in frames.
struct Stretch {
  std::string screen;
  std::uint64_t from = 0, to = 0;
  // Whether any sound plays while it is shown (the chart's, say, none does).
  bool sounds = false;
};

// The road, played once for every test of this file.
class Road {
 public:
  Road() {
    file_ = testing::TempDir() + "pellwig_road_" + std::to_string(getpid()) + ".raw";
    SDL_setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    SDL_setenv("SDL_DISKAUDIODELAY", "1", 1);
    engine::HeadlessConfig c;
    c.assetDir = PELLWIG_ASSET_DIR;
    c.audioDriver = "disk";
    game_ = std::make_unique<scenario::Session>(800, 1200, 1, c);
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate_, &format, &channels_) != 1 || format != AUDIO_F32SYS) {
      ADD_FAILURE() << "the mixer did not open on floats";
      return;
    }
    if (!rt().audio().followClock()) {
      ADD_FAILURE() << rt().audio().lastError();
      return;
    }
    play();
    game_.reset();  // closes the mixer, which ends the file
    unsetenv("SDL_DISKAUDIODELAY");
    std::ifstream in(file_, std::ios::binary);
    for (float f; in.read(reinterpret_cast<char*>(&f), sizeof f);) samples_.push_back(f);
    std::remove(file_.c_str());
  }

  int rate() const { return rate_; }
  int channels() const { return channels_; }
  const std::vector<float>& samples() const { return samples_; }
  const std::vector<Stretch>& stretches() const { return stretches_; }
  double gameMs() const { return gameMs_; }

 private:
  engine::Runtime& rt() { return game_->rt(); }
  std::string screen() {
    const std::string o = rt().scenes().overlayName();
    return o.empty() ? rt().scenes().currentName() : o;
  }
  // One frame, noting where a screen begins and whether it plays any sound.
  void frame() {
    engine::Audio& audio = rt().audio();
    const std::uint64_t at = audio.framesMixed();
    game_->host().frame();
    const std::string now = screen();
    if (stretches_.empty() || stretches_.back().screen != now) {
      if (!stretches_.empty()) stretches_.back().to = at;
      stretches_.push_back({now, at, at});
    }
    stretches_.back().to = audio.framesMixed();
    for (int c = 0; c < engine::Audio::kChannels; ++c)
      stretches_.back().sounds |= audio.playing(engine::ChannelId(c));
    gameMs_ = rt().now();
  }
  void wait(double ms) {
    const double until = rt().now() + ms - 1e-6;
    while (rt().now() < until) frame();
  }
  // Waits until the screen is `name`, for at most ms; false if it never is.
  bool waitFor(const std::string& name, double ms) {
    const double until = rt().now() + ms;
    while (screen() != name && rt().now() < until) frame();
    return screen() == name;
  }
  void press(double x, double y) { game_->host().touch(engine::Phase::Began, x, y); }
  void lift(double x, double y) { game_->host().touch(engine::Phase::Ended, x, y); }
  void tapOn(const std::string& name) {
    double x = 0, y = 0;
    harness::object(rt(), name).worldCentre(&x, &y);
    press(x, y);
    frame();
    lift(x, y);
    wait(100);
  }
  level::LevelScene* level() { return dynamic_cast<level::LevelScene*>(rt().scenes().current()); }
  // Every swimmer out of the water, where the traffic leaves it be.
  void parkSwimmers() {
    for (const level::SwimmerSlot& s : level()->table().swimmerSlots) {
      engine::DisplayObject* o = harness::find(rt(), "Swimmer " + std::to_string(s.category));
      if (!o) continue;
      rt().tweens().cancelOn(o);
      o->x = s.startX < s.exitX ? -2000 : 4000;
    }
  }
  // The next slot whose head is harmful or not, in turn (a caught head stays hidden until
  // the traffic sends it again).
  // With `best`, only the two harmless ones worth most, so that the hook-limited level is
  // won before its hooks run out.
  unsigned slot(bool harmful, bool best = false) {
    std::vector<std::pair<double, unsigned>> those;
    for (const level::SwimmerSlot& s : level()->table().swimmerSlots)
      if (s.kind && s.kind->harmful == harmful)
        those.emplace_back(-s.kind->multiplier.value_or(0), s.category);
    if (those.empty()) return 0;
    if (best) {
      std::sort(those.begin(), those.end());
      those.resize(std::min<size_t>(2, those.size()));
    }
    return those[turn_++ % those.size()].second;
  }
  // A drop, the head of that slot caught at the bottom, the reel-in and the landing.
  void land(unsigned category) {
    parkSwimmers();  // the traffic sends them out again
    press(400, 700);
    wait(900);
    engine::DisplayObject* hook = harness::find(rt(), "Hook");  // none once the hooks run out
    if (engine::DisplayObject* o = harness::find(rt(), "Swimmer " + std::to_string(category));
        o && hook) {
      o->alpha = 1;
      hook->worldCentre(&o->x, &o->y);
      frame();
      o->x = -2000;
    }
    lift(400, 700);
    wait(3000);
  }
  // A walk to the left and back to the right.
  void walk() {
    for (const char* pad : {kit::kWalkPadLeft, kit::kWalkPadRight}) {
      double x = 0, y = 0;
      harness::object(rt(), pad).worldCentre(&x, &y);
      // Let go in the middle of the second footstep.
      press(x, y);
      wait(470);
      lift(x, y);
      wait(400);
    }
  }
  // Level n from its tutorial page: its music alone, a walk, a harmful landing, then
  // harmless ones until the level is won.
  void playLevel(int n) {
    const std::string scene = kit::kLevelScenes[static_cast<size_t>(n)];
    ASSERT_TRUE(waitFor(scene, 20000)) << "no " << scene << " after its page";
    wait(4100 + 6000);  // the curtain, then the music alone
    parkSwimmers();
    walk();
    if (n == 1) {
      // Lost once to the death panel, and begun again.
      for (int i = 0; i < 4 && screen() == scene; ++i) land(slot(true));
      ASSERT_EQ(screen(), kit::kDeath);
      wait(4000);
      tapOn(kit::kRestartButton);
      ASSERT_TRUE(waitFor(scene, 20000)) << "not begun again";
      wait(4100 + 2000);
      parkSwimmers();
    }
    if (const unsigned harmful = slot(true)) land(harmful);
    const std::string won = n == 5 ? kit::kSuccessFinal : kit::kSuccess;
    // A few with a drop before them; then, quicker, no more.
    for (int i = 0; i < 60 && screen() == scene; ++i) land(slot(false, i >= 2));
    ASSERT_TRUE(waitFor(won, 1000)) << scene << " not won";
    wait(4000);
    tapOn(n == 5 ? kit::kContinueButton : kit::kNextButton);
  }
  void play() {
    ASSERT_TRUE(game_->start(kit::kMainMenu));
    wait(12000);
    tapOn(kit::kPlayButton);
    ASSERT_TRUE(waitFor(kit::kIntro, 1000));
    ASSERT_TRUE(waitFor(kit::kChart, 200000)) << "the intro never ended";
    wait(2000);
    tapOn(kit::kTapAnywhere);
    for (int n = 1; n <= 5; ++n) {
      playLevel(n);
      if (testing::Test::HasFatalFailure()) return;
    }
    ASSERT_TRUE(waitFor(kit::kEpilogue, 2000));
    ASSERT_TRUE(waitFor(kit::kCredits, 200000)) << "the epilogue never ended";
    ASSERT_TRUE(waitFor(kit::kMainMenu, 200000)) << "the credits never ended";
    wait(5000);
    // What the driver may leave unwritten at the end is past anything looked at.
    wait(1000);
  }

  std::string file_;
  std::unique_ptr<scenario::Session> game_;
  int rate_ = 0, channels_ = 0;
  std::vector<float> samples_;
  std::vector<Stretch> stretches_;
  double gameMs_ = 0;
  size_t turn_ = 0;
};

class RoadMix : public testing::Test {
 protected:
  static void SetUpTestSuite() { road = new Road(); }
  static void TearDownTestSuite() {
    delete road;
    road = nullptr;
  }
  static Road* road;
};
Road* RoadMix::road = nullptr;

// What EBU R128 makes of a stretch: integrated loudness (LUFS, -inf when silent),
// loudness range (LU) and true peak (dBTP).
struct Figures {
  double loudness = -HUGE_VAL, range = 0, truePeak = -HUGE_VAL;
};

Figures measure(const Road& r, std::uint64_t from, std::uint64_t to) {
  Figures out;
  const auto ch = static_cast<size_t>(r.channels());
  to = std::min<std::uint64_t>(to, r.samples().size() / ch);
  if (to <= from) return out;
  ebur128_state* st = ebur128_init(static_cast<unsigned>(ch), static_cast<unsigned long>(r.rate()),
                                   EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
  if (!st) return out;
  ebur128_add_frames_float(st, r.samples().data() + from * ch, static_cast<size_t>(to - from));
  ebur128_loudness_global(st, &out.loudness);
  ebur128_loudness_range(st, &out.range);
  for (unsigned c = 0; c < static_cast<unsigned>(ch); ++c) {
    double p = 0;
    ebur128_true_peak(st, c, &p);
    out.truePeak = std::max(out.truePeak, decibels(p));
  }
  ebur128_destroy(&st);
  return out;
}

TEST_F(RoadMix, EveryScreenIsLoudEnoughForAPhoneAndAsLoudAsTheOneBefore) {
  const Road& r = *road;
  ASSERT_GT(r.samples().size(), static_cast<size_t>(r.rate()) * 300) << "too short a recording";
  std::printf("%-14s %8s %8s %6s %8s\n", "screen", "seconds", "LUFS", "LRA", "dBTP");
  const Figures whole = measure(r, 0, r.samples().size());
  double last = -HUGE_VAL;
  std::string lastScreen;
  for (const Stretch& s : r.stretches()) {
    const double seconds = double(s.to - s.from) / r.rate();
    if (seconds < 0.5) continue;  // an overlay's cross-fade
    const Figures f = measure(r, s.from, s.to);
    std::printf("%-14s %8.1f %8.1f %6.1f %8.1f%s\n", s.screen.c_str(), seconds, f.loudness, f.range,
                f.truePeak, s.sounds ? "" : "  (plays nothing)");
    SCOPED_TRACE(s.screen + " from " + std::to_string(double(s.from) / r.rate()) + " s");
    EXPECT_LE(f.truePeak, -1);
    if (!s.sounds) continue;  // a silent screen, the last of the one before dying away
    EXPECT_GE(f.loudness, -20);
    EXPECT_LE(f.loudness, -14);
    if (std::isfinite(last)) {
      EXPECT_LE(std::fabs(f.loudness - last), 4) << "after " << lastScreen << " at " << last;
    }
    last = f.loudness;
    lastScreen = s.screen;
  }
  std::printf("%-14s %8.1f %8.1f %6.1f %8.1f\n", "whole road", r.gameMs() / 1000, whole.loudness,
              whole.range, whole.truePeak);
  EXPECT_LE(whole.truePeak, -1);
}

}  // namespace
