// SPDX-License-Identifier: Zlib
#include "engine/render.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "engine/assets.h"
#include "engine/files.h"

namespace engine {

// A picture decoded into 32-bit pixels, and whether every pixel is opaque. needW and
// needH are the most device pixels along its width and height that any object naming it
// covers; 0 keeps the picture as decoded.
struct Decoded {
  std::string file;
  double needW = 0, needH = 0;
  SDL_Surface* surface = nullptr;
  bool opaque = false;
  bool reduced = false;
  std::string error;
};

namespace {

constexpr size_t kTextCacheLimit = 256;
constexpr double kDegPerRad = 180.0 / 3.14159265358979323846;

Uint8 byte(double v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// SDL's software triangles multiply twice a triangle's area, measured in half pixels, by
// texture coordinates in 32-bit whole numbers: past 2^31 the picture is read from outside
// its texture, beyond its memory (a crash). Pieces with sides of at most this many device
// pixels keep every such product under 2^31 / 4: 4 side² (texture side + 1) <= 2^29.
double maxPieceSide(int textureSide) {
  return std::sqrt(std::ldexp(1.0, 29) / (4.0 * (textureSide + 1)));
}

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

// The pixels to hold along a side of `pixels` that objects draw over at most `need` device
// pixels: `pixels` itself unless that is far more than they need (0: no need known).
int reducedSide(double need, int pixels) {
  if (!(need > 0) || need * kHeadroom > kWorthReducing * pixels) return pixels;
  return std::clamp(static_cast<int>(std::ceil(need * kHeadroom)), 1, pixels);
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

// Frees a decoded picture, and the picture a surface of inArgbOrder() lies over.
void freeDecoded(SDL_Surface* s) {
  SDL_Surface* under = static_cast<SDL_Surface*>(s->userdata);
  SDL_FreeSurface(s);
  if (under) SDL_FreeSurface(under);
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

void decode(const std::string& path, Decoded* out) {
  SDL_RWops* rw = files::open(path);
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!s) {
    out->error = rw ? IMG_GetError() : "it cannot be read";
    return;
  }
  // An 8-bit picture to reduce is reduced from its values and colours, never held at four
  // times its size first.
  Uint32 palette[256];
  const int w8 = reducedSide(out->needW, s->w), h8 = reducedSide(out->needH, s->h);
  if ((w8 < s->w || h8 < s->h) && paletteColours(s, palette)) {
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
      const Uint8* row = static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
      for (int x = 0; x < s->w; ++x)
        if ((palette[row[x]] >> 24) != 0xff) {
          opaque = false;
          break;
        }
    }
    out->opaque = opaque;
    out->surface = reduce(s, w8, h8, palette);
    out->reduced = out->surface != nullptr;
    if (!out->surface) out->error = SDL_GetError();
    SDL_FreeSurface(s);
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
  if (w < s->w || h < s->h) {
    made = reduce(s, w, h, nullptr);
    out->reduced = made != nullptr;
  } else if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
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

// The decoded pictures in memory at once while a scene's pictures are decoded, before they
// are reduced (a larger one is decoded alone).
constexpr size_t kDecodingBytes = 64u << 20;

// The bytes a PNG file takes while it is decoded to be drawn over needW x needH device
// pixels: its pixels as decoded (a byte each for a palette, else four), and four bytes a
// pixel for the copy it is made 32-bit in, unless it is reduced from them; 0 when its
// header cannot be read.
size_t decodingBytes(const std::string& path, double needW, double needH) {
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
  return pixels * (palette ? 1 : 4) + (palette && !reduced ? pixels * 4 : 0);
}

// Decodes the pictures on a few threads at once, largest first, starting one only while
// those being decoded and it stay within kDecodingBytes; the textures are made afterwards,
// on the thread that draws.
void decodeAll(std::vector<Decoded>& jobs, const Assets& assets) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t workers = std::min<size_t>({jobs.size(), cores, 8});
  if (workers <= 1) {
    for (Decoded& d : jobs) decode(assets.path(d.file), &d);
    return;
  }
  std::vector<size_t> bytes(jobs.size()), order(jobs.size());
  for (size_t i = 0; i < jobs.size(); ++i) {
    bytes[i] = decodingBytes(assets.path(jobs[i].file), jobs[i].needW, jobs[i].needH);
    order[i] = i;
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return bytes[a] > bytes[b]; });
  std::mutex m;
  std::condition_variable roomMade;
  size_t next = 0, decoding = 0;
  std::vector<std::thread> pool;
  for (size_t w = 0; w < workers; ++w)
    pool.emplace_back([&] {
      std::unique_lock<std::mutex> lock(m);
      while (next < order.size()) {
        const size_t i = order[next];
        if (decoding > 0 && decoding + bytes[i] > kDecodingBytes) {
          roomMade.wait(lock);
          continue;
        }
        ++next;
        decoding += bytes[i];
        lock.unlock();
        decode(assets.path(jobs[i].file), &jobs[i]);
        lock.lock();
        decoding -= bytes[i];
        roomMade.notify_all();
      }
    });
  for (std::thread& t : pool) t.join();
}

}  // namespace

void fitScreen(int* w, int* h, const std::function<int(int, int)>& canvasSide) {
  *w = std::max(1, *w);
  *h = std::max(1, *h);
  const int longest = std::max(*w, *h);
  if (longest > kMaxCanvasSide) {
    const double k = static_cast<double>(kMaxCanvasSide) / longest;
    *w = std::clamp(static_cast<int>(std::lround(*w * k)), 1, kMaxCanvasSide);
    *h = std::clamp(static_cast<int>(std::lround(*h * k)), 1, kMaxCanvasSide);
  }
  if (canvasSide(*w, *h) <= kMaxCanvasSide) return;
  // The canvas follows the shape: the longest long side that keeps it within the limit.
  int* longer = *w > *h ? w : h;
  const int shorter = std::min(*w, *h);
  int fits = shorter, over = *longer;  // a square screen gives the smallest canvas
  while (over - fits > 1) {
    const int mid = fits + (over - fits) / 2;
    *longer = mid;
    (canvasSide(*w, *h) <= kMaxCanvasSide ? fits : over) = mid;
  }
  *longer = fits;
}

bool Renderer::TextKey::operator<(const TextKey& o) const {
  if (pt != o.pt) return pt < o.pt;
  if (font != o.font) return font < o.font;
  return text < o.text;
}

Renderer::Renderer(SDL_Renderer* sdl, Assets& assets, int canvasW, int canvasH)
    : sdl_(sdl), assets_(assets), canvasW_(canvasW), canvasH_(canvasH) {
  int w = canvasW, h = canvasH;
  if (sdl_) {
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl_, &info) == 0) {
      driverLimit_ = std::min(info.max_texture_width, info.max_texture_height);
      software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
  }
  setOutput(w, h);
}

Renderer::~Renderer() {
  for (auto& [k, t] : images_) release(t);
  for (auto& [k, t] : texts_) release(t);
  if (blank_) SDL_DestroyTexture(blank_);
}

void Renderer::release(Tex& t) {
  for (Tile& tile : t.tiles)
    if (tile.tex) SDL_DestroyTexture(tile.tex);
  t.tiles.clear();
}

void Renderer::setOutput(int pixelW, int pixelH) {
  pixelW = std::max(1, pixelW);
  pixelH = std::max(1, pixelH);
  outW_ = pixelW;
  outH_ = pixelH;
  scale_ = std::min(static_cast<double>(pixelW) / canvasW_, static_cast<double>(pixelH) / canvasH_);
  offX_ = (pixelW - canvasW_ * scale_) / 2;
  offY_ = (pixelH - canvasH_ * scale_) / 2;
  // Text is rendered at the output's density; a new density needs new textures, and may
  // choose other picture variants.
  for (auto& [k, t] : texts_) release(t);
  texts_.clear();
  byFile_.clear();
  sweepDue_ = true;
}

void Renderer::toCanvas(double px, double py, double* cx, double* cy) const {
  *cx = (px - offX_) / scale_;
  *cy = (py - offY_) / scale_;
}

void Renderer::canvasRect(int* x, int* y, int* w, int* h) const {
  *x = static_cast<int>(std::lround(offX_));
  *y = static_cast<int>(std::lround(offY_));
  *w = static_cast<int>(std::lround(canvasW_ * scale_));
  *h = static_cast<int>(std::lround(canvasH_ * scale_));
}

void Renderer::limitTextureSize(int pixels) {
  limit_ = std::max(0, pixels);
}

int Renderer::maxTextureSize() const {
  if (driverLimit_ > 0 && limit_ > 0) return std::min(driverLimit_, limit_);
  return driverLimit_ > 0 ? driverLimit_ : limit_;
}

std::size_t Renderer::textureBytes() const {
  std::size_t sum = 0;
  for (const auto& [k, t] : images_)
    for (const Tile& tile : t.tiles) sum += static_cast<size_t>(tile.texW) * tile.texH * 4;
  for (const auto& [k, t] : texts_)
    for (const Tile& tile : t.tiles) sum += static_cast<size_t>(tile.texW) * tile.texH * 4;
  return sum;
}

std::size_t Renderer::textureCount() const {
  std::size_t n = 0;
  for (const auto& [k, t] : images_) n += t.tiles.size();
  for (const auto& [k, t] : texts_) n += t.tiles.size();
  return n;
}

void Renderer::fail(const std::string& file, const std::string& message) {
  if (!failed_.insert(file).second) return;
  errors_.push_back(message);
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", message.c_str());
}

namespace {

// Cuts a decoded picture into textures of at most `limit` pixels a side (one texture when
// it fits, or when there is no limit).
bool upload(SDL_Renderer* sdl, SDL_Surface* s, int limit, std::vector<SDL_Texture*>* made,
            std::vector<std::array<int, 8>>* rects) {
  const int step = limit > 2 ? limit - 2 : 0;  // room for the border on both sides
  const bool cut = limit > 0 && (s->w > limit || s->h > limit);
  const int stepX = cut ? std::min(step, s->w) : s->w, stepY = cut ? std::min(step, s->h) : s->h;
  for (int y = 0; y < s->h; y += stepY) {
    for (int x = 0; x < s->w; x += stepX) {
      const int w = std::min(stepX, s->w - x), h = std::min(stepY, s->h - y);
      // The texture holds a pixel more of each neighbour, where there is one.
      const int tx0 = cut ? std::max(0, x - 1) : x, ty0 = cut ? std::max(0, y - 1) : y;
      const int tx1 = cut ? std::min(s->w, x + w + 1) : x + w;
      const int ty1 = cut ? std::min(s->h, y + h + 1) : y + h;
      SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                         tx1 - tx0, ty1 - ty0);
      if (!t) return false;
      made->push_back(t);
      const Uint8* first = static_cast<const Uint8*>(s->pixels) +
                           static_cast<size_t>(ty0) * s->pitch + static_cast<size_t>(tx0) * 4;
      if (SDL_UpdateTexture(t, nullptr, first, s->pitch) != 0) return false;
      rects->push_back({x, y, w, h, x - tx0, y - ty0, tx1 - tx0, ty1 - ty0});
    }
  }
  return true;
}

}  // namespace

void Renderer::install(Tex& t, Decoded& d) {
  const std::string& chosen = d.file;
  SDL_Surface* surface = d.surface;
  d.surface = nullptr;
  t.loaded = true;
  t.reduced = d.reduced;
  if (!surface) {
    fail(chosen, "cannot decode image \"" + chosen + "\": " + d.error);
    assets_.broken(errors_.back());
    return;
  }
  std::vector<SDL_Texture*> made;
  std::vector<std::array<int, 8>> rects;
  const bool ok = sdl_ && upload(sdl_, surface, maxTextureSize(), &made, &rects);
  t.w = surface->w;
  t.h = surface->h;
  t.opaque = d.opaque;
  freeDecoded(surface);
  if (!ok) {
    for (SDL_Texture* m : made) SDL_DestroyTexture(m);
    fail(chosen, "cannot make a texture of \"" + chosen + "\": " + SDL_GetError());
    return;
  }
  for (size_t i = 0; i < made.size(); ++i) {
    const auto& r = rects[i];
    SDL_SetTextureBlendMode(made[i], SDL_BLENDMODE_BLEND);
    t.tiles.push_back({made[i], r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]});
  }
}

Renderer::Tex* Renderer::loadImage(const std::string& chosen) {
  Tex& t = images_[chosen];
  if (t.loaded) return &t;
  Decoded d;
  d.file = chosen;
  decode(assets_.path(chosen), &d);
  install(t, d);
  return &t;
}

Renderer::Tex* Renderer::image(const std::string& file) {
  auto it = byFile_.find(file);
  if (it != byFile_.end()) return it->second;
  Tex* t = loadImage(assets_.resolve(file, scale_));
  byFile_.emplace(file, t);
  return t;
}

Renderer::Tex* Renderer::text(const Text& txt) {
  const int pt = std::max(1, static_cast<int>(std::lround(txt.size * scale_)));
  TextKey key{txt.font, pt, txt.text()};
  auto it = texts_.find(key);
  if (it != texts_.end()) return &it->second;
  if (texts_.size() >= kTextCacheLimit) {
    for (auto& [k, t] : texts_) release(t);
    texts_.clear();
  }
  Tex& t = texts_[std::move(key)];
  t.loaded = true;
  TTF_Font* f = assets_.font(txt.font, pt);
  if (!f) {
    fail(txt.font, assets_.lastError());
  } else if (!txt.text().empty()) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, txt.text().c_str(), SDL_Color{255, 255, 255, 255});
    if (s) {
      SDL_Texture* tex = sdl_ ? SDL_CreateTextureFromSurface(sdl_, s) : nullptr;
      if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        t.tiles.push_back({tex, 0, 0, s->w, s->h, 0, 0, s->w, s->h});
      }
      t.w = s->w;
      t.h = s->h;
      SDL_FreeSurface(s);
    } else {
      const std::string m = "cannot draw text in font \"" + txt.font + "\": " + TTF_GetError();
      fail(txt.font, m);
      assets_.broken(m);
    }
  }
  return &t;
}

void Renderer::sweep(const std::vector<const Group*>& layers) {
  // What the layers name, visible or not, and how large each picture is drawn: the most
  // device pixels along its width and along its height that an object covers. A sheet's
  // frames are cut from it by the pixel, so a sheet is never reduced.
  struct Need {
    double w = 0, h = 0;
    bool keep = false;
  };
  std::map<std::string, Need> files;
  std::set<TextKey> lines;
  for (const Group* g : layers) {
    if (!g) continue;
    g->forEach([&](DisplayObject& o) {
      if (o.kind == Kind::Image) {
        const Affine m = o.worldTransform();
        Need& n = files[static_cast<const Image&>(o).file];
        const double w = std::fabs(o.width) * std::hypot(m.a, m.b) * scale_;
        const double h = std::fabs(o.height) * std::hypot(m.c, m.d) * scale_;
        // A picture drawn at no size may be drawn at any later: kept as it is.
        if (!(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h)) n.keep = true;
        n.w = std::max(n.w, w);
        n.h = std::max(n.h, h);
      }
      if (o.kind == Kind::Sprite) files[static_cast<const Sprite&>(o).sheetFile].keep = true;
      if (o.kind == Kind::Text) {
        const auto& t = static_cast<const Text&>(o);
        lines.insert(
            {t.font, std::max(1, static_cast<int>(std::lround(t.size * scale_))), t.text()});
      }
    });
  }
  std::map<std::string, Need> chosen;
  for (const auto& [f, n] : files) {
    Need& c = chosen[assets_.resolve(f, scale_)];
    c.w = std::max(c.w, n.w);
    c.h = std::max(c.h, n.h);
    c.keep = c.keep || n.keep;
  }
  byFile_.clear();
  bool released = false;
  for (auto it = images_.begin(); it != images_.end();) {
    const auto c = chosen.find(it->first);
    const Tex& t = it->second;
    // Kept, unless a reduced picture is now drawn larger than it holds, or one held whole
    // is now drawn far smaller than it is.
    const Need* n = c == chosen.end() ? nullptr : &c->second;
    const bool outgrown = n && t.reduced && (n->keep || n->w > t.w || n->h > t.h);
    const bool shrunk = n && !t.reduced && !n->keep && !t.tiles.empty() &&
                        (reducedSide(n->w, t.w) < t.w || reducedSide(n->h, t.h) < t.h);
    if (n && !outgrown && !shrunk) {
      ++it;
      continue;
    }
    release(it->second);
    released = true;
    it = images_.erase(it);
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (lines.count(it->first)) {
      ++it;
      continue;
    }
    release(it->second);
    released = true;
    it = texts_.erase(it);
  }
  if (released) letGo();
  // The pictures still missing, decoded together.
  std::vector<Decoded> jobs;
  for (const auto& [c, n] : chosen)
    if (!images_.count(c)) {
      jobs.emplace_back();
      jobs.back().file = c;
      if (!n.keep) {
        jobs.back().needW = n.w;
        jobs.back().needH = n.h;
      }
    }
  if (jobs.empty()) return;
  decodeAll(jobs, assets_);
  for (Decoded& d : jobs) install(images_[d.file], d);
}

void Renderer::letGo() {
  if (!sdl_ || software_) return;
  if (!blank_) {
    blank_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    const Uint32 clear = 0;
    if (!blank_ || SDL_UpdateTexture(blank_, nullptr, &clear, 4) != 0) return;
    SDL_SetTextureBlendMode(blank_, SDL_BLENDMODE_BLEND);
  }
  const SDL_Rect corner{0, 0, 1, 1};
  SDL_RenderCopy(sdl_, blank_, nullptr, &corner);
  SDL_RenderFlush(sdl_);
}

bool Renderer::corners(const Affine& m, double l, double t, double w, double h, float* xs,
                       float* ys) const {
  const double px[4] = {l, l + w, l + w, l};
  const double py[4] = {t, t, t + h, t + h};
  double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
  for (int i = 0; i < 4; ++i) {
    double cx, cy;
    m.apply(px[i], py[i], &cx, &cy);
    const double dx = offX_ + cx * scale_, dy = offY_ + cy * scale_;
    xs[i] = static_cast<float>(dx);
    ys[i] = static_cast<float>(dy);
    minX = std::min(minX, dx);
    maxX = std::max(maxX, dx);
    minY = std::min(minY, dy);
    maxY = std::max(maxY, dy);
  }
  // Wholly off the canvas (touching its edge from outside draws nothing either).
  return !(maxX <= offX_ || minX >= offX_ + canvasW_ * scale_ || maxY <= offY_ ||
           minY >= offY_ + canvasH_ * scale_);
}

void Renderer::emit(DrawQuad& q, bool tiled) {
  {
    const float e1x = q.x[1] - q.x[0], e1y = q.y[1] - q.y[0];
    const float e2x = q.x[3] - q.x[0], e2y = q.y[3] - q.y[0];
    const bool level = std::fabs(e1y) < 1e-4f && std::fabs(e2x) < 1e-4f;
    const bool quarter = std::fabs(e1x) < 1e-4f && std::fabs(e2y) < 1e-4f;
    if (level || quarter) {
      // A quad along the pixel grid covers whole pixels, each edge rounded to the nearest
      // pixel line: the tiles of a picture meet where the whole picture's pixels would, on
      // every driver.
      for (int i = 0; i < 4; ++i) {
        q.x[i] = std::round(q.x[i]);
        q.y[i] = std::round(q.y[i]);
      }
    }
  }
  const double e1x = q.x[1] - q.x[0], e1y = q.y[1] - q.y[0];
  const double e2x = q.x[3] - q.x[0], e2y = q.y[3] - q.y[0];
  const double len1 = std::hypot(e1x, e1y), len2 = std::hypot(e2x, e2y);
  if (len1 < 1e-6 || len2 < 1e-6) return;  // no area
  const bool rectangle = std::fabs(e1x * e2x + e1y * e2y) <= 1e-6 * len1 * len2;
  const bool gridAligned = rectangle && ((e1y == 0 && e2x == 0) || (e1x == 0 && e2y == 0));
  const bool mirrored = e1x * e2y - e1y * e2x < 0;
  // The angle of the texture's x axis: a mirrored picture is flipped first, then turned.
  const double ax = mirrored ? -e1x : e1x, ay = mirrored ? -e1y : e1y;
  double angle = std::atan2(ay, ax) * kDegPerRad;
  if (std::fabs(angle) < 1e-4) angle = 0;
  const bool upright = gridAligned && angle == 0 && !mirrored;
  if (record_) record_->push_back(q);
  if (!sdl_) return;
  if (!q.texture) {
    if (gridAligned) {
      SDL_SetRenderDrawColor(sdl_, q.r, q.g, q.b, q.a);
      const float x0 = std::min(q.x[0], q.x[2]), y0 = std::min(q.y[0], q.y[2]);
      const SDL_FRect d{x0, y0, std::fabs(q.x[2] - q.x[0]), std::fabs(q.y[2] - q.y[0])};
      SDL_RenderFillRectF(sdl_, &d);
      return;
    }
  } else {
    SDL_SetTextureBlendMode(q.texture, q.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(q.texture, q.r, q.g, q.b);
    SDL_SetTextureAlphaMod(q.texture, q.a);
    // A turned tile is drawn as triangles, whose shared edges meet its neighbours'; so is
    // a turned picture far larger than the screen on the software renderer, which would
    // turn all of it in memory first.
    const bool huge = software_ && len1 * len2 > 4.0 * outW_ * outH_;
    if (rectangle && (gridAligned || (!tiled && !huge))) {
      int tw, th;
      SDL_QueryTexture(q.texture, nullptr, nullptr, &tw, &th);
      const SDL_Rect src{static_cast<int>(std::lround(q.u[0] * tw)),
                         static_cast<int>(std::lround(q.v[0] * th)),
                         static_cast<int>(std::lround((q.u[1] - q.u[0]) * tw)),
                         static_cast<int>(std::lround((q.v[3] - q.v[0]) * th))};
      if (upright) {
        const SDL_FRect d{q.x[0], q.y[0], q.x[1] - q.x[0], q.y[3] - q.y[0]};
        SDL_RenderCopyF(sdl_, q.texture, &src, &d);
      } else {
        const float cx = (q.x[0] + q.x[2]) / 2, cy = (q.y[0] + q.y[2]) / 2;
        const SDL_FRect d{cx - static_cast<float>(len1 / 2), cy - static_cast<float>(len2 / 2),
                          static_cast<float>(len1), static_cast<float>(len2)};
        SDL_RenderCopyExF(sdl_, q.texture, &src, &d, angle, nullptr,
                          mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
      }
      return;
    }
  }
  // Sheared, or a turned rectangle without a picture, or a turned tile: two triangles.
  triangles(q);
}

void Renderer::triangles(const DrawQuad& q) {
  const SDL_Color col{q.r, q.g, q.b, q.a};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  auto draw = [&](double s0, double t0, double s1, double t1) {
    // The piece [s0, s1] x [t0, t1] of the quad, in its own 0..1 coordinates.
    const double ss[4] = {s0, s1, s1, s0}, ts[4] = {t0, t0, t1, t1};
    SDL_Vertex v[4];
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (int i = 0; i < 4; ++i) {
      const double x = q.x[0] + ss[i] * (q.x[1] - q.x[0]) + ts[i] * (q.x[3] - q.x[0]);
      const double y = q.y[0] + ss[i] * (q.y[1] - q.y[0]) + ts[i] * (q.y[3] - q.y[0]);
      v[i].position = {static_cast<float>(x), static_cast<float>(y)};
      v[i].color = col;
      v[i].tex_coord = {static_cast<float>(q.u[0] + ss[i] * (q.u[1] - q.u[0])),
                        static_cast<float>(q.v[0] + ts[i] * (q.v[3] - q.v[0]))};
      minX = std::min(minX, v[i].position.x);
      maxX = std::max(maxX, v[i].position.x);
      minY = std::min(minY, v[i].position.y);
      maxY = std::max(maxY, v[i].position.y);
    }
    if (maxX <= offX_ || minX >= offX_ + canvasW_ * scale_ || maxY <= offY_ ||
        minY >= offY_ + canvasH_ * scale_)
      return;
    SDL_RenderGeometry(sdl_, q.texture, v, 4, idx, 6);
  };
  double nx = 1, ny = 1;
  if (software_ && q.texture) {
    int tw = 0, th = 0;
    SDL_QueryTexture(q.texture, nullptr, nullptr, &tw, &th);
    const double side = maxPieceSide(std::max(tw, th));
    const double len1 = std::hypot(q.x[1] - q.x[0], q.y[1] - q.y[0]);
    const double len2 = std::hypot(q.x[3] - q.x[0], q.y[3] - q.y[0]);
    if (!std::isfinite(len1) || !std::isfinite(len2)) return;
    nx = std::max(1.0, std::ceil(len1 / side));
    ny = std::max(1.0, std::ceil(len2 / side));
  }
  for (double j = 0; j < ny; ++j)
    for (double i = 0; i < nx; ++i) draw(i / nx, j / ny, (i + 1) / nx, (j + 1) / ny);
}

void Renderer::picture(const Tex& tex, const Affine& m, double l, double t, double w, double h,
                       double sx0, double sy0, double sx1, double sy1, const Color& tint,
                       double alpha) {
  if (sx1 <= sx0 || sy1 <= sy0) return;
  const Uint8 a = byte(alpha);
  const bool tiled = tex.tiles.size() > 1;
  for (const Tile& tile : tex.tiles) {
    // The part of the wanted rectangle that this tile holds.
    const double ix0 = std::max<double>(sx0, tile.x), ix1 = std::min<double>(sx1, tile.x + tile.w);
    const double iy0 = std::max<double>(sy0, tile.y), iy1 = std::min<double>(sy1, tile.y + tile.h);
    if (ix1 <= ix0 || iy1 <= iy0) continue;
    const double kx = w / (sx1 - sx0), ky = h / (sy1 - sy0);
    DrawQuad q;
    if (!corners(m, l + (ix0 - sx0) * kx, t + (iy0 - sy0) * ky, (ix1 - ix0) * kx, (iy1 - iy0) * ky,
                 q.x, q.y))
      continue;
    q.texture = tile.tex;
    const float u0 = static_cast<float>((ix0 - tile.x + tile.texX) / tile.texW);
    const float u1 = static_cast<float>((ix1 - tile.x + tile.texX) / tile.texW);
    const float v0 = static_cast<float>((iy0 - tile.y + tile.texY) / tile.texH);
    const float v1 = static_cast<float>((iy1 - tile.y + tile.texY) / tile.texH);
    q.u[0] = q.u[3] = u0;
    q.u[1] = q.u[2] = u1;
    q.v[0] = q.v[1] = v0;
    q.v[2] = q.v[3] = v1;
    q.r = byte(tint.r);
    q.g = byte(tint.g);
    q.b = byte(tint.b);
    q.a = a;
    q.blend = !(tex.opaque && a == 255);
    emit(q, tiled);
  }
}

void Renderer::drawObject(const DisplayObject& obj, const Affine& parent, double parentAlpha) {
  const double alpha = parentAlpha * obj.alpha;
  // Nothing of an object that rounds to transparent is drawn.
  if (byte(alpha) == 0) return;
  const double rad = obj.rotation / kDegPerRad;
  Affine local;
  local.a = std::cos(rad) * obj.xScale;
  local.b = std::sin(rad) * obj.xScale;
  local.c = -std::sin(rad) * obj.yScale;
  local.d = std::cos(rad) * obj.yScale;
  local.tx = obj.x;
  local.ty = obj.y;
  const Affine m = parent * local;
  double l, t, w, h;
  obj.localRect(&l, &t, &w, &h);
  if (obj.kind == Kind::Group) {
    for (const auto& c : static_cast<const Group&>(obj).children()) drawObject(*c, m, alpha);
    return;
  }
  // Wholly off the canvas: no picture is looked up, none loaded.
  DrawQuad q;
  if (!corners(m, l, t, w, h, q.x, q.y)) return;
  switch (obj.kind) {
    case Kind::Group:
      break;
    case Kind::Rect:
      q.u[1] = q.u[2] = q.v[2] = q.v[3] = 1;
      q.r = byte(obj.tint.r);
      q.g = byte(obj.tint.g);
      q.b = byte(obj.tint.b);
      q.a = byte(alpha);
      emit(q, false);
      break;
    case Kind::Image: {
      const Tex* tex = image(static_cast<const Image&>(obj).file);
      picture(*tex, m, l, t, w, h, 0, 0, tex->w, tex->h, obj.tint, alpha);
      break;
    }
    case Kind::Text: {
      const Tex* tex = text(static_cast<const Text&>(obj));
      picture(*tex, m, l, t, w, h, 0, 0, tex->w, tex->h, obj.tint, alpha);
      break;
    }
    case Kind::Sprite: {
      const auto& sp = static_cast<const Sprite&>(obj);
      const Tex* tex = image(sp.sheetFile);
      if (tex->tiles.empty() || sp.sheet.sheetWidth <= 0) break;
      const SheetFrame& f = sp.sheet.frames[sp.sheetFrame() - 1];
      // A variant sheet is the plain sheet scaled: its rectangles scale with it.
      const double k = static_cast<double>(tex->w) / sp.sheet.sheetWidth;
      const double sx = w / f.sourceWidth, sy = h / f.sourceHeight;
      picture(*tex, m, l + f.offsetX * sx, t + f.offsetY * sy, f.width * sx, f.height * sy, f.x * k,
              f.y * k, (f.x + f.width) * k, (f.y + f.height) * k, obj.tint, alpha);
      break;
    }
  }
}

void Renderer::prepare(const std::vector<const Group*>& layers) {
  // A scene made again may get the address of the one before it: its name tells them apart
  // (and the same scene again names the same pictures).
  bool same = !sweepDue_ && layers.size() == lastLayers_.size();
  for (size_t i = 0; same && i < layers.size(); ++i)
    same = layers[i] == lastLayers_[i].first &&
           (!layers[i] || layers[i]->name == lastLayers_[i].second);
  if (same) return;
  sweep(layers);
  lastLayers_.clear();
  for (const Group* g : layers) lastLayers_.emplace_back(g, g ? g->name : std::string());
  sweepDue_ = false;
}

void Renderer::draw(const std::vector<const Group*>& layers) {
  if (record_) record_->clear();
  prepare(layers);
  if (sdl_) {
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_RenderClear(sdl_);
    SDL_Rect clip;
    canvasRect(&clip.x, &clip.y, &clip.w, &clip.h);
    SDL_RenderSetClipRect(sdl_, &clip);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  }
  for (const Group* g : layers)
    if (g) drawObject(*g, Affine{}, 1.0);
  if (sdl_) SDL_RenderSetClipRect(sdl_, nullptr);
}

SDL_Surface* Renderer::capture() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, outW_, outH_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

}  // namespace engine
