// SPDX-License-Identifier: Zlib
// The story screens watched as a player left alone with them would: every 500 ms from the
// start to the moment each moves on, something is in view (no blank screen for more than
// 3 s) and something is heard (no silence for more than 5 s), so that nobody takes them
// for a hang.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "kit/names.h"
#include "tests/harness.h"

namespace {

constexpr double kStepMs = 500;
constexpr double kBlankMs = 3000, kSilentMs = 5000;
// Sound under this is silence, over a stretch of kStepMs.
constexpr double kAudibleDb = -50;

struct Watch {
  const char* scene;
  double leavesAtMs;
  int screenW, screenH;
};
std::ostream& operator<<(std::ostream& os, const Watch& w) {
  return os << w.scene << " on " << w.screenW << "x" << w.screenH;
}

// Whether the screen shows anything: the drawn picture, looked at on a grid of points,
// has at least a few points away from its most common colour (a black screen, or one
// under a white curtain, has none).
bool showsSomething(engine::Headless& host, engine::Runtime& rt) {
  host.renderer().draw(rt.layers());
  const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> shot(host.renderer().capture(),
                                                                  SDL_FreeSurface);
  if (!shot) return false;
  std::map<Uint32, int> seen;
  std::vector<Uint32> points;
  for (int y = 0; y < shot->h; y += 4)
    for (int x = 0; x < shot->w; x += 4) {
      const Uint32 c = static_cast<const Uint32*>(shot->pixels)[y * (shot->pitch / 4) + x];
      points.push_back(c);
      ++seen[c];
    }
  const Uint32 ground = std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) {
                          return a.second < b.second;
                        })->first;
  Uint8 gr, gg, gb;
  SDL_GetRGB(ground, shot->format, &gr, &gg, &gb);
  int away = 0;
  for (Uint32 c : points) {
    Uint8 r, g, b;
    SDL_GetRGB(c, shot->format, &r, &g, &b);
    away += std::abs(r - gr) > 40 || std::abs(g - gg) > 40 || std::abs(b - gb) > 40;
  }
  return away >= 20;
}

// The loudness of a sound file through time, decoded as the mixer plays it: the mean
// power of each kStepMs stretch, in dBFS.
class Loudness {
 public:
  const std::vector<double>& of(const std::string& file) {
    auto it = files_.find(file);
    if (it != files_.end()) return it->second;
    std::vector<double>& db = files_[file];
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    Mix_Chunk* chunk = Mix_LoadWAV((std::string(PELLWIG_ASSET_DIR) + "/" + file).c_str());
    EXPECT_TRUE(chunk) << file << ": " << Mix_GetError();
    EXPECT_EQ(format, AUDIO_F32SYS);
    if (!chunk || format != AUDIO_F32SYS) return db;
    const float* f = reinterpret_cast<const float*>(chunk->abuf);
    const size_t n = chunk->alen / sizeof(float);
    const size_t block = static_cast<size_t>(freq * kStepMs / 1000) * channels;
    for (size_t a = 0; a < n; a += block) {
      double sum = 0;
      const size_t b = std::min(n, a + block);
      for (size_t i = a; i < b; ++i) sum += double(f[i]) * f[i];
      db.push_back(10 * std::log10(std::max(sum / double(b - a), 1e-12)));
    }
    Mix_FreeChunk(chunk);
    return db;
  }

 private:
  std::map<std::string, std::vector<double>> files_;
};

// Whether any channel plays something audible over the next kStepMs: the channel's file,
// from where it has got to since its last start.
bool heardNow(engine::Runtime& rt, Loudness& loudness) {
  const engine::Audio& audio = rt.audio();
  for (int c = 0; c < engine::Audio::kChannels; ++c) {
    const engine::ChannelId ch{c};
    if (!audio.playing(ch) || audio.paused(ch)) continue;
    const std::string file = audio.fileOn(ch);
    double startedAt = -1;
    int loops = 0;
    for (const engine::AudioEntry& e : audio.journal())
      if (e.op == "play" && e.channel == ch && e.file == file) {
        startedAt = e.t;
        loops = e.loops;
      }
    const std::vector<double>& db = loudness.of(file);
    if (startedAt < 0 || db.empty()) continue;
    size_t at = static_cast<size_t>((rt.now() - startedAt) / kStepMs);
    if (loops < 0) at %= db.size();
    for (size_t k = at; k < std::min(db.size(), at + 2); ++k)
      if (db[k] > kAudibleDb) return true;
  }
  return false;
}

class StoryWatch : public ::testing::TestWithParam<Watch> {};

TEST_P(StoryWatch, NeverStaysBlankOrSilentLongEnoughToSeemHung) {
  const Watch w = GetParam();
  harness::Game g(w.screenW, w.screenH);
  ASSERT_TRUE(g.start(w.scene));
  Loudness loudness;
  // A stretch runs from the first sample that finds the screen blank (or silent) to the
  // next that does not, or to the moment the screen moves on.
  struct Stretch {
    double from = -1, longest = 0, longestFrom = 0;
    void sample(double t, bool quiet) {
      if (quiet && from < 0) from = t;
      if (!quiet) end(t);
    }
    void end(double t) {
      if (from >= 0 && t - from > longest) {
        longest = t - from;
        longestFrom = from;
      }
      from = -1;
    }
  } blank, silent;
  for (double t = 0; t < w.leavesAtMs; t += kStepMs) {
    while (g.rt().now() < t - 1e-6) g.frame();
    ASSERT_EQ(g.scene(), w.scene) << "left at " << g.rt().now() << " ms";
    blank.sample(t, !showsSomething(g.host(), g.rt()));
    silent.sample(t, !heardNow(g.rt(), loudness));
  }
  blank.end(w.leavesAtMs);
  silent.end(w.leavesAtMs);
  EXPECT_LE(blank.longest, kBlankMs) << "blank from " << blank.longestFrom << " ms";
  EXPECT_LE(silent.longest, kSilentMs) << "silent from " << silent.longestFrom << " ms";
}

std::vector<Watch> watches() {
  std::vector<Watch> out;
  for (auto [w, h] : {std::pair{800, 1200}, {1080, 1920}}) {
    out.push_back({kit::kIntro, 145000, w, h});
    out.push_back({kit::kEpilogue, 145000, w, h});
    out.push_back({kit::kCredits, 56000, w, h});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Screens, StoryWatch, ::testing::ValuesIn(watches()),
                         [](const ::testing::TestParamInfo<Watch>& p) {
                           return std::string(p.param.scene) + "_" +
                                  std::to_string(p.param.screenW) + "x" +
                                  std::to_string(p.param.screenH);
                         });

}  // namespace
