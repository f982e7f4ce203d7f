// SPDX-License-Identifier: Zlib
// The start-up check of the asset folder against its list (assets/manifest.tsv, read by
// engine/manifest.h): every file the game names is there, whole, of its listed size, with
// the header its type needs and the bytes its checksum gives. Also the readers of sound
// headers that the check and the mixer share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The start-up check of the asset folder `dir`: reads its manifest.tsv and returns one
// message per file the game could not use, empty when all is well. A listed file is named
// when it is missing, unreadable or empty, when its header is not what its type needs (a
// PNG whose signature, chunks or pixel size against the manifest's drawn size are wrong or
// cut short, a WAV that is not RIFF/WAVE with a format and data, a sound that begins as Ogg
// (whatever its name) without Vorbis in whole pages to its end, an MP3 without two MPEG
// audio frames in a row, a font without a whole TrueType table directory), or when its
// bytes do not match the list's checksum. The variants present ("@1.5x", "@2x", "@3x") are
// checked as their plain picture is, against the list's checksum where it gives one; a
// variant may be missing (a smaller one is drawn). A file that is not a regular file (a
// FIFO, a device) or not of the size the list gives is named before it is read, and from
// then on is not opened (files::expectSizes()). A manifest that is missing, unreadable, not
// a regular file, empty or not an asset list gives that one message. The files are read on
// a few threads at once, fewer when no more can be made; throws std::bad_alloc when memory
// runs out.
std::vector<std::string> checkAssets(const std::string& dir);

// The first `most` of the problems, and a last line "and 1234 more" for the rest.
std::vector<std::string> firstProblems(const std::vector<std::string>& problems, size_t most = 20);

// The sound format of a WAV file, as its format chunk gives it.
struct WavFormat {
  unsigned tag = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  // Where its sound data begins in the file, and its bytes.
  std::uint64_t dataAt = 0, dataBytes = 0;
};

// Reads n bytes of a file from an offset into *out; false when the file ends before.
using ReadAt = std::function<bool(std::uint64_t at, size_t n, std::string* out)>;

// Walks the chunks of a WAV file of `size` bytes through `read`: empty when it is RIFF/WAVE
// with a format chunk the mixer reads and whole sound data after it, with *format set from
// that chunk and the data's place; otherwise why it is not (the start-up check's message).
std::string readWav(const ReadAt& read, std::uint64_t size, WavFormat* format);

// The format of the WAV file at path, read through the asset folder's file interface (its
// header and chunk headers only); false when it is not a whole WAV as readWav() tells.
bool wavFormat(const std::string& path, WavFormat* format);

}  // namespace engine
