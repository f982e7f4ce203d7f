// SPDX-License-Identifier: Zlib
// The mix: how loud each sound of the game plays. Every sound file is made to peak near
// full scale (-1 dBFS), and the mixer adds them up; the mix sets each file's level so that
// every screen sounds about as loud as the next, loud enough for a phone's speaker (-17 to
// -19 LUFS), and the music sinks under the voices and the effects while they play, so
// that they stand clear over it. The mixer's limiter keeps what plays at once under -1 dB
// of full scale, the peaks between samples included.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace app {

// The three kinds of sound the game plays.
enum class SoundKind { Music, Voice, Effect };

// Where a kind's files are set: their integrated loudness (LUFS, EBU R128, of the mono
// mix), the highest their true peaks may reach (dBTP) and the most a file may be raised
// over the level it was made at (dB); and how far the music sinks (dB) while a file of the
// kind plays. The music on its own is as loud as a screen should be, its peaks under
// -1 dBTP; under a voice it sinks 9 dB, to 8 LU under the voice, and under an effect 6 dB.
// The voices and effects are made sharp for their loudness: raising them to it takes
// their highest peaks over the ceiling, where the mixer's limiter holds them down (by 3 dB
// at most, over a few ms).
struct KindLevel {
  SoundKind kind;
  double loudness;
  double peak;
  double most;
  double ducksMusic;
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
// The music files, which sink under the others, and how far each other file makes them
// sink, in decibels, as the mixer takes them.
std::set<std::string> duckedFiles();
std::map<std::string, double> duckDepths();

}  // namespace app
