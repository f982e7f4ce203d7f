// SPDX-License-Identifier: Zlib
// Level 2, the giant harmful head: level 0's heads in level 0's colours without the fast
// crossings, the MegaHead crossing the lower water in place of the mirrored DeadlyHead,
// the dodos at the bottom of the water, and the four score and target texts.
#include "level/levels.h"

namespace level {

const LevelSpec& level2() {
  static const LevelSpec table = [] {
    LevelSpec t = level0();
    t.number = 2;
    t.targetScore = 3000;
    t.music = "lv3.wav";
    t.fastThreshold.reset();
    t.headerTexts = storyHeaderTexts();
    // The dodos keep to the bottom of the water, just above the walk buttons.
    for (unsigned dodo : {16u, 32u}) {
      slotOf(t, dodo).firstHeight = kLanesLow;
      slotOf(t, dodo).respawnHeight = kLanesLow;
    }
    // Its whole image lies beyond the right edge at its start, beyond the left at its exit;
    // its body is far smaller than its image.
    slotOf(t, 64) = {.category = 64,
                     .kind = &kMegaHead,
                     .mirrored = true,
                     .tint = {0.85, 0.85, 0.85},
                     .startX = 1700,
                     .exitX = -600,
                     .travel = {.lo = 2000, .hi = 16000},
                     .firstHeight = kLanesDeepHigh,
                     .respawnHeight = kLanesDeep,
                     .bodyRadius = 250};
    slotOf(t, 128).firstHeight = kLanesMid;
    slotOf(t, 128).respawnHeight = kLanesMid;
    // The rod and line are drawn over the texts.
    t.drawingOrder = {Piece::Sky,         Piece::Water,        Piece::NightShade,
                      Piece::SkySpirals,  Piece::WaterSpirals, Piece::Shadows,
                      Piece::Swimmers,    Piece::DropPad,      Piece::LeftButton,
                      Piece::RightButton, Piece::LeftWalkPad,  Piece::RightWalkPad,
                      Piece::Hearts,      Piece::HeaderTexts,  Piece::Rod,
                      Piece::FishingLine, Piece::Waves,        Piece::PauseButton,
                      Piece::HurtFlash,   Piece::Hook,         Piece::FadeCurtain};
    t.features.megaHead = MegaHead{.category = 64};
    return t;
  }();
  return table;
}

}  // namespace level
