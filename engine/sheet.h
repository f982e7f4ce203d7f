// SPDX-License-Identifier: Zlib
// Plain data of a packed sprite sheet: its frame table and its named sequences.
#pragma once

#include <string>
#include <vector>

namespace engine {

// One frame of a sheet: the trimmed rectangle on the sheet image (pixels of the plain
// file), the untrimmed source size and where the trimmed rectangle sits inside it.
struct SheetFrame {
  int x, y, width, height;
  int sourceWidth, sourceHeight;
  int offsetX, offsetY;
};

// A sheet's frame table (frames numbered from 1 in the order given) and image size.
struct SheetData {
  std::vector<SheetFrame> frames;
  int sheetWidth, sheetHeight;
};

// A named animation: sheet frame numbers shown in order, the time of one pass through
// all of them in ms (shared equally), and how many passes (0: for ever).
struct Sequence {
  std::string name;
  std::vector<int> frames;
  double time;
  int loopCount;
};

}  // namespace engine
