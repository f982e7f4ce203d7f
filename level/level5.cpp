// SPDX-License-Identifier: Zlib
// Level 5, the final level: its table. The disguise: every head swims as the same
// dinosaur, while its slot keeps level 0's kind, which alone decides the image on the line,
// the points, the harm and the voice. And the scare.
#include "level/levels.h"

namespace level {

namespace {
// What every head of level 5 shows while it swims.
constexpr Picture kDino{"dino.png", 626.0 / 3, 676.0 / 3};
}  // namespace

const LevelSpec& level5() {
  static const LevelSpec table{
      .number = 5,
      .targetScore = 1000,
      .music = "lv5.wav",
      .swimmerSlots =
          {
              {.category = 2,
               .kind = &kHead1,
               .image = kDino,
               .tint = {0.9, 0.9, 0.9},
               .startX = -110,
               .exitX = 1500,
               .firstHeight = kLanesHigh},
              {.category = 4,
               .kind = &kHead2,
               .image = kDino,
               .tint = {0.95, 0.95, 0.95},
               .startX = -110,
               .exitX = 1500},
              {.category = 8,
               .kind = &kHead3,
               .image = kDino,
               .mirrored = true,
               .rotation = 1,
               .startX = 1500,
               .exitX = -110},
              // Made at its exit: the first launch tick only puts it back at its start.
              {.category = 16,
               .kind = &kDodoHead,
               .image = kDino,
               .mirrored = true,
               .tint = {0.9, 0.9, 0.9},
               .startX = 1500,
               .exitX = -110,
               .travel = {.lo = 3000, .hi = 5000},
               .firstHeight = kLanesLow,
               .respawnHeight = kLanesLow,
               .madeAtX = -110},
              {.category = 32,
               .kind = &kDodoHead,
               .image = kDino,
               .startX = -110,
               .exitX = 1500,
               .travel = {.lo = 2000, .hi = 6000},
               .firstHeight = kLanesLow,
               .respawnHeight = kLanesLow},
              {.category = 64,
               .kind = &kDeadlyHead,
               .image = kDino,
               .mirrored = true,
               .tint = {0.85, 0.85, 0.85},
               .startX = 1700,
               .exitX = -110,
               .travel = {.lo = 2000, .hi = 6000},
               .firstHeight = kLanesDeepHigh,
               .respawnHeight = kLanesDeep},
              {.category = 128,
               .kind = &kDeadlyHead,
               .image = kDino,
               .tint = {0.98, 0.98, 0.98},
               .startX = -110,
               .exitX = 1700,
               .firstHeight = kLanesMid,
               .respawnHeight = kLanesMid},
          },
      .shadowSlots = level0().shadowSlots,
      .skySpirals = level0().skySpirals,
      .headerTexts = storyHeaderTexts(),
      .drawingOrder = scareDrawingOrder(),
      .raisedEachTick = scareRaised(),
      .features = {.scare = Scare{.bands = {{{.lo = 300, .hi = 500}, {.lo = 700, .hi = 900}}},
                                  .face = "evil pel3.png",
                                  .sound = "Delicious Flesh.wav",
                                  .ticksStart = ScareStart::WillShow}},
  };
  return table;
}

}  // namespace level
