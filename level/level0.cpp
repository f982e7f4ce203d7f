// SPDX-License-Identifier: Zlib
// Level 0, the endless level: its table.
#include <cassert>

#include "level/levels.h"

namespace level {

// The list is built on the first call and lives as long as the program, so the returned reference
// stays valid. The direction of turn comes from `clockwise` alone, not from the left or right in a
// file name: "left green spiral.png" appears with both values.
const std::vector<Spiral>& waterSpirals() {
  static const std::vector<Spiral> spirals{
      {.image = {"left green spiral.png", 300, 300}, .x = 50, .y = 1300, .clockwise = true},
      {.image = {"right green spiral.png", 250, 250}, .x = 360, .y = 1400, .clockwise = false},
      {.image = {"left green spiral.png", 320, 320}, .x = 700, .y = 1350, .clockwise = false},
      {.image = {"right green spiral.png", 200, 200}, .x = 470, .y = 1180, .clockwise = true},
      {.image = {"left green spiral.png", 200, 200}, .x = 20, .y = 1030, .clockwise = false},
      {.image = {"left green spiral.png", 200, 200}, .x = 260, .y = 1150, .clockwise = true},
  };
  return spirals;
}

namespace {

// The silhouettes are head1.png scaled by 0.625, 0.5, 5/7, 0.625 and 0.5.
ShadowSlot shadow(double scale, double opacity) {
  // Both sides take the same factor, so the silhouette keeps the head's proportions: a scale of
  // 0.5 gives 89 x 98. Path, travel time and heights stay at ShadowSlot's defaults.
  return {.image = {"head1.png", 178 * scale, 196 * scale}, .opacity = opacity};
}

}  // namespace

// Other tables build on this one: level1() and level2() copy it whole and then change the copy,
// while level3() and level5() take its shadow slots and sky spirals. An edit here reaches those
// levels too, except where they overwrite the field.
const LevelSpec& level0() {
  // Being a local static, the table is built on first use, so another table can call level0()
  // during its own construction whatever the order in which source files are initialised. The
  // fields must be named in the order LevelSpec declares them.
  static const LevelSpec table{
      .number = 0,
      .music = "game bg 1.wav",
      .swimmerSlots =
          {
              {.category = 2,
               .kind = &kHead1,
               .tint = {0.9, 0.9, 0.9},
               .startX = -95,
               .exitX = 1500,
               .firstHeight = kLanesHigh},
              {.category = 4,
               .kind = &kHead2,
               .tint = {0.95, 0.95, 0.95},
               .startX = -95,
               .exitX = 1500},
              {.category = 8,
               .kind = &kHead3,
               .mirrored = true,
               .rotation = 1,
               .startX = 1500,
               .exitX = -95},
              {.category = 16,
               .kind = &kDodoHead,
               .mirrored = true,
               .tint = {0.9, 0.9, 0.9},
               .startX = 1500,
               .exitX = -95,
               .travel = {.lo = 3000, .hi = 5000}},
              {.category = 32,
               .kind = &kDodoHead,
               .startX = -95,
               .exitX = 1500,
               .travel = {.lo = 2000, .hi = 6000}},
              {.category = 64,
               .kind = &kDeadlyHead,
               .mirrored = true,
               .tint = {0.85, 0.85, 0.85},
               .startX = 1700,
               .exitX = -95,
               .firstHeight = kLanesHigh},
              {.category = 128,
               .kind = &kDeadlyHead,
               .tint = {0.98, 0.98, 0.98},
               .startX = -95,
               .exitX = 1700},
          },
      .shadowSlots = {shadow(0.625, 0.8), shadow(0.5, 0.5), shadow(5.0 / 7.0, 0.7),
                      shadow(0.625, 0.4), shadow(0.5, 0.25)},
      .skySpirals =
          {
              {.image = {"left pink spiral.png", 150, 150}, .x = 50, .y = 80, .clockwise = true},
              {.image = {"right pink spiral.png", 200, 200}, .x = 250, .y = 30, .clockwise = false},
              {.image = {"right pink spiral.png", 200, 200}, .x = 750, .y = 40, .clockwise = false},
              {.image = {"left pink spiral.png", 250, 250}, .x = 500, .y = 80, .clockwise = true},
          },
      .fastThreshold = 5000,
      .headerTexts = {{.content = HeaderContent::Score,
                       .name = "ScoreLabel",
                       .x = 10,
                       .y = 110,
                       .anchorX = 0,
                       .size = 100}},
      .drawingOrder = {Piece::Sky,         Piece::Water,        Piece::NightShade,
                       Piece::SkySpirals,  Piece::Rod,          Piece::WaterSpirals,
                       Piece::Shadows,     Piece::Swimmers,     Piece::DropPad,
                       Piece::LeftButton,  Piece::RightButton,  Piece::FishingLine,
                       Piece::LeftWalkPad, Piece::RightWalkPad, Piece::Hearts,
                       Piece::HeaderTexts, Piece::Waves,        Piece::PauseButton,
                       Piece::HurtFlash,   Piece::Hook,         Piece::FadeCurtain},
  };
  return table;
}

// Entries follow the level numbers, so entry 3 is level3(). They point to the tables themselves,
// and nothing is copied.
const std::vector<const LevelSpec*>& levelTables() {
  static const std::vector<const LevelSpec*> tables{&level0(), &level1(), &level2(),
                                                    &level3(), &level4(), &level5()};
  return tables;
}

// Finds a slot by its category, not its position, so a level can edit one head of a copied table:
// in level1(), category 16 finds the fourth slot. The reference points into the table's vector and
// is lost if that vector is resized or replaced.
SwimmerSlot& slotOf(LevelSpec& table, unsigned category) {
  for (SwimmerSlot& s : table.swimmerSlots)
    if (s.category == category) return s;
  // A string literal is never null, so its negation is false and the assert stops with this text.
  assert(!"the table has a slot of that category");
  // With asserts compiled out, an unknown category yields the first slot; front() needs a table
  // with at least one.
  return table.swimmerSlots.front();
}

}  // namespace level
