// SPDX-License-Identifier: Zlib
// The game's asset folder: where it is, which picture variant to draw, fonts, and the
// start-up check against the manifest of every file the game names.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/picture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The asset folder beside the executable: the first of "assets", "../assets" and
// "../share/pellwig/assets" of the executable's folder that holds the asset list
// (manifest.tsv, readable or not), never found from the working directory. Empty when none does,
// with every place looked in added to *looked (when given).
std::string findAssetDir(std::vector<std::string>* looked = nullptr);

// The variant to draw at a density of pixelsPerUnit device pixels per canvas unit: 3
// from 1.3 on, 2 from 0.9 on, otherwise 1 (the plain file).
int variantFor(double pixelsPerUnit);

// The densities the asset script makes each picture at, in pixels of its plain file,
// smallest first (the sprite sheets are made at the whole ones only).
constexpr double kLadder[] = {1, 1.5, 2, 3};

// A picture drawn larger than kLargeSide units on a side has its plain file made at
// kLargeScale of its drawn size (its other rungs at that times theirs), so that its largest
// file suits the sharpest screens without being far larger than they need.
constexpr double kLargeSide = 1100, kLargeScale = 0.75;

// "hook.png" with variant 2 gives "hook@2x.png", with 1.5 "hook@1.5x.png"; variant 1 gives
// the name itself.
std::string variantName(const std::string& file, double variant);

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

// The first `most` of the problems, and a last line "and 1234 more" for the rest.
std::vector<std::string> firstProblems(const std::vector<std::string>& problems, size_t most = 20);

class Assets {
 public:
  // The first one made also sets the process's allocator to hand every block of 256 KB or
  // more (decoded pictures and sounds, textures) back to the system when it is freed.
  explicit Assets(std::string dir);
  ~Assets();
  Assets(const Assets&) = delete;
  Assets& operator=(const Assets&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& file) const { return dir_ + "/" + file; }
  bool exists(const std::string& file) const;
  // The file to draw for `file` at the density: its variant, else a smaller variant,
  // else the plain file. Looked up once per file and variant.
  std::string resolve(const std::string& file, double pixelsPerUnit);
  // The file to draw for `file` where objects cover at most needW x needH device pixels of
  // it: the smallest rung of kLadder present whose pixels cover that, else the largest
  // present, else the plain file; a rung present whose header gives no size is chosen as it
  // is met (drawing it then names the fault). Sizes are read from the headers, once each.
  std::string fit(const std::string& file, double needW, double needH);
  // As fit(), for a picture drawn at `density` device pixels for each pixel of its plain
  // file (a sprite sheet, whose frames are cut by the plain file's pixels); the plain file
  // when it has no readable size.
  std::string fitDensity(const std::string& file, double density);
  // A font at a whole point size, opened once; null (with lastError, and brokenFile() set)
  // when it fails.
  TTF_Font* font(const std::string& file, int pointSize);
  // Width and height of a line of text in canvas units (the font size in units).
  void measure(const std::string& fontFile, double size, const std::string& text, double* w,
               double* h);
  // The start-up check: reads manifest.tsv and returns one message per file the game
  // could not use, empty when all is well. A listed file is named when it is missing,
  // unreadable or empty, when its header is not what its type needs (a PNG whose
  // signature, chunks or pixel size against the manifest's drawn size are wrong or cut
  // short, a WAV that is not RIFF/WAVE with a format and data, a sound that begins as Ogg
  // (whatever its name) without Vorbis in whole pages to its end, an MP3 without two MPEG
  // audio frames in a row, a font without a whole TrueType table directory), or when its
  // bytes do not match the list's checksum. The variants present ("@1.5x", "@2x", "@3x")
  // are checked as their plain picture is, against the list's checksum where it gives one;
  // a variant may be missing (a smaller one is drawn). A file that is not a regular file
  // (a FIFO, a device) or not of the size the list gives is named before it is read, and
  // from then on is not opened (files::expectSizes()). A manifest that is missing,
  // unreadable, not a regular file, empty or not an asset list gives that one message.
  // The files are read on a few threads at once, fewer when no more can be made; throws
  // std::bad_alloc when memory runs out.
  std::vector<std::string> checkManifest() const;
  // Notes that a file could not be decoded when the game came to use it (the message
  // names it); the first one noted is kept. Safe from any thread.
  void broken(const std::string& message);
  // The first file noted as broken, empty while none is: the game cannot go on without it.
  std::string brokenFile() const;
  const std::string& lastError() const { return error_; }

  // The pictures that the scene expected next names, with what it needs of each in canvas
  // units, as the game's flow expects it while the present screen plays: the renderer decodes
  // them ahead. Each call replaces the last; an empty one expects nothing.
  void expect(std::map<std::string, PictureNeed> pictures) {
    expected_ = std::move(pictures);
    ++expectations_;
  }
  const std::map<std::string, PictureNeed>& expected() const { return expected_; }
  // The calls of expect() so far.
  std::uint64_t expectedCount() const { return expectations_; }

  // The folder has gained files since it was looked at (the browser's page brings them in
  // parts): the sizes and variants looked up are looked up again, missing ones among them,
  // and the pictures expected next are decoded ahead anew.
  void arrived() {
    resolved_.clear();
    sizes_.clear();
    ++expectations_;
  }

  // The picture's pixel size as its header gives it, read once: 0 x 0 when it is missing,
  // a width of -1 when it is there but gives none.
  std::pair<int, int> pictureSize(const std::string& file);

 private:
  std::string dir_;
  std::map<std::pair<std::string, int>, std::string> resolved_;
  // Each picture's pixel size as pictureSize() gives it.
  std::map<std::string, std::pair<int, int>> sizes_;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::string error_;
  mutable std::mutex brokenMutex_;
  std::string broken_;
  std::map<std::string, PictureNeed> expected_;
  std::uint64_t expectations_ = 0;
};

}  // namespace engine
