// SPDX-License-Identifier: Zlib
// The asset list (assets/manifest.tsv): one line a file the game names, tab-separated.
//
//   file  type  width  height  crc32  crc32@2x  crc32@3x
//
// The first line is that header. `type` is image, sheet, sound or font; a picture (image
// or sheet) gives its drawn size in canvas units, the others leave width and height
// empty. `crc32` is the file's CRC-32 in eight hexadecimal digits; a picture whose "@2x"
// or "@3x" file is shipped gives that file's in the last two columns, which are otherwise
// empty or left off. Empty lines are skipped, and a line may end in "\r\n".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The header line of the asset list.
inline constexpr std::string_view kAssetListHeader =
    "file\ttype\twidth\theight\tcrc32\tcrc32@2x\tcrc32@3x";

// One line of the asset list.
struct AssetRow {
  std::string file, type;
  double width = 0, height = 0;  // the drawn size of a picture, canvas units
  // The checksums of the plain file and of its "@2x" and "@3x" files, by variant - 1; a
  // variant's is listed only when `listed` says so.
  std::uint32_t crc[3] = {0, 0, 0};
  bool listed[3] = {true, false, false};
};

// Reads the asset list's text into *rows. Returns why it is not a whole asset list (for
// example "is not an asset list (line 3 has the unknown type \"gif\")", or "is empty"),
// or an empty string when it is.
std::string readAssetList(std::string_view text, std::vector<AssetRow>* rows);

}  // namespace engine
