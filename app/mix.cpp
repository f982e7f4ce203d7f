// SPDX-License-Identifier: Zlib
#include "app/mix.h"

namespace app {

const std::vector<KindLevel>& kindLevels() {
  static const std::vector<KindLevel> levels = {
      {.kind = SoundKind::Voice, .loudness = -22, .peak = -3},
      {.kind = SoundKind::Effect, .loudness = -26, .peak = -7},
      {.kind = SoundKind::Music, .loudness = -32, .peak = -14},
  };
  return levels;
}

const std::vector<SoundMix>& soundMix() {
  using enum SoundKind;
  // Each file's level brings it to its kind's loudness, or as near as its peak allows
  // (rounded down to half a decibel), never above the level it was made at.
  static const std::vector<SoundMix> files = {
      // The music of the menus, the story and the levels.
      {.file = "start bg.wav", .kind = Music, .decibels = -16},
      {.file = "creepyintro.wav", .kind = Music, .decibels = -17},
      {.file = "epibgm.wav", .kind = Music, .decibels = -16.5},
      {.file = "game bg 1.wav", .kind = Music, .decibels = -17},
      {.file = "rainy.wav", .kind = Music, .decibels = -16},
      {.file = "lv3.wav", .kind = Music, .decibels = -15},
      {.file = "creepy.wav", .kind = Music, .decibels = -17},
      {.file = "lv2.wav", .kind = Music, .decibels = -16.5},
      {.file = "lv5.wav", .kind = Music, .decibels = -16.5},
      // Narrations, the tutorial pages' clips, the voices of the levels and their panels.
      {.file = "Intro Final.mp3", .kind = Voice, .decibels = -1.5},
      {.file = "Epi4.mp3", .kind = Voice, .decibels = -1.5},
      {.file = "Ambition.mp3", .kind = Voice, .decibels = -2.5},
      {.file = "Martini.wav", .kind = Voice, .decibels = -4.5},
      {.file = "monster.mp3", .kind = Voice, .decibels = -1.5},
      {.file = "part.mp3", .kind = Voice, .decibels = -3.5},
      {.file = "75.mp3", .kind = Voice, .decibels = -2},
      {.file = "physical.mp3", .kind = Voice, .decibels = -2.5},
      {.file = "Excellent.wav", .kind = Voice, .decibels = -3},
      {.file = "Magnificent.wav", .kind = Voice, .decibels = -5.5},
      {.file = "Amazing.wav", .kind = Voice, .decibels = -5},
      {.file = "It's gonna be huge.wav", .kind = Voice, .decibels = -2},
      {.file = "mother.wav", .kind = Voice, .decibels = -7},
      {.file = "Save Me.wav", .kind = Voice, .decibels = -7.5},
      {.file = "Delicious Flesh.wav", .kind = Voice, .decibels = -2},
      {.file = "HA HA HA.wav", .kind = Voice, .decibels = -5},
      {.file = "I would rather.wav", .kind = Voice, .decibels = -3.5},
      // The effects of the levels.
      {.file = "wind up.wav", .kind = Effect, .decibels = -6},
      {.file = "walk.wav", .kind = Effect, .decibels = -6.5},
      {.file = "success.wav", .kind = Effect, .decibels = -12.5},
      {.file = "hurt.wav", .kind = Effect, .decibels = -10},
      {.file = "mega.wav", .kind = Effect, .decibels = -19.5},
      {.file = "scary.mp3", .kind = Effect, .decibels = -16},
  };
  return files;
}

std::map<std::string, double> mixLevels() {
  std::map<std::string, double> out;
  for (const SoundMix& s : soundMix()) out[s.file] = s.decibels;
  return out;
}

}  // namespace app
