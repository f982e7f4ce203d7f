// SPDX-License-Identifier: Zlib
// What most screens open with: a white curtain above everything, which lifts to show the
// screen.
#pragma once

#include "screens/layout.h"
#include "screens/story.h"

namespace screens {

// The ScreenCurtain: a white 3000 × 3000 rectangle at (cx + 30, cy), the last row of a
// screen's table, without a touch handler.
inline constexpr ScreenObject kCurtain = {.name = kScreenCurtain,
                                          .shape = Shape::Rect,
                                          .width = 3000,
                                          .height = 3000,
                                          .x = fromCentre(30),
                                          .y = fromCentre(0),
                                          .tint = {1, 1, 1}};

// The curtain's lift: 10 ms after the screen is made, its alpha to 0 over `ms`.
inline Cue curtainLifts(double ms) {
  return {
      .atMs = 10,
      .moves = {{.object = kScreenCurtain, .prop = engine::Prop::Alpha, .to = at(0), .ms = ms}}};
}

// The lift most screens use, over 2000 ms.
inline const Cue kCurtainLifts = curtainLifts(2000);

}  // namespace screens
