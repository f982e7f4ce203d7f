// SPDX-License-Identifier: Zlib
// Level 4, limited hooks: its table. Level 0's heads in a dark red light, but for the
// evil head in one harmful slot; 20 hooks, and the scare.
#include "level/levels.h"

namespace level {

const LevelSpec& level4() {
  static const LevelSpec table = [] {
    LevelSpec t = level0();
    t.number = 4;
    t.targetScore = 1600;
    t.music = "lv2.wav";
    t.fastThreshold.reset();
    // Each head in the dark red light: level 0's tint with less green and blue.
    const struct {
      unsigned category;
      engine::Color tint;
    } kRedLight[] = {
        {2, {0.9, 0.7, 0.7}},      {4, {0.95, 0.75, 0.75}}, {8, {1, 0.8, 0.8}},
        {16, {0.9, 0.7, 0.7}},     {32, {1, 0.8, 0.8}},     {64, {0.85, 0.65, 0.65}},
        {128, {0.98, 0.78, 0.78}},
    };
    for (const auto& [category, tint] : kRedLight) slotOf(t, category).tint = tint;
    keepLateLanes(t);
    slotOf(t, 128).kind = &kEvilHead;
    slotOf(t, 128).mirrored = true;
    // Level 0's first four silhouettes; its faintest is not made.
    t.shadowSlots.pop_back();
    t.palette = {.sky = {0.8, 0.5, 0.5},
                 .water = {0.6, 0.3, 0.3},
                 .caught = {1, 0.8, 0.8},
                 .hearts = {0.3, 0.3, 0.3},
                 .pauseButton = {0.3, 0.3, 0.3},
                 .walkButtonsBlocked = {0.5, 0.3, 0.3},
                 .walkButtonsUnblocked = {1, 0.7, 0.7},
                 .texts = {0.1, 0.1, 0.11}};
    t.headerTexts = storyHeaderTexts();
    t.drawingOrder = scareDrawingOrder({Piece::HooksLeftCaption});
    t.raisedEachTick = scareRaised();
    t.features.hookLimit = HookLimit{.hooks = 20};
    t.features.scare = Scare{.bands = {{{.lo = 500, .hi = 700}, {.lo = 1300, .hi = 1500}}},
                             .face = "evil pel2.png",
                             .sound = "Save Me.wav",
                             .ticksStart = ScareStart::WillShow};
    return t;
  }();
  return table;
}

}  // namespace level
