// SPDX-License-Identifier: Zlib
// The soak: one level played for a long stretch of game time, headless and faster than
// real time, by a player who fishes, walks now and then and starts again when the attempt
// ends, with the memory of the process and the counts of live things sampled as it goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/monkey/watch.h"

namespace monkey {

struct SoakConfig {
  // The level played: its number, 0 to 5.
  int level = 1;
  // Simulated minutes, and a sample every so many of them.
  double minutes = 60;
  double sampleMinutes = 5;
  std::uint32_t seed = 1;
  int screenW = 1080, screenH = 1920;
  // Every attempt starts with the score this far above the level's fast threshold (level 0
  // only; none: from 0 as the game starts it).
  bool aboveFastThreshold = false;
  // Asked on every frame: a signal's number (SIGTERM, SIGINT) stops the soak there.
  std::function<int()> stopRequested;
};

// One sample, taken in play (the level shown, no panel over it) at a simulated time.
struct SoakSample {
  double minute = 0;
  // The process's resident memory and the heap in use, in kB.
  std::size_t residentKb = 0, heapKb = 0;
  Census live;
  std::size_t rain = 0;
  // The attempt under way (from 1) and its score.
  std::uint64_t attempt = 0;
  int score = 0;
};

struct SoakReport {
  std::vector<SoakSample> samples;
  // Attempts begun, lost and won, and heads caught.
  std::uint64_t attempts = 0, deaths = 0, wins = 0, catches = 0;
  // The lowest score seen while the level was shown (how far above the threshold it
  // stayed).
  int lowestScore = 0;
  double wallSeconds = 0;
  std::size_t mostRain = 0;
  // A rule of the watch broken, empty when all held; the signal that stopped the soak.
  std::string failure;
  int signal = 0;
};

// Plays the soak and writes a line per sample to `out` as it goes.
SoakReport soak(const SoakConfig& config, std::ostream& out);

// The samples' figures in a few lines: memory at the first sample after the first tenth
// and at the end, the largest counts, and whether the heap stayed flat (grew by at most
// `flatKb` between the first sample past a tenth of the run and the end).
void printSoak(const SoakReport& report, const SoakConfig& config, std::ostream& out,
               std::size_t flatKb = 2048);
// True when the heap stayed flat as printSoak says, and no rule was broken.
bool soakFlat(const SoakReport& report, std::size_t flatKb = 2048);

}  // namespace monkey
