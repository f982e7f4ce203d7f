// SPDX-License-Identifier: Zlib
// What is wrong with a level's table, as plain sentences: the faults that would build a
// level that misbehaves (a category missing or twice, a swimmer left out of the drawing
// order, an empty range, a piece nobody makes, ...). A table without faults gives none.
#pragma once

#include <string>
#include <vector>

#include "level/level_table.h"

namespace level {

// The faults of `table`, checked on the smallest canvas (800 x 1200), where the ranges
// that follow the canvas height are shortest.
std::vector<std::string> tableFaults(const LevelSpec& table);

}  // namespace level
