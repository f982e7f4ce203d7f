// SPDX-License-Identifier: Zlib
#include "engine/manifest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <unordered_map>

namespace engine {

namespace {

// Turns the asset list's text into rows in one pass, stopping at the first line that breaks a
// rule. Each line is cut at its tabs, padded to the full width, and its columns are then parsed by
// small helpers that accept a column whole or not at all. Messages are worded to follow the list's
// name, and an empty string means success. On failure the rows read before the bad line stay in
// the output, so the result must be checked before they are used.
const char* const kTypes[] = {"image", "sheet", "sound", "font"};

// A column as a drawn size: a positive finite number, or 0.
double sizeOf(const std::string& column) {
  // Zero doubles as "no size", so an absent column and a malformed one look alike to the caller.
  if (column.empty()) return 0;
  char* end = nullptr;
  const double v = std::strtod(column.c_str(), &end);
  // Requiring the end of the string turns away "12px", which strtod alone would read as 12.
  return end && *end == '\0' && std::isfinite(v) && v > 0 ? v : 0;
}

// Eight hexadecimal digits as a checksum; false for anything else.
bool checksumOf(const std::string& column, std::uint32_t* crc) {
  if (column.size() != 8) return false;
  std::uint32_t v = 0;
  for (char c : column) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return false;
    // Each digit moves the earlier ones up four bits: "0000001f" goes from 0x1 to 0x1f. Eight
    // digits fill the 32 bits exactly.
    v = v << 4 | static_cast<std::uint32_t>(d);
  }
  *crc = v;
  return true;
}

// Decimal digits alone as a length in bytes, up to a petabyte; false for anything else.
bool bytesOf(const std::string& column, std::uint64_t* bytes) {
  // Fifteen digits stay below 10^15, so the sum below cannot overflow 64 bits.
  if (column.empty() || column.size() > 15) return false;
  std::uint64_t v = 0;
  for (char c : column) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  *bytes = v;
  return true;
}

std::vector<std::string> columnsOf(std::string_view line) {
  std::vector<std::string> cols;
  for (size_t b = 0;;) {
    const size_t e = line.find('\t', b);
    // Empty columns are kept, so positions hold: "a\t\tb" gives three, and a trailing tab adds an
    // empty last one.
    cols.emplace_back(line.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
    if (e == std::string_view::npos) break;
    b = e + 1;
  }
  return cols;
}

}  // namespace

std::string readAssetList(std::string_view text, std::vector<AssetRow>* rows) {
  rows->clear();
  // The line each file was first listed on.
  std::unordered_map<std::string, int> firstLine;
  int number = 0;
  for (size_t at = 0; at < text.size();) {
    // Without a final newline, find gives npos and min cuts the line at the text's end.
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (number == 1) {
      if (line != kAssetListHeader)
        return "is not an asset list (its first line is not \"file, type, width, height, "
               "crc32, crc32@1.5x, crc32@2x, crc32@3x, size, size@1.5x, size@2x, size@3x\")";
      continue;
    }
    if (line.empty()) continue;
    std::vector<std::string> cols = columnsOf(line);
    const std::string where = "is not an asset list (line " + std::to_string(number);
    if (cols.size() > 4 + 2 * kRungs) return where + " has more than twelve columns)";
    // Left-off columns become empty strings, so every index below is in range.
    cols.resize(4 + 2 * kRungs);
    // The cast keeps bytes of 0x80 and above, as in UTF-8 names, from counting as negative where
    // char is signed.
    const bool control = std::any_of(cols[0].begin(), cols[0].end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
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
    if (!bytesOf(cols[4 + kRungs], &r.bytes[0]))
      return where + " gives no size for \"" + r.file + "\")";
    for (size_t rung = 1; rung < kRungs; ++rung) {
      // For rung 2 ("@2x") the checksum is column 6 and the size column 10.
      const std::string& size = cols[4 + kRungs + rung];
      if (cols[4 + rung].empty()) {
        if (!size.empty())
          return where + " gives a size but no checksum for the " + std::string(kRungNames[rung]) +
                 " file of \"" + r.file + "\")";
        continue;
      }
      if (!picture || !checksumOf(cols[4 + rung], &r.crc[rung]))
        return where + " has a broken checksum for the " + std::string(kRungNames[rung]) +
               " file of \"" + r.file + "\")";
      if (!bytesOf(size, &r.bytes[rung]))
        return where + " gives no size for the " + std::string(kRungNames[rung]) + " file of \"" +
               r.file + "\")";
      r.listed[rung] = true;
    }
    // A repeated name leaves the stored number untouched, so the message can cite the first
    // listing.
    const auto [first, fresh] = firstLine.try_emplace(r.file, number);
    if (!fresh)
      return where + " lists \"" + r.file + "\" again, first listed on line " +
             std::to_string(first->second) + ")";
    rows->push_back(std::move(r));
  }
  if (rows->empty()) return "is empty";
  return {};
}

}  // namespace engine
