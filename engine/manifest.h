// SPDX-License-Identifier: Zlib
// The asset list (assets/manifest.tsv): one line a file the game names, tab-separated.
//
//   file  type  width  height  crc32  crc32@1.5x  crc32@2x  crc32@3x
//   size  size@1.5x  size@2x  size@3x          (on the same line)
//
// The first line is that header. `type` is image, sheet, sound or font; a picture (image
// or sheet) gives its drawn size in canvas units, the others leave width and height
// empty. `crc32` is the file's CRC-32 in eight hexadecimal digits; a picture whose file at
// another rung of the ladder ("@1.5x", "@2x", "@3x") is made gives that file's in the
// rung's column, which is otherwise empty; a package may still leave such a file out.
// `size` is the file's length in bytes, in decimal digits, and each rung whose checksum is
// given gives its file's length in its own size column (the last empty ones may be left
// off). No file is listed twice. Empty lines are skipped, and a line may end in "\r\n".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The header line of the asset list.
inline constexpr std::string_view kAssetListHeader =
    "file\ttype\twidth\theight\tcrc32\tcrc32@1.5x\tcrc32@2x\tcrc32@3x\tsize\tsize@1.5x\tsize@"
    "2x\tsize@"
    "3x";

// The number of checksum columns: one for each rung of the ladder.
inline constexpr std::size_t kRungs = 4;
// The checksum columns' names after "crc32": the rungs of the ladder, the plain file first.
inline constexpr std::string_view kRungNames[kRungs] = {"", "@1.5x", "@2x", "@3x"};

// One line of the asset list.
struct AssetRow {
  std::string file, type;
  double width = 0, height = 0;  // the drawn size of a picture, canvas units
  // The checksums of the plain file and of its files at the other rungs, in the order of
  // kRungNames; a rung's is listed only when `listed` says so.
  std::uint32_t crc[kRungs] = {0, 0, 0, 0};
  bool listed[kRungs] = {true, false, false, false};
  // The lengths in bytes of the same files, where listed.
  std::uint64_t bytes[kRungs] = {0, 0, 0, 0};
};

// Reads the asset list's text into *rows, in time linear in its length. Returns why it is
// not a whole asset list (for example "is not an asset list (line 3 has the unknown type
// \"gif\")", "is not an asset list (line 9 lists \"hook.png\" again, first listed on line
// 4)", or "is empty"), or an empty string when it is.
std::string readAssetList(std::string_view text, std::vector<AssetRow>* rows);

}  // namespace engine
