// SPDX-License-Identifier: Zlib
// The lanes of the levels, and each level's table.
#pragma once

#include <vector>

#include "level/level_table.h"

namespace level {

// The heads of the catalogue that the levels swim.
using kit::kDeadlyHead, kit::kDodoHead, kit::kEvilHead, kit::kHead1, kit::kHead2, kit::kHead3,
    kit::kJajaHead, kit::kMegaHead, kit::kOwnHead;

// The lanes of the late levels: just above the walk buttons (the dodo slots), and from 900
// or 600 down (the harmful slots). The dodos' lane rises to stay within the hook's reach on
// a canvas taller than about 1550: level 4's target needs them.
inline constexpr HeightRange kLanesLow{
    .lo = aboveBottom(300), .hi = aboveBottom(250), .deepest = kDeepestCatch};
inline constexpr HeightRange kLanesDeep{.lo = top(900), .hi = aboveBottom(250)};
inline constexpr HeightRange kLanesDeepHigh{.lo = top(900), .hi = aboveBottom(270)};
inline constexpr HeightRange kLanesMid{.lo = top(600), .hi = aboveBottom(250)};

// Level 0, "game scene": endless, faster past a score of 5000.
const LevelSpec& level0();
// Level 1, "game scene1": the rainy night, with rain, lightning and laughing heads; 1500.
const LevelSpec& level1();
// Level 2, "game scene2": the giant harmful head among level 0's heads; 3000.
const LevelSpec& level2();
// Level 3, "game scene3": the player's own and evil heads, and the scare.
const LevelSpec& level3();
// Level 4, "game scene4": 20 hooks, and the scare.
const LevelSpec& level4();
// Level 5, "game scene5": every head disguised as a dinosaur, and the scare.
const LevelSpec& level5();

// The lanes of the late levels, set in `table` (a copy of level 0's): the dodos (16, 32)
// just above the walk buttons, the harmful slots deeper, from 900 (64, which also crosses in
// 2 to 6 s) and from 600 (128).
void keepLateLanes(LevelSpec& table);
// Moves level 0's left edge (-95), where its slots start or end, to `x` in `table`.
void setLeftEdge(LevelSpec& table, double x);
// The score and target texts of the story levels, each caption beside its number.
const std::vector<HeaderText>& storyHeaderTexts();
// The drawing order of the levels with the scare: the texts below the rod and line, and
// `aboveFlash` (the level's own pieces) right above the HurtFlash, under the Hook and the
// curtain.
std::vector<Piece> scareDrawingOrder(const std::vector<Piece>& aboveFlash = {});
// What the re-insertion tick of a level with the scare raises, in order: the player above
// the end of the line, the face and the static above them, the curtain above all.
const std::vector<Piece>& scareRaised();

// Every level the game registers, by number. A level is written as a variation of
// another: a copy of its table that changes what the level changes, for instance
//   LevelSpec t = level0();
//   t.number = 4;
//   t.targetScore = 1600;
//   t.features.hookLimit = HookLimit{.hooks = 20};
//   slotOf(t, 64).travel = {.lo = 2000, .hi = 6000};
const std::vector<const LevelSpec*>& levelTables();

// The slot of `category` in `table`, so that a level can be written as a variation of
// another; asserts that the table has it.
SwimmerSlot& slotOf(LevelSpec& table, unsigned category);

}  // namespace level
