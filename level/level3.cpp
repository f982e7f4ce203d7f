// SPDX-License-Identifier: Zlib
// Level 3, the player's own heads and the scare: its table, and the frame that the levels
// with the scare share (their texts, drawing order and raised pieces).
#include "level/levels.h"

namespace level {

// The texts form two rows of caption and number. The captions are centred on x = 100, while the
// numbers are anchored by their left edge at x = 200, so a score that grows from 90 to 1500
// extends to the right and leaves its caption in place. The tables that use the list take a copy,
// so changing one table's texts does not touch the others.
const std::vector<HeaderText>& storyHeaderTexts() {
  static const std::vector<HeaderText> texts{
      {.content = HeaderContent::Score,
       .name = "ScoreLabel",
       .x = 200,
       .y = 110,
       .anchorX = 0,
       .size = 80},
      {.content = HeaderContent::Caption,
       .name = "ScoreCaption",
       .caption = "score:",
       .x = 100,
       .y = 100,
       .anchorX = 0.5,
       .size = 80},
      {.content = HeaderContent::Target,
       .name = "TargetLabel",
       .x = 200,
       .y = 165,
       .anchorX = 0,
       .size = 70},
      {.content = HeaderContent::Caption,
       .name = "targetText",
       .caption = "target:",
       .x = 100,
       .y = 160,
       .anchorX = 0.5,
       .size = 70},
  };
  return texts;
}

// Returns a new list, bottom first, which the calling table then owns. The pieces in `aboveFlash`
// go between the hurt flash and the hook: an empty list gives 19 + 2 = 21 pieces, and one extra
// piece gives 22.
std::vector<Piece> scareDrawingOrder(const std::vector<Piece>& aboveFlash) {
  std::vector<Piece> order{
      Piece::Sky,          Piece::Water,       Piece::NightShade,  Piece::SkySpirals,
      Piece::WaterSpirals, Piece::Shadows,     Piece::Swimmers,    Piece::DropPad,
      Piece::LeftButton,   Piece::RightButton, Piece::LeftWalkPad, Piece::RightWalkPad,
      Piece::Hearts,       Piece::HeaderTexts, Piece::Rod,         Piece::FishingLine,
      Piece::Waves,        Piece::PauseButton, Piece::HurtFlash,
  };
  // The insertion keeps the caller's order, so the first piece passed in lies lowest of them.
  order.insert(order.end(), aboveFlash.begin(), aboveFlash.end());
  // Hook and FadeCurtain close the list whatever was passed in, which puts the curtain over
  // everything else. LevelScene::create() asserts that both a hook and a curtain have been made.
  order.push_back(Piece::Hook);
  order.push_back(Piece::FadeCurtain);
  return order;
}

// Each piece is moved to the top in turn, so the last one ends highest: the static lies over the
// face, both lie over the player and the hook, and the curtain covers all four. Reordering the
// list changes what hides what.
const std::vector<Piece>& scareRaised() {
  static const std::vector<Piece> raised{Piece::Hook, Piece::PlayerSprite, Piece::ScareFace,
                                         Piece::ScreenStatic, Piece::FadeCurtain};
  return raised;
}

// This table is written out and not copied from level0(), so a field left out takes LevelSpec's
// default and not level 0's value: `fastThreshold` stays unset here, and no crossing uses the fast
// ranges. With `bonusVoice` null, LevelScene::didShow() loads no bonus sound. The scare's bands
// include their ends: scores of 1500 and 1700 lie in the first band, 1800 lies in neither.
const LevelSpec& level3() {
  static const LevelSpec table{
      .number = 3,
      .targetScore = 3000,
      .music = "creepy.wav",
      .bonusVoice = nullptr,
      // The heads that swim to the right are mirrored, those that swim to the left not.
      .swimmerSlots =
          {
              {.category = 2,
               .kind = &kOwnHead,
               .mirrored = true,
               .tint = {0.9, 0.9, 0.9},
               .startX = -100,
               .exitX = 1500,
               .firstHeight = kLanesHigh},
              {.category = 4,
               .kind = &kOwnHead,
               .mirrored = true,
               .tint = {0.95, 0.95, 0.95},
               .startX = -100,
               .exitX = 1500},
              {.category = 8, .kind = &kOwnHead, .rotation = 1, .startX = 1500, .exitX = -100},
              {.category = 16,
               .kind = &kOwnHead,
               .tint = {0.9, 0.9, 0.9},
               .startX = 1500,
               .exitX = -100,
               .travel = {.lo = 3000, .hi = 5000},
               .firstHeight = kLanesLow,
               .respawnHeight = kLanesLow},
              {.category = 32,
               .kind = &kOwnHead,
               .mirrored = true,
               .startX = -100,
               .exitX = 1500,
               .travel = {.lo = 2000, .hi = 6000},
               .firstHeight = kLanesLow,
               .respawnHeight = kLanesLow},
              {.category = 64,
               .kind = &kEvilHead,
               .tint = {0.85, 0.85, 0.85},
               .startX = 1700,
               .exitX = -100,
               .travel = {.lo = 2000, .hi = 6000},
               .firstHeight = kLanesDeepHigh,
               .respawnHeight = kLanesDeep},
              {.category = 128,
               .kind = &kEvilHead,
               .mirrored = true,
               .tint = {0.98, 0.98, 0.98},
               .startX = -100,
               .exitX = 1700,
               .firstHeight = kLanesMid,
               .respawnHeight = kLanesMid},
          },
      .shadowSlots = level0().shadowSlots,
      .palette = {.sky = {1, 0.6, 0.6},
                  .water = {1, 0.5, 0.5},
                  .walkButtonsBlocked = {0.5, 0.4, 0.4},
                  .walkButtonsUnblocked = {1, 0.8, 0.8}},
      .skySpirals = level0().skySpirals,
      .headerTexts = storyHeaderTexts(),
      .drawingOrder = scareDrawingOrder(),
      .raisedEachTick = scareRaised(),
      .raisePeriodMs = 10,
      .features = {.scare = Scare{.bands = {{{.lo = 1500, .hi = 1700}, {.lo = 2000, .hi = 2200}}},
                                  .face = "evil pel.png",
                                  .sound = "scary.mp3",
                                  .ticksStart = ScareStart::Shown}},
  };
  return table;
}

}  // namespace level
