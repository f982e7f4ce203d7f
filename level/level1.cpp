// SPDX-License-Identifier: Zlib
// Level 1, the rainy night: level 0's water tinted blue under rain and lightning, without
// the sky spirals and without the fast crossings, the laughing JajaHead in the two
// double-value slots, and the four score and target texts of every story level.
#include "level/levels.h"

namespace level {

namespace {

// The rainy night's tint of nearly everything.
constexpr engine::Color kNight{0.8, 0.8, 1};

constexpr Palette kRainyPalette{
    .sky = kNight,
    .water = {0.3, 0.3, 0.8},
    .nightShade = {0.15, 0.15, 0.2},
    .waterSpirals = kNight,
    .waves = kNight,
    .hook = kNight,
    .caught = kNight,
    .hearts = {0.6, 0.6, 1},
    .pauseButton = {0.6, 0.6, 1},
    .walkButtonsMade = {0.3, 0.3, 0.8},
    .walkButtonsBlocked = {0.3, 0.3, 0.5},
    .walkButtonsUnblocked = {0.7, 0.7, 0.9},
    .texts = {0.3, 0.4, 0.61},
    .player = kNight,
    .playerHurt = {{{0.9, 0.7, 0.8}, {0.7, 0.5, 0.5}, {0.5, 0.3, 0.3}}},
};

}  // namespace

const LevelSpec& level1() {
  static const LevelSpec table = [] {
    LevelSpec t = level0();
    t.number = 1;
    t.targetScore = 1500;
    t.music = "rainy.wav";
    t.bonusVoice = "mother.wav";
    t.palette = kRainyPalette;
    t.skySpirals = {};
    t.fastThreshold.reset();
    t.headerTexts = storyHeaderTexts();
    t.centreTestOffset = -30;
    for (SwimmerSlot& s : t.swimmerSlots) s.tint = kNight;
    // The JajaHeads keep to the bottom of the water, just above the walk buttons.
    slotOf(t, 16) = {.category = 16,
                     .kind = &kJajaHead,
                     .mirrored = true,
                     .tint = kNight,
                     .startX = 1500,
                     .exitX = -100,
                     .travel = {.lo = 3000, .hi = 5000},
                     .firstHeight = kLanesLow,
                     .respawnHeight = kLanesLow};
    slotOf(t, 32) = {.category = 32,
                     .kind = &kJajaHead,
                     .tint = kNight,
                     .startX = -100,
                     .exitX = 1500,
                     .travel = {.lo = 2000, .hi = 6000},
                     .firstHeight = kLanesLow,
                     .respawnHeight = kLanesLow};
    slotOf(t, 128).firstHeight = {.lo = top(800), .hi = aboveBottom(250)};
    // The rod and line are drawn over the texts; the player over the hook, and the flashes
    // over both.
    t.drawingOrder = {
        Piece::Sky,         Piece::Water,       Piece::NightShade,     Piece::WaterSpirals,
        Piece::Shadows,     Piece::Swimmers,    Piece::DropPad,        Piece::LeftButton,
        Piece::RightButton, Piece::LeftWalkPad, Piece::RightWalkPad,   Piece::Hearts,
        Piece::HeaderTexts, Piece::Rod,         Piece::FishingLine,    Piece::Waves,
        Piece::PauseButton, Piece::Hook,        Piece::LightningFlash, Piece::HurtFlash,
        Piece::FadeCurtain};
    t.raisedEachTick = {Piece::Hook, Piece::PlayerSprite, Piece::LightningFlash, Piece::HurtFlash,
                        Piece::FadeCurtain};
    t.features.rain = Rain{};
    t.features.lightning = Lightning{};
    return t;
  }();
  return table;
}

}  // namespace level
