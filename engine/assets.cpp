// SPDX-License-Identifier: Zlib
#include "engine/assets.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "engine/files.h"
#include "engine/memory.h"

namespace engine {

std::string findAssetDir(std::vector<std::string>* looked) {
  return files::findAssetDir(looked);
}

int variantFor(double ppu) {
  if (ppu >= 1.3) return 3;
  if (ppu >= 0.9) return 2;
  return 1;
}

std::string variantName(const std::string& file, double variant) {
  if (variant <= 1) return file;
  // Built by appending in place: GCC 12 mistakes `"@" + std::to_string(...)` for an
  // overlapping copy at -O3 and warns.
  const size_t dot = file.rfind('.');
  std::string name = file.substr(0, dot);
  name += '@';
  const double whole = std::floor(variant);
  name += std::to_string(static_cast<int>(whole));
  // Tenths are enough for every rung of the ladder.
  if (variant != whole) {
    name += '.';
    name += std::to_string(static_cast<int>(std::lround((variant - whole) * 10)));
  }
  name += 'x';
  if (dot != std::string::npos) name += file.substr(dot);
  return name;
}

Assets::Assets(std::string dir) : dir_(std::move(dir)) {
  memory::setUp();
  if (!TTF_WasInit()) TTF_Init();
}

Assets::~Assets() {
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
}

bool Assets::exists(const std::string& file) const {
  return files::exists(path(file));
}

std::string Assets::resolve(const std::string& file, double ppu) {
  const int want = variantFor(ppu);
  auto key = std::make_pair(file, want);
  auto it = resolved_.find(key);
  if (it != resolved_.end()) return it->second;
  std::string chosen = file;
  for (int v = want; v > 1; --v) {
    if (exists(variantName(file, v))) {
      chosen = variantName(file, v);
      break;
    }
  }
  resolved_[key] = chosen;
  return chosen;
}

TTF_Font* Assets::font(const std::string& file, int pt) {
  pt = std::max(1, pt);
  auto key = std::make_pair(file, pt);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  SDL_RWops* rw = files::open(path(file));
  TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, pt) : nullptr;
  std::string why = f ? "" : rw ? TTF_GetError() : "it cannot be read";
  // A font whose tables are garbled behind a whole table directory opens, but measures
  // and draws nothing: it is taken as one that does not open.
  int w = 0, h = 0;
  if (f && (TTF_SizeUTF8(f, "0", &w, &h) != 0 || w <= 0)) {
    why = "its glyphs cannot be read";
    TTF_CloseFont(f);
    f = nullptr;
  }
  if (!f) {
    error_ = "cannot open font \"" + file + "\": " + why;
    broken(error_);
  }
  fonts_[key] = f;
  return f;
}

void Assets::measure(const std::string& fontFile, double size, const std::string& text, double* w,
                     double* h) {
  const int pt = static_cast<int>(std::lround(size));
  TTF_Font* f = font(fontFile, pt);
  int tw = 0, th = 0;
  if (f && !text.empty() && TTF_SizeUTF8(f, text.c_str(), &tw, &th) == 0) {
    *w = tw * size / pt;
    *h = th * size / pt;
    return;
  }
  *w = 0;
  *h = f ? TTF_FontHeight(f) * size / pt : size * 1.2;
}

namespace {

std::uint32_t be32(const std::string& s, size_t at) {
  return std::uint32_t(std::uint8_t(s[at])) << 24 | std::uint32_t(std::uint8_t(s[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(s[at + 2])) << 8 | std::uint32_t(std::uint8_t(s[at + 3]));
}

}  // namespace

void Assets::broken(const std::string& message) {
  std::lock_guard<std::mutex> lock(brokenMutex_);
  if (broken_.empty()) broken_ = message;
}

std::string Assets::brokenFile() const {
  std::lock_guard<std::mutex> lock(brokenMutex_);
  return broken_;
}

std::pair<int, int> Assets::pictureSize(const std::string& name) {
  auto it = sizes_.find(name);
  if (it == sizes_.end()) {
    // The size from the PNG header: IHDR is the first chunk, its width and height first.
    SDL_RWops* rw = files::open(path(name));
    std::string head(24, '\0');
    std::pair<int, int> size{rw ? -1 : 0, 0};
    const bool read = rw && SDL_RWread(rw, head.data(), 1, head.size()) == head.size();
    if (rw) SDL_RWclose(rw);
    if (read && head.compare(12, 4, "IHDR") == 0)
      size = {static_cast<int>(std::min<std::uint32_t>(be32(head, 16), 1u << 30)),
              static_cast<int>(std::min<std::uint32_t>(be32(head, 20), 1u << 30))};
    it = sizes_.emplace(name, size).first;
  }
  return it->second;
}

std::string Assets::fit(const std::string& file, double needW, double needH) {
  std::string largest = file;
  for (const double rung : kLadder) {
    std::string name = variantName(file, rung);
    const auto [w, h] = pictureSize(name);
    // A file there without a size it gives is chosen, so that drawing names its fault.
    if (w < 0) return name;
    if (w == 0 || h == 0) continue;
    largest = name;
    // A pixel of rounding in the made sizes still covers.
    if (w + 1 >= needW && h + 1 >= needH) return name;
  }
  return largest;
}

std::string Assets::fitDensity(const std::string& file, double density) {
  const auto [w, h] = pictureSize(file);
  if (w <= 0 || h <= 0) return file;
  return fit(file, w * density, h * density);
}

}  // namespace engine
