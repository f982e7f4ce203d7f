// SPDX-License-Identifier: Zlib
// The asset folder against its manifest: every file the game names is there, decodes with
// the library the game opens it with, and every picture has the shape the game draws it in.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "sprites/sheets.h"

#ifndef PELLWIG_ASSET_DIR
#error "PELLWIG_ASSET_DIR must name the asset folder"
#endif

namespace {

const std::string kDir = PELLWIG_ASSET_DIR;

struct Entry {
  std::string file, type;
  double width = 0, height = 0;
};

std::string path(const std::string& file) {
  return kDir + "/" + file;
}

std::vector<Entry> readManifest(std::string* header) {
  std::vector<Entry> out;
  std::ifstream in(path("manifest.tsv"));
  std::string line;
  if (!std::getline(in, *header)) return out;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> cols;
    std::stringstream ss(line);
    std::string col;
    while (std::getline(ss, col, '\t')) cols.push_back(col);
    while (cols.size() < 4) cols.push_back("");
    Entry e{cols[0], cols[1]};
    if (!cols[2].empty()) e.width = std::atof(cols[2].c_str());
    if (!cols[3].empty()) e.height = std::atof(cols[3].c_str());
    out.push_back(e);
  }
  return out;
}

const std::vector<Entry>& manifest() {
  static std::string header;
  static const std::vector<Entry> entries = readManifest(&header);
  return entries;
}

std::string variant(const std::string& file, double k) {
  return engine::variantName(file, k);
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface load(const std::string& file) {
  return Surface(IMG_Load(path(file).c_str()), SDL_FreeSurface);
}

std::string head(const std::string& file, size_t n) {
  std::ifstream f(path(file), std::ios::binary);
  std::string s(n, '\0');
  f.read(&s[0], n);
  s.resize(f.gcount());
  return s;
}

// Audio opens once for the whole suite, on the dummy driver, as the game does headless.
class AssetManifest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    audioUp = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
              Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    Mix_Init(MIX_INIT_MP3);
    IMG_Init(IMG_INIT_PNG);
    ttfUp = TTF_Init() == 0;
  }
  static void TearDownTestSuite() {
    if (audioUp) Mix_CloseAudio();
    if (ttfUp) TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  static bool audioUp, ttfUp;
};
bool AssetManifest::audioUp = false;
bool AssetManifest::ttfUp = false;

TEST_F(AssetManifest, ListsEachFileOnceWithAKnownTypeAndSize) {
  std::string header;
  const auto entries = readManifest(&header);
  EXPECT_EQ(header,
            "file\ttype\twidth\theight\tcrc32\tcrc32@1.5x\tcrc32@2x\tcrc32@3x\tsize\tsize@1.5x\t"
            "size@2x\tsize@3x");
  ASSERT_FALSE(entries.empty());
  std::set<std::string> seen;
  const std::set<std::string> types{"image", "sheet", "sound", "font"};
  for (const auto& e : entries) {
    SCOPED_TRACE(e.file);
    EXPECT_TRUE(seen.insert(e.file).second) << "listed twice";
    EXPECT_EQ(types.count(e.type), 1u) << e.type;
    const bool sized = e.type == "image" || e.type == "sheet";
    EXPECT_EQ(sized, e.width > 0 && e.height > 0);
  }
}

TEST_F(AssetManifest, EveryFileIsThereAndDecodes) {
  ASSERT_TRUE(audioUp) << Mix_GetError();
  ASSERT_TRUE(ttfUp) << TTF_GetError();
  for (const auto& e : manifest()) {
    SCOPED_TRACE(e.file);
    if (e.type == "image" || e.type == "sheet") {
      EXPECT_EQ(head(e.file, 8), std::string("\x89PNG\r\n\x1a\n", 8));
      EXPECT_TRUE(load(e.file)) << IMG_GetError();
    } else if (e.type == "sound") {
      // A file's name says what it is: a ".wav" is RIFF WAVE, an ".mp3" MPEG audio.
      const std::string h = head(e.file, 12);
      if (e.file.size() > 4 && e.file.substr(e.file.size() - 4) == ".wav") {
        EXPECT_TRUE(h.size() == 12 && h.compare(0, 4, "RIFF") == 0 && h.compare(8, 4, "WAVE") == 0);
      } else {
        const bool id3 = h.compare(0, 3, "ID3") == 0;
        const bool sync = h.size() >= 2 && static_cast<unsigned char>(h[0]) == 0xFF &&
                          (static_cast<unsigned char>(h[1]) & 0xE0) == 0xE0;
        EXPECT_TRUE(id3 || sync);
      }
      Mix_Chunk* chunk = Mix_LoadWAV(path(e.file).c_str());
      EXPECT_TRUE(chunk) << Mix_GetError();
      if (chunk) {
        EXPECT_GT(chunk->alen, 0u);
        Mix_FreeChunk(chunk);
      }
    } else if (e.type == "font") {
      TTF_Font* font = TTF_OpenFont(path(e.file).c_str(), 40);
      EXPECT_TRUE(font) << TTF_GetError();
      if (font) {
        int w = 0, h = 0;
        EXPECT_EQ(TTF_SizeUTF8(font, "Pellwig 0123", &w, &h), 0);
        EXPECT_GT(w, 0);
        TTF_CloseFont(font);
      }
    }
  }
}

// A WAV is 16-bit PCM at 22050 or 44100 Hz; every sound, decoded as the game plays it,
// peaks near -1 dBFS: neither near silent nor driven into clipping.
TEST_F(AssetManifest, SoundsAreSixteenBitAndPeakJustBelowFullScale) {
  ASSERT_TRUE(audioUp) << Mix_GetError();
  for (const auto& e : manifest()) {
    if (e.type != "sound") continue;
    SCOPED_TRACE(e.file);
    if (e.file.substr(e.file.size() - 4) == ".wav") {
      const std::string h = head(e.file, 36);
      ASSERT_EQ(h.size(), 36u);
      auto u16 = [&](size_t at) {
        return unsigned(static_cast<unsigned char>(h[at])) |
               unsigned(static_cast<unsigned char>(h[at + 1])) << 8;
      };
      const unsigned rate = u16(24) | u16(26) << 16;
      EXPECT_EQ(h.compare(12, 4, "fmt "), 0);
      EXPECT_EQ(u16(20), 1u) << "not PCM";
      EXPECT_EQ(u16(34), 16u) << "bits per sample";
      EXPECT_TRUE(rate == 22050 || rate == 44100) << rate;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path(e.file).c_str());
    ASSERT_TRUE(chunk) << Mix_GetError();
    // The chunk is in the mixer's own format: 16-bit samples, or floats.
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    double peak = 0;
    size_t atFull = 0;
    if (format == AUDIO_F32SYS) {
      const float* f = reinterpret_cast<const float*>(chunk->abuf);
      for (size_t i = 0; i < chunk->alen / 4; ++i) {
        peak = std::max(peak, double(std::fabs(f[i])));
        atFull += std::fabs(f[i]) >= 0.99995f;
      }
    } else {
      ASSERT_EQ(format, AUDIO_S16SYS);
      const Sint16* v = reinterpret_cast<const Sint16*>(chunk->abuf);
      for (size_t i = 0; i < chunk->alen / 2; ++i) {
        const int a = std::abs(int(v[i]));
        peak = std::max(peak, a / 32768.0);
        atFull += a >= 32766;
      }
    }
    Mix_FreeChunk(chunk);
    const double db = 20 * std::log10(std::max(peak, 1e-6));
    EXPECT_GT(db, -3.0);
    EXPECT_LT(db, -0.3);
    EXPECT_EQ(atFull, 0u) << "clipped samples";
  }
}

// Every sound starts out of silence and ends in it without a step, so that it does not
// click each time it starts or runs out: its first and last frames, decoded as the game
// plays it, lie within -40 dBFS of silence (a sound played once fades in and out over a
// few ms; a loop starts and ends where its wave crosses zero, keeping its seam).
TEST_F(AssetManifest, EverySoundStartsAndEndsWithoutAStep) {
  ASSERT_TRUE(audioUp) << Mix_GetError();
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  ASSERT_EQ(format, AUDIO_S16SYS);
  for (const auto& e : manifest()) {
    if (e.type != "sound") continue;
    SCOPED_TRACE(e.file);
    Mix_Chunk* chunk = Mix_LoadWAV(path(e.file).c_str());
    ASSERT_TRUE(chunk) << Mix_GetError();
    const Sint16* v = reinterpret_cast<const Sint16*>(chunk->abuf);
    const size_t n = chunk->alen / 2;
    ASSERT_GE(n, static_cast<size_t>(2 * channels));
    double first = 0, last = 0;
    for (int c = 0; c < channels; ++c) {
      first = std::max(first, std::abs(int(v[c])) / 32768.0);
      last = std::max(last, std::abs(int(v[n - 1 - c])) / 32768.0);
    }
    Mix_FreeChunk(chunk);
    EXPECT_LE(first, 0.01) << "starts with a step";
    EXPECT_LE(last, 0.01) << "ends with a step";
  }
}

// The plain file is the drawn size in canvas units, or kLargeScale of it for a picture
// drawn larger than kLargeSide on a side; "@1.5x", "@2x" and "@3x" are that times 1.5, 2
// and 3.
TEST_F(AssetManifest, PicturesKeepTheirDrawnShapeInEveryVariant) {
  for (const auto& e : manifest()) {
    if (e.type != "image") continue;
    SCOPED_TRACE(e.file);
    Surface plain = load(e.file);
    ASSERT_TRUE(plain) << IMG_GetError();
    const double aspect = e.width / e.height;
    const double got = double(plain->w) / plain->h;
    EXPECT_NEAR(got / aspect, 1.0, 0.01) << plain->w << " x " << plain->h;

    double bw = e.width, bh = e.height;
    const double scale = engine::kLargeScale;
    const bool large = std::max(e.width, e.height) > engine::kLargeSide &&
                       std::fabs(plain->w - bw * scale) <= 1 &&
                       std::fabs(plain->h - bh * scale) <= 1;
    if (large) bw *= scale, bh *= scale;
    EXPECT_LE(std::fabs(plain->w - bw), 1.0) << plain->w << " for " << bw;
    EXPECT_LE(std::fabs(plain->h - bh), 1.0) << plain->h << " for " << bh;
    for (double k : {1.5, 2.0, 3.0}) {
      Surface v = load(variant(e.file, k));
      ASSERT_TRUE(v) << variant(e.file, k) << ": " << IMG_GetError();
      EXPECT_LE(std::fabs(v->w - k * bw), 1.0) << variant(e.file, k) << " " << v->w;
      EXPECT_LE(std::fabs(v->h - k * bh), 1.0) << variant(e.file, k) << " " << v->h;
    }
  }
}

// Pixel (x, y) of a 32-bit surface is opaque.
bool opaque(SDL_Surface* s, int x, int y) {
  const Uint32 px = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
  Uint8 r, g, b, a;
  SDL_GetRGBA(px, s->format, &r, &g, &b, &a);
  return a > 0;
}

// The sheets are exactly their frame tables' size (the variants exactly 2 and 3 times),
// every frame has a picture in it and nothing lies outside the frames, at any scale.
TEST_F(AssetManifest, SheetsMatchTheirFrameTables) {
  struct Sheet {
    const char* file;
    const engine::SheetData& data;
  };
  const Sheet sheetList[] = {{sprites::kPellwigSheet, sprites::Pellwig_Data()},
                             {sprites::kStaticSheet, sprites::Static_UntitledSheet()}};
  for (const auto& sheet : sheetList) {
    SCOPED_TRACE(sheet.file);
    bool listed = false;
    for (const auto& e : manifest())
      if (e.file == sheet.file) {
        listed = true;
        EXPECT_EQ(e.type, "sheet");
        EXPECT_EQ(e.width, sheet.data.sheetWidth);
        EXPECT_EQ(e.height, sheet.data.sheetHeight);
      }
    EXPECT_TRUE(listed);
    for (int k : {1, 2, 3}) {
      Surface raw = load(variant(sheet.file, k));
      if (k > 1 && !raw) continue;  // the variants are optional for sheets
      ASSERT_TRUE(raw) << IMG_GetError();
      ASSERT_EQ(raw->w, sheet.data.sheetWidth * k);
      ASSERT_EQ(raw->h, sheet.data.sheetHeight * k);
      Surface s(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
      ASSERT_TRUE(s);
      std::vector<int> inside(s->w * s->h, 0);
      for (size_t i = 0; i < sheet.data.frames.size(); ++i) {
        const auto& f = sheet.data.frames[i];
        int filled = 0;
        for (int y = f.y * k; y < (f.y + f.height) * k; ++y)
          for (int x = f.x * k; x < (f.x + f.width) * k; ++x) {
            inside[y * s->w + x] = 1;
            filled += opaque(s.get(), x, y);
          }
        EXPECT_GT(filled, f.width * f.height * k * k / 10) << "frame " << i + 1 << " is empty";
        // A trimmed frame was cut to its picture: the figure reaches all four edges.
        const bool trimmed = f.width != f.sourceWidth || f.height != f.sourceHeight;
        if (trimmed && k == 1) {
          int top = 0, bottom = 0, left = 0, right = 0;
          for (int x = f.x; x < f.x + f.width; ++x) {
            top += opaque(s.get(), x, f.y);
            bottom += opaque(s.get(), x, f.y + f.height - 1);
          }
          for (int y = f.y; y < f.y + f.height; ++y) {
            left += opaque(s.get(), f.x, y);
            right += opaque(s.get(), f.x + f.width - 1, y);
          }
          EXPECT_TRUE(top && bottom && left && right)
              << "frame " << i + 1 << " is not trimmed to its figure: " << top << " " << bottom
              << " " << left << " " << right;
        }
      }
      int stray = 0;
      for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
          if (!inside[y * s->w + x] && opaque(s.get(), x, y)) ++stray;
      EXPECT_EQ(stray, 0) << "at " << k << "x";
    }
  }
}

}  // namespace
