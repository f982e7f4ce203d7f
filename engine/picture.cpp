// SPDX-License-Identifier: Zlib
#include "engine/picture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#if PELLWIG_PNG
#include <png.h>
#endif

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/assets.h"
#include "engine/files.h"

#ifndef PELLWIG_PNG
#define PELLWIG_PNG 0
#endif

namespace engine {

namespace {

// An 8-bit file held compact is read straight into its values where the build has libpng.
constexpr bool kReadsValues = PELLWIG_PNG != 0;
// A picture is kept this much denser than the screen shows it, so that an object drawn
// somewhat larger later than when its scene was prepared still gets a pixel for each of
// its pixels; it is made again at its new size only when it outgrows that.
constexpr double kHeadroom = 1.25;
// A picture is reduced only when that makes its sides at most this share of what they were
// (a reduction of a few per cent would only soften it).
constexpr double kWorthReducing = 0.8;

// One side of a picture reduced from n pixels to m (m < n): output pixel i covers the input
// from i n / m to (i + 1) n / m, each input pixel in it with the share of it that it covers.
struct Spans {
  std::vector<int> first, count;  // of each output pixel
  std::vector<float> share;       // all of them, output pixel after output pixel
  std::vector<size_t> at;         // where each output pixel's shares begin
};

Spans spans(int n, int m) {
  Spans s;
  const double step = static_cast<double>(n) / m;
  for (int i = 0; i < m; ++i) {
    const double a = i * step, b = i + 1 == m ? n : (i + 1) * step;
    const int j0 = static_cast<int>(std::floor(a));
    const int j1 = std::min(n, static_cast<int>(std::ceil(b)));
    s.first.push_back(j0);
    s.count.push_back(j1 - j0);
    s.at.push_back(s.share.size());
    for (int j = j0; j < j1; ++j)
      s.share.push_back(
          static_cast<float>((std::min<double>(b, j + 1) - std::max<double>(a, j)) / step));
  }
  return s;
}

// The picture reduced to w x h (each side at most its own) by averaging the area that each
// new pixel covers, its colours weighted by their opacity so that no dark fringe grows
// where a picture meets its transparent parts. Takes any 32-bit format, or an 8-bit one
// with `palette`, the ARGB colour of each of its 256 values; the result is ARGB8888, or
// null when there is no memory for it.
SDL_Surface* reduce(const SDL_Surface* src, int w, int h, const Uint32* palette) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  const SDL_PixelFormat& f = *src->format;
  const Spans xs = spans(src->w, w), ys = spans(src->h, h);
  // Where each channel's byte lies in a pixel (every 32-bit format has whole-byte channels).
  const auto byteOf = [](Uint8 shift) {
    return SDL_BYTEORDER == SDL_LIL_ENDIAN ? shift / 8 : 3 - shift / 8;
  };
  const int at[4] = {byteOf(f.Ashift), byteOf(f.Rshift), byteOf(f.Gshift), byteOf(f.Bshift)};
  const bool alpha = f.Amask != 0;
  // An 8-bit picture's colours, opacity-weighted as its pixels are below.
  std::vector<float> colours;
  if (palette) {
    colours.resize(256 * 4);
    for (size_t i = 0; i < 256; ++i) {
      const auto a = static_cast<float>(palette[i] >> 24);
      colours[4 * i] = a;
      colours[4 * i + 1] = a * static_cast<float>((palette[i] >> 16) & 0xff);
      colours[4 * i + 2] = a * static_cast<float>((palette[i] >> 8) & 0xff);
      colours[4 * i + 3] = a * static_cast<float>(palette[i] & 0xff);
    }
  }
  // A source row as opacity and opacity-weighted colours, and reduced along x.
  std::vector<float> weighted(static_cast<size_t>(src->w) * 4);
  std::vector<float> row(static_cast<size_t>(w) * 4), sum(static_cast<size_t>(w) * 4);
  int rowIs = -1;
  auto reduceRow = [&](int y) {
    const Uint8* in = static_cast<const Uint8*>(src->pixels) + static_cast<size_t>(y) * src->pitch;
    if (palette) {
      for (int x = 0; x < src->w; ++x)
        std::copy_n(&colours[4 * static_cast<size_t>(in[x])], 4,
                    &weighted[4 * static_cast<size_t>(x)]);
    } else {
      for (int x = 0; x < src->w; ++x) {
        const Uint8* p = in + 4 * static_cast<size_t>(x);
        const float a = alpha ? p[at[0]] : 255.0f;
        float* o = &weighted[4 * static_cast<size_t>(x)];
        o[0] = a;
        o[1] = a * p[at[1]];
        o[2] = a * p[at[2]];
        o[3] = a * p[at[3]];
      }
    }
    for (int i = 0; i < w; ++i) {
      float sa = 0, sr = 0, sg = 0, sb = 0;
      const float* share = &xs.share[xs.at[i]];
      const float* p = &weighted[4 * static_cast<size_t>(xs.first[i])];
      for (int k = 0; k < xs.count[i]; ++k, p += 4) {
        sa += share[k] * p[0];
        sr += share[k] * p[1];
        sg += share[k] * p[2];
        sb += share[k] * p[3];
      }
      float* o = &row[static_cast<size_t>(i) * 4];
      o[0] = sa, o[1] = sr, o[2] = sg, o[3] = sb;
    }
    rowIs = y;
  };
  for (int oy = 0; oy < h; ++oy) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    const float* share = &ys.share[ys.at[oy]];
    for (int k = 0; k < ys.count[oy]; ++k) {
      const int y = ys.first[oy] + k;
      if (y != rowIs) reduceRow(y);
      for (size_t i = 0; i < sum.size(); ++i) sum[i] += share[k] * row[i];
    }
    Uint32* o = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                          static_cast<size_t>(oy) * out->pitch);
    for (int i = 0; i < w; ++i) {
      const float* p = &sum[static_cast<size_t>(i) * 4];
      const auto channel = [](float v) {
        return static_cast<Uint32>(std::lrint(std::clamp(v, 0.0f, 255.0f)));
      };
      const Uint32 a = channel(p[0]);
      const float k = p[0] > 0 ? 1 / p[0] : 0;
      o[i] = a << 24 | channel(p[1] * k) << 16 | channel(p[2] * k) << 8 | channel(p[3] * k);
    }
  }
  return out;
}

// True when every value of the 8-bit picture has an opaque colour (ARGB, one a value).
bool allOpaque(const SDL_Surface* s, const Uint32* colours) {
  for (int y = 0; y < s->h; ++y) {
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x)
      if ((colours[row[x]] >> 24) != 0xff) return false;
  }
  return true;
}

bool allOpaque(const SDL_Surface* s) {
  const Uint32 mask = s->format->Amask;
  if (!mask) return true;
  for (int y = 0; y < s->h; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                        static_cast<size_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & mask) != mask) return false;
  }
  return true;
}

// The 32-bit picture's pixels put in ARGB order where they lie, and a surface of that format
// over them that owns the picture (freeDecoded() frees both); null when there is no memory
// for it.
SDL_Surface* inArgbOrder(SDL_Surface* s) {
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(s->pixels, s->w, s->h, 32, s->pitch,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (!view) return nullptr;
  const SDL_PixelFormat& f = *s->format;
  for (int y = 0; y < s->h; ++y) {
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                            static_cast<size_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const Uint32 p = row[x];
      const Uint32 a = f.Amask ? (p & f.Amask) >> f.Ashift : 0xff;
      row[x] = a << 24 | ((p & f.Rmask) >> f.Rshift) << 16 | ((p & f.Gmask) >> f.Gshift) << 8 |
               (p & f.Bmask) >> f.Bshift;
    }
  }
  view->userdata = s;
  return view;
}

// The ARGB colour of each value of an 8-bit picture, as converting the picture to ARGB8888
// gives it (its palette's colours and opacities, and its colour key); false when it has no
// palette or there is no memory for it.
bool paletteColours(SDL_Surface* s, Uint32* out) {
  if (s->format->BytesPerPixel != 1 || !s->format->palette) return false;
  SDL_Surface* strip = SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 8, SDL_PIXELFORMAT_INDEX8);
  if (!strip) return false;
  SDL_SetSurfacePalette(strip, s->format->palette);
  Uint32 key = 0;
  // Asked only when it has one: a failing call would set an error message, which SDL keeps
  // for ever in a buffer of this thread, one SDL did not start.
  if (SDL_HasColorKey(s) && SDL_GetColorKey(s, &key) == 0) SDL_SetColorKey(strip, SDL_TRUE, key);
  for (int i = 0; i < 256; ++i) static_cast<Uint8*>(strip->pixels)[i] = static_cast<Uint8>(i);
  SDL_Surface* wide = SDL_ConvertSurfaceFormat(strip, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(strip);
  if (!wide) return false;
  std::copy_n(static_cast<const Uint32*>(wide->pixels), 256, out);
  SDL_FreeSurface(wide);
  return true;
}

// The 32-bit picture as 8-bit values and the ARGB colour of each value, when it has at most
// 256 colours; null otherwise, or when there is no memory for it.
SDL_Surface* asValues(const SDL_Surface* s, std::vector<Uint32>* colours) {
  SDL_Surface* values = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 8, SDL_PIXELFORMAT_INDEX8);
  if (!values) return nullptr;
  const SDL_PixelFormat& f = *s->format;
  // The colours seen so far, by an open table four times as large as the most it holds.
  constexpr size_t kSlots = 1024;
  std::vector<Uint32> keys(kSlots);
  std::vector<int> slot(kSlots, -1);
  colours->clear();
  Uint32 last = 0;
  int lastValue = -1;
  for (int y = 0; y < s->h; ++y) {
    const Uint32* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                       static_cast<size_t>(y) * s->pitch);
    Uint8* out = static_cast<Uint8*>(values->pixels) + static_cast<size_t>(y) * values->pitch;
    for (int x = 0; x < s->w; ++x) {
      const Uint32 p = in[x];
      if (p != last || lastValue < 0) {
        size_t i = (p * 2654435761u) >> 22;
        while (slot[i] >= 0 && keys[i] != p) i = (i + 1) % kSlots;
        if (slot[i] < 0) {
          if (colours->size() == 256) {
            SDL_FreeSurface(values);
            colours->clear();
            return nullptr;
          }
          keys[i] = p;
          slot[i] = static_cast<int>(colours->size());
          const Uint32 a = f.Amask ? (p & f.Amask) >> f.Ashift : 0xff;
          colours->push_back(a << 24 | ((p & f.Rmask) >> f.Rshift) << 16 |
                             ((p & f.Gmask) >> f.Gshift) << 8 | (p & f.Bmask) >> f.Bshift);
        }
        last = p;
        lastValue = slot[i];
      }
      out[x] = static_cast<Uint8>(lastValue);
    }
  }
  colours->resize(256);
  return values;
}

// An 8-bit file read straight into its values and the ARGB colour of each, never made
// 32-bit (only where the build has libpng: in the browser, SDL_image decodes it and
// asValues() makes it 8-bit again); null when it is no such file, when it would be reduced
// for needW x needH, or when it cannot be read.
SDL_Surface* fileValues(const std::string& path, double needW, double needH,
                        std::vector<Uint32>* colours) {
#if PELLWIG_PNG
  SDL_RWops* rw = files::open(path);
  if (!rw) return nullptr;
  const Sint64 size = SDL_RWsize(rw);
  std::vector<Uint8> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  const bool read = !bytes.empty() && SDL_RWread(rw, bytes.data(), 1, bytes.size()) == bytes.size();
  SDL_RWclose(rw);
  if (!read) return nullptr;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return nullptr;
  const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  SDL_Surface* values = nullptr;
  if ((image.format & PNG_FORMAT_FLAG_COLORMAP) && image.colormap_entries <= 256 && w > 0 &&
      h > 0 && reducedSide(needW, w) == w && reducedSide(needH, h) == h)
    values = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
  if (!values) {
    png_image_free(&image);
    return nullptr;
  }
  image.format = PNG_FORMAT_RGBA_COLORMAP;
  std::vector<Uint8> map(4 * 256);
  if (!png_image_finish_read(&image, nullptr, values->pixels, values->pitch, map.data())) {
    png_image_free(&image);
    SDL_FreeSurface(values);
    return nullptr;
  }
  colours->assign(256, 0);
  for (size_t i = 0; i < image.colormap_entries; ++i) {
    const Uint8* c = &map[4 * i];
    (*colours)[i] = static_cast<Uint32>(c[3]) << 24 | static_cast<Uint32>(c[0]) << 16 |
                    static_cast<Uint32>(c[1]) << 8 | c[2];
  }
  return values;
#else
  (void)path, (void)needW, (void)needH, (void)colours;
  return nullptr;
#endif
}

// The decoded pictures in memory at once while a scene's pictures are decoded, before they
// are reduced (a larger one is decoded alone).
constexpr size_t kDecodingBytes = 64u << 20;

// The bytes a PNG file takes while it is decoded to be drawn over needW x needH device
// pixels: its pixels as decoded (a byte each for a palette, else four), and four bytes a
// pixel for the copy it is made 32-bit in, unless it is reduced from them or read straight
// into its values; 0 when its
// header cannot be read.
size_t decodingBytes(const std::string& path, double needW, double needH, bool compact) {
  SDL_RWops* rw = files::open(path);
  if (!rw) return 0;
  Uint8 head[26] = {};
  const bool read = SDL_RWread(rw, head, 1, sizeof head) == sizeof head;
  SDL_RWclose(rw);
  if (!read || std::memcmp(head + 12, "IHDR", 4) != 0) return 0;
  const auto be32 = [&](int at) {
    return static_cast<int>(static_cast<Uint32>(head[at]) << 24 |
                            static_cast<Uint32>(head[at + 1]) << 16 |
                            static_cast<Uint32>(head[at + 2]) << 8 | head[at + 3]);
  };
  const int w = be32(16), h = be32(20);
  if (w <= 0 || h <= 0) return 0;
  const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
  const bool palette = head[25] == 3;
  const bool reduced = reducedSide(needW, w) < w || reducedSide(needH, h) < h;
  const bool straight = kReadsValues && compact;  // read into its values (fileValues())
  return pixels * (palette ? 1 : 4) + (palette && !reduced && !straight ? pixels * 4 : 0);
}
// How much nearer a whole device pixel one pixel's edge must fall than another's to count as
// nearer: the products carry rounding, and an edge that falls on one is not bettered by a
// farther edge whose product rounds a hair closer.
constexpr double kRoundingOff = 1e-9;
// The pixels kept around the part of a picture shown, so that what is drawn at the canvas's
// edge is filtered from the same neighbours as before.
constexpr int kPartMargin = 2;
// How far an edge of the kept part moves outwards, at most, to a pixel that lies nearer a
// whole device pixel of the drawing, and how near it must lie.
constexpr int kPartSnap = 128;
constexpr double kPartNear = 0.1;

// The kept part's edges along one side of n pixels drawn over `need` device pixels: the shares
// a and b widened by the margin, each moved outwards to the pixel within kPartSnap whose edge
// falls nearest a whole device pixel, so that the part's pixels are drawn where the whole
// picture's would be; an edge with none within kPartNear of one stays at the picture's own.
void keptSpan(double a, double b, int n, double need, int* lo, int* hi) {
  const double k = need / n;
  const auto off = [&](int p) { return std::fabs(p * k - std::round(p * k)); };
  const auto snap = [&](int from, int step) {
    int best = from;
    for (int p = from, i = 0; i <= kPartSnap && p > 0 && p < n; ++i, p += step)
      if (off(p) < off(best) - kRoundingOff) best = p;
    return best > 0 && best < n && off(best) > kPartNear ? (step < 0 ? 0 : n) : best;
  };
  *lo = snap(std::max(0, static_cast<int>(std::floor(a * n)) - kPartMargin), -1);
  *hi = snap(std::min(n, static_cast<int>(std::ceil(b * n)) + kPartMargin), 1);
}

// The part of the picture that out->part calls for, when it is far less than the whole: a
// new surface of the same format (its palette and colour key kept) in place of the picture,
// with out->atX and atY set; the picture itself otherwise, or when there is no memory for it.
SDL_Surface* keepPart(SDL_Surface* s, Decoded* out) {
  if (!(out->needW > 0 && out->needH > 0)) return s;
  int x0, x1, y0, y1;
  keptSpan(out->part[0], out->part[2], s->w, out->needW, &x0, &x1);
  keptSpan(out->part[1], out->part[3], s->h, out->needH, &y0, &y1);
  if (x1 <= x0 || y1 <= y0 ||
      static_cast<double>(x1 - x0) * (y1 - y0) > kWorthReducing * s->w * s->h)
    return s;
  const SDL_PixelFormat& f = *s->format;
  SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, x1 - x0, y1 - y0, f.BitsPerPixel, f.format);
  if (!part) return s;
  if (f.palette) SDL_SetSurfacePalette(part, f.palette);
  Uint32 key = 0;
  if (SDL_HasColorKey(s) && SDL_GetColorKey(s, &key) == 0) SDL_SetColorKey(part, SDL_TRUE, key);
  const size_t row = static_cast<size_t>(x1 - x0) * f.BytesPerPixel;
  for (int y = y0; y < y1; ++y)
    std::memcpy(static_cast<Uint8*>(part->pixels) + static_cast<size_t>(y - y0) * part->pitch,
                static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch +
                    static_cast<size_t>(x0) * f.BytesPerPixel,
                row);
  out->wholeW = s->w;
  out->wholeH = s->h;
  SDL_FreeSurface(s);
  out->atX = x0;
  out->atY = y0;
  return part;
}

}  // namespace

int reducedSide(double need, int pixels) {
  if (!(need > 0) || need * kHeadroom > kWorthReducing * pixels) return pixels;
  return std::clamp(static_cast<int>(std::ceil(need * kHeadroom)), 1, pixels);
}

void freeDecoded(SDL_Surface* s) {
  SDL_Surface* under = static_cast<SDL_Surface*>(s->userdata);
  SDL_FreeSurface(s);
  if (under) SDL_FreeSurface(under);
}

std::vector<int> stripEdges(int n, double need, int rows) {
  std::vector<int> edges{0};
  rows = std::max(1, rows);
  const double k = need > 0 ? need / n : 1;
  const auto off = [&](int p) { return std::fabs(p * k - std::round(p * k)); };
  for (int at = rows; at < n - rows / 2; at = edges.back() + rows) {
    int best = at;
    for (int d = 1; d <= rows / 4; ++d)
      for (int p : {at - d, at + d})
        if (p > edges.back() && p < n && off(p) < off(best) - kRoundingOff) best = p;
    edges.push_back(best);
  }
  edges.push_back(n);
  return edges;
}

bool servesDecoding(const Decoded& held, const Decoded& wanted) {
  if (held.file != wanted.file || held.needW != wanted.needW || held.needH != wanted.needH ||
      held.rgbaTaken != wanted.rgbaTaken ||
      (held.compact && !held.valuesUntilMade) != wanted.compact)
    return false;
  if (std::equal(held.part, held.part + 4, wanted.part)) return true;
  // Kept whole (or reduced, which keeps no part): it holds any part.
  if (held.wholeW <= 0 || held.wholeH <= 0) return held.atX == 0 && held.atY == 0;
  // The spans each part keeps, along each side, as keepPart() cuts them.
  int hx0, hx1, hy0, hy1, wx0, wx1, wy0, wy1;
  keptSpan(held.part[0], held.part[2], held.wholeW, held.needW, &hx0, &hx1);
  keptSpan(held.part[1], held.part[3], held.wholeH, held.needH, &hy0, &hy1);
  keptSpan(wanted.part[0], wanted.part[2], held.wholeW, wanted.needW, &wx0, &wx1);
  keptSpan(wanted.part[1], wanted.part[3], held.wholeH, wanted.needH, &wy0, &wy1);
  return hx0 == held.atX && hy0 == held.atY && hx0 <= wx0 && wx1 <= hx1 && hy0 <= wy0 && wy1 <= hy1;
}

void colourValues(const SDL_Surface* values, int x0, int y0, int w, int h,
                  const std::uint32_t* colours, std::uint32_t* out) {
  for (int y = 0; y < h; ++y) {
    const Uint8* v = static_cast<const Uint8*>(values->pixels) +
                     static_cast<size_t>(y0 + y) * values->pitch + x0;
    for (int x = 0; x < w; ++x) *out++ = colours[v[x]];
  }
}

void decode(const std::string& path, Decoded* out) {
  if (out->compact) {
    SDL_Surface* values = fileValues(path, out->needW, out->needH, &out->colours);
    if (values) {
      values = keepPart(values, out);
      out->opaque = allOpaque(values, out->colours.data());
      out->surface = values;
      return;
    }
  }
  SDL_RWops* rw = files::open(path);
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!s) {
    out->error = rw ? IMG_GetError() : "it cannot be read";
    return;
  }
  // Held as decoded: only the part shown is kept, before it is made 32-bit.
  if (reducedSide(out->needW, s->w) == s->w && reducedSide(out->needH, s->h) == s->h)
    s = keepPart(s, out);
  // An 8-bit picture to reduce is reduced from its values and colours, never held at four
  // times its size first.
  Uint32 palette[256];
  const int w8 = reducedSide(out->needW, s->w), h8 = reducedSide(out->needH, s->h);
  if ((w8 < s->w || h8 < s->h) && paletteColours(s, palette)) {
    out->opaque = allOpaque(s, palette);
    out->surface = reduce(s, w8, h8, palette);
    out->reduced = out->surface != nullptr;
    if (!out->surface) out->error = SDL_GetError();
    SDL_FreeSurface(s);
    return;
  }
  // Kept compact: its values stay as decoded, its colours read from its palette.
  if (out->compact && w8 == s->w && h8 == s->h && paletteColours(s, palette)) {
    out->colours.assign(palette, palette + 256);
    out->opaque = allOpaque(s, palette);
    out->surface = s;
    return;
  }
  // A 32-bit picture is read as it is; any other is made 32-bit first.
  if (s->format->BytesPerPixel != 4) {
    SDL_Surface* wide = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!wide) {
      out->error = SDL_GetError();
      return;
    }
    s = wide;
  }
  out->opaque = allOpaque(s);
  // Far denser than the screen needs along a side: reduced along it to what it needs, with
  // the headroom.
  const int w = reducedSide(out->needW, s->w), h = reducedSide(out->needH, s->h);
  SDL_Surface* made = nullptr;
  if (out->compact && !out->valuesUntilMade && w == s->w && h == s->h) {
    // Kept compact when it has few enough colours (a palette's, made 32-bit as decoded).
    SDL_Surface* values = asValues(s, &out->colours);
    if (values) {
      SDL_FreeSurface(s);
      out->surface = values;
      return;
    }
  }
  if (w < s->w || h < s->h) {
    made = reduce(s, w, h, nullptr);
    out->reduced = made != nullptr;
  } else if (s->format->format != SDL_PIXELFORMAT_ARGB8888 &&
             !(out->rgbaTaken && s->format->format == SDL_PIXELFORMAT_RGBA32)) {
    // Put in ARGB order where it lies rather than copied, which would hold the picture twice
    // for a moment.
    made = inArgbOrder(s);
    if (made) {
      out->surface = made;
      return;
    }
  } else {
    out->surface = s;
    return;
  }
  SDL_FreeSurface(s);
  if (!made) {
    out->error = SDL_GetError();
    return;
  }
  out->surface = made;
}

void decodeAll(std::vector<Decoded>& jobs, const Assets& assets,
               const std::function<void(Decoded&)>& done, unsigned threads,
               const std::atomic<bool>* stop) {
  const auto stopped = [stop] { return stop && stop->load(); };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t workers = std::min<size_t>({jobs.size(), cores, std::max(1u, threads)});
  if (workers <= 1) {
    for (Decoded& d : jobs) {
      if (stopped()) return;
      decode(assets.path(d.file), &d);
      done(d);
    }
    return;
  }
  std::vector<size_t> bytes(jobs.size()), order(jobs.size());
  for (size_t i = 0; i < jobs.size(); ++i) {
    bytes[i] =
        decodingBytes(assets.path(jobs[i].file), jobs[i].needW, jobs[i].needH, jobs[i].compact);
    order[i] = i;
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return bytes[a] > bytes[b]; });
  std::mutex m;
  std::condition_variable roomMade, ended;
  // A picture counts against the budget until its texture is made and its pixels freed.
  size_t next = 0, decoding = 0, begun = 0;
  std::vector<size_t> finished;
  std::vector<std::thread> pool;
  const auto work = [&] {
    std::unique_lock<std::mutex> lock(m);
    while (next < order.size()) {
      if (stopped()) {
        // Nothing more is begun: the handing out ends with those begun.
        next = order.size();
        ended.notify_one();
        break;
      }
      const size_t i = order[next];
      if (decoding > 0 && decoding + bytes[i] > kDecodingBytes) {
        roomMade.wait(lock);
        continue;
      }
      ++begun;
      ++next;
      decoding += bytes[i];
      lock.unlock();
      decode(assets.path(jobs[i].file), &jobs[i]);
      lock.lock();
      finished.push_back(i);
      ended.notify_one();
    }
  };
  for (size_t w = 0; w < workers; ++w) {
    // A thread that cannot be made (no room for its stack) leaves its share to the others.
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  if (pool.empty()) {
    for (Decoded& d : jobs) {
      if (stopped()) return;
      decode(assets.path(d.file), &d);
      done(d);
    }
    return;
  }
  std::unique_lock<std::mutex> lock(m);
  for (size_t handed = 0; handed < jobs.size();) {
    ended.wait(lock,
               [&] { return !finished.empty() || (next == order.size() && handed == begun); });
    if (finished.empty()) break;
    const size_t i = finished.back();
    finished.pop_back();
    lock.unlock();
    done(jobs[i]);
    ++handed;
    lock.lock();
    decoding -= bytes[i];
    roomMade.notify_all();
  }
  lock.unlock();
  for (std::thread& t : pool) t.join();
}

PixelView viewOf(const SDL_Surface* s) {
  return {.w = s->w,
          .h = s->h,
          .pitch = s->pitch,
          .bytes = s->format->BytesPerPixel,
          .rgba = s->format->format == SDL_PIXELFORMAT_RGBA32,
          .pixels = static_cast<const std::uint8_t*>(s->pixels)};
}

void freeSurface(SDL_Surface* s) {
  SDL_FreeSurface(s);
}

void logError(const std::string& message) {
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", message.c_str());
}

SDL_Surface* textPixels(TTF_Font* f, const std::string& text, int outline, int shade,
                        std::string* error) {
  SDL_Surface* letters = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (letters && outline > 0) {
    // The letters in white over their outline, `outline` pixels wide all round.
    const Uint8 g = static_cast<Uint8>(shade);
    TTF_SetFontOutline(f, outline);
    SDL_Surface* ring = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{g, g, g, 255});
    TTF_SetFontOutline(f, 0);
    if (ring) {
      SDL_Rect at{outline, outline, letters->w, letters->h};
      SDL_SetSurfaceBlendMode(letters, SDL_BLENDMODE_BLEND);
      if (SDL_BlitSurface(letters, nullptr, ring, &at) != 0) {
        SDL_FreeSurface(ring);
        ring = nullptr;
      }
    }
    SDL_FreeSurface(letters);
    letters = ring;
  }
  if (!letters && error) *error = TTF_GetError();
  return letters;
}

}  // namespace engine
