// SPDX-License-Identifier: Zlib
#include "sprites/sheets.h"

namespace sprites {

// Holds the frame rectangles and animation sequences of two sprite sheets as constant tables. Each
// function builds its table on the first call and hands out a reference to that same object from
// then on, so callers may keep it. The sequences pick frames by their position in the matching
// sheet's table, so the two must change together.
const engine::SheetData& Pellwig_Data() {
  // x, y, width, height on the sheet; source size; offset inside the source frame.
  static const engine::SheetData data{{
                                          {225, 1, 211, 449, 512, 650, 191, 40},
                                          {1, 447, 190, 449, 512, 650, 191, 40},
                                          {1, 1, 224, 446, 512, 650, 156, 40},
                                          {191, 451, 173, 449, 512, 650, 191, 40},
                                      },
                                      437,
                                      900};
  return data;
}

const std::vector<engine::Sequence>& Pellwig_SheetAnimations() {
  // Frame numbers count from 1: 4 is the last row of Pellwig_Data. Backing reuses the walking
  // frames in reverse order.
  static const std::vector<engine::Sequence> sequences{
      {"Pellwig Backing", {3, 2, 1}, 500.000015, 0},
      {"Pellwig Walking", {1, 2, 3}, 500.000015, 0},
      {"Pellwig Standing", {4}, 1000.000015, 0},
  };
  return sequences;
}

const engine::SheetData& Static_UntitledSheet() {
  // Source size equals frame size and the offsets are zero, as nothing was trimmed. Columns start
  // at 1 and 113, leaving two pixels between frames: 1 + 110 = 111.
  static const engine::SheetData data{{
                                          {1, 1, 110, 195, 110, 195, 0, 0},
                                          {113, 1, 110, 195, 110, 195, 0, 0},
                                          {1, 198, 110, 195, 110, 195, 0, 0},
                                          {113, 198, 110, 195, 110, 195, 0, 0},
                                      },
                                      224,
                                      394};
  return data;
}

const std::vector<engine::Sequence>& Static_SheetAnimations() {
  static const std::vector<engine::Sequence> sequences{
      {"static", {1, 2, 3, 4}, 250.000022, 0},
  };
  return sequences;
}

}  // namespace sprites
