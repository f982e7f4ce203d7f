// SPDX-License-Identifier: Zlib
// Level 3, the player's own heads and the scare: level 0's slots carrying the player's own
// heads and their evil likeness, and the frame that the levels with the scare share (their
// texts, lanes, drawing order and raised pieces).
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

void keepLateLanes(LevelSpec& table) {
  for (unsigned dodo : {16u, 32u}) {
    slotOf(table, dodo).firstHeight = kLanesLow;
    slotOf(table, dodo).respawnHeight = kLanesLow;
  }
  SwimmerSlot& deep = slotOf(table, 64);
  deep.travel = {.lo = 2000, .hi = 6000};
  deep.firstHeight = kLanesDeepHigh;
  deep.respawnHeight = kLanesDeep;
  slotOf(table, 128).firstHeight = kLanesMid;
  slotOf(table, 128).respawnHeight = kLanesMid;
}

void setLeftEdge(LevelSpec& table, double x) {
  const double level0Left = -95;
  for (SwimmerSlot& s : table.swimmerSlots) {
    if (s.startX == level0Left) s.startX = x;
    if (s.exitX == level0Left) s.exitX = x;
  }
}

const LevelSpec& level3() {
  static const LevelSpec table = [] {
    LevelSpec t = level0();
    t.number = 3;
    t.targetScore = 3000;
    t.music = "creepy.wav";
    t.bonusVoice = nullptr;
    t.fastThreshold.reset();
    // Level 0's slots carry the player's own heads, the harmful ones its evil likeness.
    for (SwimmerSlot& s : t.swimmerSlots) s.kind = s.kind->harmful ? &kEvilHead : &kOwnHead;
    // The heads that swim to the right are mirrored, those that swim to the left not: the
    // other way round from level 0.
    for (SwimmerSlot& s : t.swimmerSlots) s.mirrored = s.startX < s.exitX;
    setLeftEdge(t, -100);
    keepLateLanes(t);
    t.palette = {.sky = {1, 0.6, 0.6},
                 .water = {1, 0.5, 0.5},
                 .walkButtonsBlocked = {0.5, 0.4, 0.4},
                 .walkButtonsUnblocked = {1, 0.8, 0.8}};
    t.headerTexts = storyHeaderTexts();
    t.drawingOrder = scareDrawingOrder();
    t.raisedEachTick = scareRaised();
    t.raisePeriodMs = 10;
    t.features.scare = Scare{.bands = {{{.lo = 1500, .hi = 1700}, {.lo = 2000, .hi = 2200}}},
                             .face = "evil pel.png",
                             .sound = "scary.mp3",
                             .ticksStart = ScareStart::Shown};
    return t;
  }();
  return table;
}

}  // namespace level
