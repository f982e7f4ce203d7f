// SPDX-License-Identifier: Zlib
// The heads that swim in the levels, and each level's table.
#pragma once

#include <vector>

#include "level/level_table.h"

namespace level {

// The heads of the endless level and of most story levels.
inline constexpr SwimmerKind kHead1{
    .name = "Head1", .caught = {"head1.png", 178, 196}, .multiplier = 1.0};
inline constexpr SwimmerKind kHead2{
    .name = "Head2", .caught = {"head2.png", 192.8, 226}, .multiplier = 1.1};
inline constexpr SwimmerKind kHead3{
    .name = "Head3", .caught = {"head3.png", 178, 240.8}, .multiplier = 1.2};
inline constexpr SwimmerKind kDodoHead{.name = "DodoHead",
                                       .caught = {"dodo blorf.png", 180, 224.4},
                                       .multiplier = 2.0,
                                       .bonusVoice = true};
inline constexpr SwimmerKind kDeadlyHead{
    .name = "DeadlyHead", .caught = {"deadly head.png", 178, 196}, .harmful = true};
// The laughing head of the rainy night, worth a dodo's points and voice.
inline constexpr SwimmerKind kJajaHead{.name = "JajaHead",
                                       .caught = {"jaja.png", 589.0 / 3, 643.0 / 3},
                                       .multiplier = 2.0,
                                       .bonusVoice = true};
// The giant harmful head, about five times a head's size (level/mega_head.h).
inline constexpr SwimmerKind kMegaHead{
    .name = "MegaHead", .caught = {"mega deadly head.png", 913.9, 993.2}, .harmful = true};

// The player's own head, and its evil likeness that costs a heart.
inline constexpr SwimmerKind kOwnHead{
    .name = "OwnHead", .caught = {"pel head.png", 611.0 / 3, 212}, .multiplier = 1.2};
inline constexpr SwimmerKind kEvilHead{
    .name = "EvilHead", .caught = {"evil pel head.png", 611.0 / 3, 212}, .harmful = true};

// The lanes of the late levels: just above the walk buttons (the dodo slots), and from 900
// or 600 down (the harmful slots).
inline constexpr HeightRange kLanesLow{.lo = aboveBottom(300), .hi = aboveBottom(250)};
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
