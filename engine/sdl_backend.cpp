// SPDX-License-Identifier: Zlib
#include "engine/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double kDegPerRad = 180.0 / 3.14159265358979323846;

// SDL's software triangles multiply twice a triangle's area, measured in half pixels, by
// texture coordinates in 32-bit whole numbers: past 2^31 the picture is read from outside
// its texture, beyond its memory (a crash). Pieces with sides of at most this many device
// pixels keep every such product under 2^31 / 4: 4 side² (texture side + 1) <= 2^29.
double maxPieceSide(int textureSide) {
  return std::sqrt(std::ldexp(1.0, 29) / (4.0 * (textureSide + 1)));
}

// The visible part [0, limit) of a scaled copy's span: `d0`, `dw` its device pixels (whole
// numbers), `s0`, `sw` its texture pixels. SDL's software renderer scales a copy that
// reaches past the screen into a surface of its whole drawn size, then blits the visible
// part: for a backdrop drawn beyond the screen that is several screens' worth of pixels
// scaled, and a fresh block of memory, at every frame. Clipped here, SDL scales the visible
// part straight onto the screen. The texture span is rounded to whole pixels, so a pixel
// may sample its neighbour in the texture where the whole copy would not: the clipped copy
// starts its sampling afresh at the screen's edge.
void clipSpan(float* d0, float* dw, int* s0, int* sw, int limit) {
  const double full0 = *d0, full1 = *d0 + *dw;
  const double v0 = std::max(full0, 0.0), v1 = std::min(full1, static_cast<double>(limit));
  if ((v0 == full0 && v1 == full1) || v1 <= v0) return;
  const double perPixel = *sw / (full1 - full0);
  const int first = *s0, last = *s0 + *sw;
  const int a =
      std::clamp(static_cast<int>(std::lround(first + (v0 - full0) * perPixel)), first, last - 1);
  const int b =
      std::clamp(static_cast<int>(std::lround(first + (v1 - full0) * perPixel)), a + 1, last);
  *d0 = static_cast<float>(v0);
  *dw = static_cast<float>(v1 - v0);
  *s0 = a;
  *sw = b - a;
}

// The texture pixels that a quad of one texture shows: its texture coordinates rounded to
// whole pixels (an empty part when the texture cannot tell its size).
SDL_Rect texturePart(const DrawQuad& q) {
  int tw = 0, th = 0;
  if (SDL_QueryTexture(sdlTexture(q.texture), nullptr, nullptr, &tw, &th) != 0) return SDL_Rect{};
  return SDL_Rect{static_cast<int>(std::lround(q.u[0] * tw)),
                  static_cast<int>(std::lround(q.v[0] * th)),
                  static_cast<int>(std::lround((q.u[1] - q.u[0]) * tw)),
                  static_cast<int>(std::lround((q.v[3] - q.v[0]) * th))};
}

// Sets an upright copy's quad to the part drawn: `d` on the screen from `src` of its texture.
void asDrawn(DrawQuad* q, const SDL_FRect& d, const SDL_Rect& src) {
  int tw = 0, th = 0;
  if (SDL_QueryTexture(sdlTexture(q->texture), nullptr, nullptr, &tw, &th) != 0 || tw <= 0 ||
      th <= 0)
    return;
  q->x[0] = q->x[3] = d.x;
  q->x[1] = q->x[2] = d.x + d.w;
  q->y[0] = q->y[1] = d.y;
  q->y[2] = q->y[3] = d.y + d.h;
  q->u[0] = q->u[3] = static_cast<float>(src.x) / static_cast<float>(tw);
  q->u[1] = q->u[2] = static_cast<float>(src.x + src.w) / static_cast<float>(tw);
  q->v[0] = q->v[1] = static_cast<float>(src.y) / static_cast<float>(th);
  q->v[2] = q->v[3] = static_cast<float>(src.y + src.h) / static_cast<float>(th);
}

}  // namespace

SDL_Texture* sdlTexture(const Texture* t) {
  // A texture this backend made is an SDL texture under another name.
  return reinterpret_cast<SDL_Texture*>(const_cast<Texture*>(t));
}

namespace {

Texture* ours(SDL_Texture* t) {
  return reinterpret_cast<Texture*>(t);
}

}  // namespace

SdlBackend::SdlBackend(SDL_Renderer* sdl) : sdl_(sdl) {
  SDL_RendererInfo info;
  if (sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0) {
    driverLimit_ = std::min(info.max_texture_width, info.max_texture_height);
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    for (Uint32 i = 0; i < info.num_texture_formats && !software_; ++i)
      if (info.texture_formats[i] == SDL_PIXELFORMAT_RGBA32) rgbaTaken_ = true;
  }
}

SdlBackend::~SdlBackend() {
  if (blank_) SDL_DestroyTexture(blank_);
}

void SdlBackend::outputSize(int* w, int* h) const {
  *w = *h = 1;
  if (sdl_) SDL_GetRendererOutputSize(sdl_, w, h);
}

Texture* SdlBackend::makeTexture(int w, int h, bool rgba) {
  if (!sdl_) return nullptr;
  const Uint32 format = rgba ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_ARGB8888;
  SDL_Texture* t = SDL_CreateTexture(sdl_, format, SDL_TEXTUREACCESS_STATIC, w, h);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return ours(t);
}

bool SdlBackend::fillTexture(Texture* t, int x, int y, int w, int h, const void* pixels,
                             int pitch) {
  const SDL_Rect band{x, y, w, h};
  return SDL_UpdateTexture(sdlTexture(t), &band, pixels, pitch) == 0;
}

Texture* SdlBackend::textureOf(const SDL_Surface* s) {
  if (!sdl_) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(sdl_, const_cast<SDL_Surface*>(s));
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return ours(t);
}

void SdlBackend::freeTexture(Texture* t) {
  SDL_DestroyTexture(sdlTexture(t));
}

std::string SdlBackend::lastError() const {
  return SDL_GetError();
}

void SdlBackend::letGo() {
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

void SdlBackend::draw(DrawList& list) {
  if (!sdl_) return;
  const Placement& at = list.at;
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_RenderClear(sdl_);
  const SDL_Rect clip{static_cast<int>(std::lround(at.offX)),
                      static_cast<int>(std::lround(at.offY)),
                      static_cast<int>(std::lround(at.canvasW * at.scale)),
                      static_cast<int>(std::lround(at.canvasH * at.scale))};
  SDL_RenderSetClipRect(sdl_, &clip);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  for (DrawQuad& q : list.quads) emit(q, at);
  SDL_RenderSetClipRect(sdl_, nullptr);
}

void SdlBackend::emit(DrawQuad& q, const Placement& at) {
  const double e1x = q.x[1] - q.x[0], e1y = q.y[1] - q.y[0];
  const double e2x = q.x[3] - q.x[0], e2y = q.y[3] - q.y[0];
  const double len1 = std::hypot(e1x, e1y), len2 = std::hypot(e2x, e2y);
  const bool rectangle = std::fabs(e1x * e2x + e1y * e2y) <= 1e-6 * len1 * len2;
  const bool gridAligned = rectangle && ((e1y == 0 && e2x == 0) || (e1x == 0 && e2y == 0));
  const bool mirrored = e1x * e2y - e1y * e2x < 0;
  // The angle of the texture's x axis: a mirrored picture is flipped first, then turned.
  const double ax = mirrored ? -e1x : e1x, ay = mirrored ? -e1y : e1y;
  double angle = std::atan2(ay, ax) * kDegPerRad;
  if (std::fabs(angle) < 1e-4) angle = 0;
  const bool upright = gridAligned && angle == 0 && !mirrored;
  SDL_Texture* tex = sdlTexture(q.texture);
  if (!tex) {
    if (gridAligned) {
      SDL_SetRenderDrawColor(sdl_, q.r, q.g, q.b, q.a);
      const float x0 = std::min(q.x[0], q.x[2]), y0 = std::min(q.y[0], q.y[2]);
      const SDL_FRect d{x0, y0, std::fabs(q.x[2] - q.x[0]), std::fabs(q.y[2] - q.y[0])};
      SDL_RenderFillRectF(sdl_, &d);
      return;
    }
  } else {
    SDL_SetTextureBlendMode(tex, q.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex, q.r, q.g, q.b);
    SDL_SetTextureAlphaMod(tex, q.a);
    // A turned tile is drawn as triangles, whose shared edges meet its neighbours'; so is
    // a turned picture far larger than the screen on the software renderer, which would
    // turn all of it in memory first.
    const bool huge = software_ && len1 * len2 > 4.0 * at.outW * at.outH;
    if (rectangle && (gridAligned || (!q.tiled && !huge))) {
      SDL_Rect src = texturePart(q);
      if (upright) {
        SDL_FRect d{q.x[0], q.y[0], q.x[1] - q.x[0], q.y[3] - q.y[0]};
        if (software_ && (static_cast<float>(src.w) != d.w || static_cast<float>(src.h) != d.h)) {
          clipSpan(&d.x, &d.w, &src.x, &src.w, at.outW);
          clipSpan(&d.y, &d.h, &src.y, &src.h, at.outH);
          // The list holds what is drawn: the copy as cut.
          asDrawn(&q, d, src);
        }
        SDL_RenderCopyF(sdl_, tex, &src, &d);
      } else {
        const float cx = (q.x[0] + q.x[2]) / 2, cy = (q.y[0] + q.y[2]) / 2;
        const SDL_FRect d{cx - static_cast<float>(len1 / 2), cy - static_cast<float>(len2 / 2),
                          static_cast<float>(len1), static_cast<float>(len2)};
        SDL_RenderCopyExF(sdl_, tex, &src, &d, angle, nullptr,
                          mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
      }
      return;
    }
  }
  // Sheared, or a turned rectangle without a picture, or a turned tile: two triangles.
  triangles(q, at);
}

void SdlBackend::triangles(const DrawQuad& q, const Placement& at) {
  const SDL_Color col{q.r, q.g, q.b, q.a};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_Texture* tex = sdlTexture(q.texture);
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
    if (maxX <= at.offX || minX >= at.right() || maxY <= at.offY || minY >= at.bottom()) return;
    SDL_RenderGeometry(sdl_, tex, v, 4, idx, 6);
  };
  double nx = 1, ny = 1;
  if (software_ && tex) {
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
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

SDL_Surface* SdlBackend::capture(int w, int h) const {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

}  // namespace engine
