// SPDX-License-Identifier: Zlib
#include "engine/manifest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace engine {

namespace {

// Matched exactly, case included; readAssetList() treats the first two as pictures, which need a
// drawn size and may list other rungs.
const char* const kTypes[] = {"image", "sheet", "sound", "font"};

// A column as a drawn size: a positive finite number, or 0.
double sizeOf(const std::string& column) {
  if (column.empty()) return 0;
  char* end = nullptr;
  const double v = std::strtod(column.c_str(), &end);
  // The whole column must be the number: "12px" stops strtod at the "p" and gives 0, as do "-3",
  // "inf" and a value too large for a double.
  return end && *end == '\0' && std::isfinite(v) && v > 0 ? v : 0;
}

// Eight hexadecimal digits as a checksum; false for anything else.
bool checksumOf(const std::string& column, std::uint32_t* crc) {
  // Eight digits of four bits fill the 32-bit value exactly, so the shifts below lose nothing.
  if (column.size() != 8) return false;
  std::uint32_t v = 0;
  for (char c : column) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return false;
    v = v << 4 | static_cast<std::uint32_t>(d);
  }
  *crc = v;
  return true;
}

// Empty columns are kept, so positions hold: "a\t\tb" gives "a", "" and "b", and a trailing tab
// adds one empty column.
std::vector<std::string> columnsOf(std::string_view line) {
  std::vector<std::string> cols;
  for (size_t b = 0;;) {
    const size_t e = line.find('\t', b);
    cols.emplace_back(line.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
    if (e == std::string_view::npos) break;
    b = e + 1;
  }
  return cols;
}

}  // namespace

// Stops at the first bad line and leaves the rows read before it in *rows, so use them only when
// the returned string is empty.
std::string readAssetList(std::string_view text, std::vector<AssetRow>* rows) {
  rows->clear();
  int number = 0;
  for (size_t at = 0; at < text.size();) {
    // Without a final newline the line runs to the end of the text, and `at` then lands past it,
    // which ends the loop.
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // Blank lines count too, so the number in a message is the line's place in the text.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (number == 1) {
      if (line != kAssetListHeader)
        return "is not an asset list (its first line is not \"file, type, width, height, "
               "crc32, crc32@1.5x, crc32@2x, crc32@3x\")";
      continue;
    }
    if (line.empty()) continue;
    std::vector<std::string> cols = columnsOf(line);
    const std::string where = "is not an asset list (line " + std::to_string(number);
    if (cols.size() > 8) return where + " has more than eight columns)";
    // Fills in columns left off the end as empty strings, so the indexing up to cols[7] below
    // stays in range.
    cols.resize(8);
    const bool control = std::any_of(cols[0].begin(), cols[0].end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    // The name must be a single path component, without a folder or control characters.
    if (cols[0].empty() || control || cols[0].find('/') != std::string::npos || cols[0] == "." ||
        cols[0] == "..")
      return where + " names no file)";
    if (std::find(std::begin(kTypes), std::end(kTypes), cols[1]) == std::end(kTypes))
      return where + " has the unknown type \"" + cols[1] + "\")";
    AssetRow r;
    r.file = cols[0];
    r.type = cols[1];
    r.width = sizeOf(cols[2]);
    r.height = sizeOf(cols[3]);
    const bool picture = r.type == "image" || r.type == "sheet";
    if (picture && (r.width == 0 || r.height == 0))
      return where + " gives no drawn size for \"" + r.file + "\")";
    if (!checksumOf(cols[4], &r.crc[0]))
      return where + " gives no checksum for \"" + r.file + "\")";
    for (size_t rung = 1; rung < kRungs; ++rung) {
      if (cols[4 + rung].empty()) continue;
      // A sound or font may list no rung at all: even a well-formed checksum there is refused.
      if (!picture || !checksumOf(cols[4 + rung], &r.crc[rung]))
        return where + " has a broken checksum for the " + std::string(kRungNames[rung]) +
               " file of \"" + r.file + "\")";
      r.listed[rung] = true;
    }
    rows->push_back(std::move(r));
  }
  // Reached by a text of no bytes and by one holding only the header.
  if (rows->empty()) return "is empty";
  return {};
}

}  // namespace engine
