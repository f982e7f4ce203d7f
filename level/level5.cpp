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
  static const LevelSpec table = [] {
    LevelSpec t = level0();
    t.number = 5;
    t.targetScore = 1000;
    t.music = "lv5.wav";
    t.fastThreshold.reset();
    for (SwimmerSlot& s : t.swimmerSlots) s.image = kDino;
    setLeftEdge(t, -110);
    keepLateLanes(t);
    // Made at its exit: the first launch tick only puts it back at its start.
    slotOf(t, 16).madeAtX = -110;
    t.headerTexts = storyHeaderTexts();
    t.drawingOrder = scareDrawingOrder();
    t.raisedEachTick = scareRaised();
    t.features.scare = Scare{.bands = {{{.lo = 300, .hi = 500}, {.lo = 700, .hi = 900}}},
                             .face = "evil pel3.png",
                             .sound = "Delicious Flesh.wav",
                             .ticksStart = ScareStart::WillShow};
    return t;
  }();
  return table;
}

}  // namespace level
