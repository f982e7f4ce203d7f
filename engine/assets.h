// SPDX-License-Identifier: Zlib
// The game's asset folder: where it is, which picture variant to draw, and fonts. The
// start-up check of the files against the asset list is engine/asset_check.h.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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
  // Notes that a file could not be decoded when the game came to use it (the message
  // names it); the first one noted is kept. Safe from any thread.
  void broken(const std::string& message);
  // The first file noted as broken, empty while none is: the game cannot go on without it.
  std::string brokenFile() const;
  const std::string& lastError() const { return error_; }

  // The folder has gained files since it was looked at (the browser's page brings them in
  // parts): the sizes and variants looked up are looked up again, missing ones among them
  // (and the picture store decodes the pictures expected next ahead anew).
  void arrived() {
    resolved_.clear();
    sizes_.clear();
    ++arrivals_;
  }
  // The calls of arrived() so far.
  std::uint64_t arrivals() const { return arrivals_; }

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
  std::uint64_t arrivals_ = 0;
};

}  // namespace engine
