// SPDX-License-Identifier: Zlib
// Asset lists for the tests' own asset folders: the rows given, each with the checksums
// of the files the folder holds for it, as the asset script writes them.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/checksum.h"
#include "engine/manifest.h"

namespace assetlist {

// The file's length in bytes in decimal digits; "0" when it is not there.
inline std::string sizeOf(const std::filesystem::path& file) {
  std::error_code ec;
  const auto bytes =
      std::filesystem::is_regular_file(file, ec) ? std::filesystem::file_size(file, ec) : 0;
  return std::to_string(ec ? 0 : bytes);
}

// The file's bytes; empty when it cannot be read.
inline std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The CRC-32 of the file in eight hex digits; "00000000" when it is not there.
inline std::string sumOf(const std::filesystem::path& file) {
  if (!std::filesystem::is_regular_file(file)) return "00000000";
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  char text[9];
  std::snprintf(text, sizeof text, "%08x", in ? engine::crc32(bytes) : 0u);
  return text;
}

// The asset list of `dir` with the rows given ("hook.png\timage\t80\t100"): each with the
// checksum and size of its file, and a picture with those of its files at the other rungs
// there.
inline std::string of(const std::filesystem::path& dir, const std::vector<std::string>& rows) {
  std::string list = std::string(engine::kAssetListHeader) + "\n";
  for (const std::string& row : rows) {
    const std::string file = row.substr(0, row.find('\t'));
    const bool picture =
        row.find("\timage\t") != std::string::npos || row.find("\tsheet\t") != std::string::npos;
    list += row + "\t" + sumOf(dir / file);
    std::string sizes = "\t";  // appended apart, as below
    sizes += sizeOf(dir / file);
    for (const double rung : {1.5, 2.0, 3.0}) {
      const std::filesystem::path variant = dir / engine::variantName(file, rung);
      list += '\t';  // appended apart: GCC 12 sees a false overlap in "\t" + string
      sizes += '\t';
      if (picture && std::filesystem::exists(variant)) {
        list += sumOf(variant);
        sizes += sizeOf(variant);
      }
    }
    list += sizes;
    list += "\n";
  }
  return list;
}

}  // namespace assetlist
