// SPDX-License-Identifier: Zlib
// The checksum the asset list carries for each file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// The CRC-32 of the bytes (the polynomial of zip, PNG and zlib's crc32(), so any language's
// standard library gives the same number), continued from `crc` when a file is summed in
// pieces: crc32(b, crc32(a)) is crc32 of a then b.
std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace engine
