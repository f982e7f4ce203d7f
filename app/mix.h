// SPDX-License-Identifier: Zlib
// The mix: how loud each sound of the game plays. Every sound file is made to peak near
// full scale (-1 dBFS), and the mixer adds them up; the mix sets each file's level so that
// the voices stand clear over the effects and the music sits under both, and so that what
// plays at once stays under full scale.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace app {

// The three kinds of sound the game plays.
enum class SoundKind { Music, Voice, Effect };

// Where a kind's files are set: their loudness (the mean power of their sounding parts,
// in dBFS) and the highest their peaks may reach (dBFS). The voices' loudness lies 4 dB
// over the effects' and 10 dB over the music's; the effects' 6 dB over the music's.
struct KindLevel {
  SoundKind kind;
  double loudness;
  double peak;
};

// One sound file: its kind and its level in decibels against the file as it was made.
struct SoundMix {
  const char* file;
  SoundKind kind;
  double decibels;
};

// The levels of the three kinds.
const std::vector<KindLevel>& kindLevels();
// Every sound file the game plays, with its kind and level.
const std::vector<SoundMix>& soundMix();
// The level of every sound file, in decibels, as the mixer takes them.
std::map<std::string, double> mixLevels();

}  // namespace app
