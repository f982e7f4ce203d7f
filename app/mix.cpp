// SPDX-License-Identifier: Zlib
#include "app/mix.h"

namespace app {

const std::vector<KindLevel>& kindLevels() {
  static const std::vector<KindLevel> levels = {
      {.kind = SoundKind::Voice, .loudness = -17, .peak = 1.5, .most = 3, .ducksMusic = 9},
      {.kind = SoundKind::Effect, .loudness = -18, .peak = 2, .most = 3, .ducksMusic = 6},
      {.kind = SoundKind::Music, .loudness = -18, .peak = -1, .most = 0, .ducksMusic = 0},
  };
  return levels;
}

const std::vector<SoundMix>& soundMix() {
  using enum SoundKind;
  // Each file's level brings it to its kind's loudness, or as near as its true peak and its
  // kind's most allow (rounded down to half a decibel). The reel, walk and hurt sounds and
  // the narrations are sharp for their loudness and stay under it.
  static const std::vector<SoundMix> files = {
      // The music of the menus, the story and the levels.
      {.file = "start bg.wav", .kind = Music, .decibels = -1},
      {.file = "creepyintro.wav", .kind = Music, .decibels = -1.5},
      {.file = "epibgm.wav", .kind = Music, .decibels = -1.5},
      {.file = "game bg 1.wav", .kind = Music, .decibels = -2},
      {.file = "rainy.wav", .kind = Music, .decibels = -0.5},
      {.file = "lv3.wav", .kind = Music, .decibels = 0},
      {.file = "creepy.wav", .kind = Music, .decibels = -1},
      {.file = "lv2.wav", .kind = Music, .decibels = -1},
      {.file = "lv5.wav", .kind = Music, .decibels = -0.5},
      // Narrations, the tutorial pages' clips, the voices of the levels and their panels.
      {.file = "Intro Final.mp3", .kind = Voice, .decibels = 3},
      {.file = "Epi4.mp3", .kind = Voice, .decibels = 3},
      {.file = "Ambition.mp3", .kind = Voice, .decibels = 2},
      {.file = "Martini.wav", .kind = Voice, .decibels = 0},
      {.file = "monster.mp3", .kind = Voice, .decibels = 3},
      {.file = "part.mp3", .kind = Voice, .decibels = 1.5},
      {.file = "75.mp3", .kind = Voice, .decibels = 3},
      {.file = "physical.mp3", .kind = Voice, .decibels = 2},
      {.file = "Excellent.wav", .kind = Voice, .decibels = 2},
      {.file = "Magnificent.wav", .kind = Voice, .decibels = -0.5},
      {.file = "Amazing.wav", .kind = Voice, .decibels = -0.5},
      {.file = "It's gonna be huge.wav", .kind = Voice, .decibels = 2.5},
      {.file = "mother.wav", .kind = Voice, .decibels = -2},
      {.file = "Save Me.wav", .kind = Voice, .decibels = -4.5},
      {.file = "Delicious Flesh.wav", .kind = Voice, .decibels = 2.5},
      {.file = "HA HA HA.wav", .kind = Voice, .decibels = 0.5},
      {.file = "I would rather.wav", .kind = Voice, .decibels = 1},
      // The effects of the levels.
      {.file = "wind up.wav", .kind = Effect, .decibels = 2.5},
      {.file = "walk.wav", .kind = Effect, .decibels = 2.5},
      {.file = "success.wav", .kind = Effect, .decibels = -7},
      {.file = "hurt.wav", .kind = Effect, .decibels = 2.5},
      {.file = "mega.wav", .kind = Effect, .decibels = -9},
      {.file = "scary.mp3", .kind = Effect, .decibels = -8.5},
  };
  return files;
}

std::map<std::string, double> mixLevels() {
  std::map<std::string, double> out;
  for (const SoundMix& s : soundMix()) out[s.file] = s.decibels;
  return out;
}

std::set<std::string> duckedFiles() {
  std::set<std::string> out;
  for (const SoundMix& s : soundMix())
    if (s.kind == SoundKind::Music) out.insert(s.file);
  return out;
}

std::map<std::string, double> duckDepths() {
  std::map<std::string, double> out;
  for (const SoundMix& s : soundMix())
    for (const KindLevel& k : kindLevels())
      if (k.kind == s.kind && k.ducksMusic > 0) out[s.file] = k.ducksMusic;
  return out;
}

}  // namespace app
