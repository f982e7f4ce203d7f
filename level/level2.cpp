// Level 2, the giant harmful head: level 0's heads in level 0's colours without the fast
// crossings, the MegaHead crossing the lower water in place of the mirrored DeadlyHead,
// the dodos at the bottom of the water, and the four score and target texts.
#include "level/levels.h"

namespace level {

namespace {

// The dodos keep to the bottom of the water, just above the walk buttons.
constexpr HeightRange kBottomLane{.lo = aboveBottom(300), .hi = aboveBottom(250)};

}  // namespace

const LevelSpec& level2() {
  static const LevelSpec table = [] {
    LevelSpec t = level0();
    t.number = 2;
    t.targetScore = 3000;
    t.music = "lv3.wav";
    t.fastThreshold.reset();
    t.headerTexts = storyHeaderTexts();
    for (unsigned dodo : {16u, 32u}) {
      slotOf(t, dodo).firstHeight = kBottomLane;
      slotOf(t, dodo).respawnHeight = kBottomLane;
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
                     .firstHeight = {.lo = top(900), .hi = aboveBottom(270)},
                     .respawnHeight = {.lo = top(900), .hi = aboveBottom(250)},
                     .bodyRadius = 250};
    slotOf(t, 128).firstHeight = {.lo = top(600), .hi = aboveBottom(250)};
    slotOf(t, 128).respawnHeight = {.lo = top(600), .hi = aboveBottom(250)};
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
