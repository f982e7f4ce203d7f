// SPDX-License-Identifier: Zlib
// Drawing: the display objects' quads handed to SDL as the cheapest calls that draw them.
#include "engine/render.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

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
  if (SDL_QueryTexture(q.texture, nullptr, nullptr, &tw, &th) != 0) return SDL_Rect{};
  return SDL_Rect{static_cast<int>(std::lround(q.u[0] * tw)),
                  static_cast<int>(std::lround(q.v[0] * th)),
                  static_cast<int>(std::lround((q.u[1] - q.u[0]) * tw)),
                  static_cast<int>(std::lround((q.v[3] - q.v[0]) * th))};
}

// Sets a recorded upright copy to the part drawn: `d` on the screen from `src` of its texture.
void recordAsDrawn(DrawQuad* q, const SDL_FRect& d, const SDL_Rect& src) {
  int tw = 0, th = 0;
  if (SDL_QueryTexture(q->texture, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return;
  q->x[0] = q->x[3] = d.x;
  q->x[1] = q->x[2] = d.x + d.w;
  q->y[0] = q->y[1] = d.y;
  q->y[2] = q->y[3] = d.y + d.h;
  q->u[0] = q->u[3] = static_cast<float>(src.x) / static_cast<float>(tw);
  q->u[1] = q->u[2] = static_cast<float>(src.x + src.w) / static_cast<float>(tw);
  q->v[0] = q->v[1] = static_cast<float>(src.y) / static_cast<float>(th);
  q->v[2] = q->v[3] = static_cast<float>(src.y + src.h) / static_cast<float>(th);
}

// An upright picture of one texture whose rounded quad is within a pixel of its texture
// part's own size, on both axes, is drawn at that size from its top left corner: a picture
// file a little larger than it is shown would otherwise be scaled by a pixel, which doubles
// or drops one row or column of it, and which SDL's software renderer blends pixel by pixel
// in its generic loop, some three times slower than an unscaled blend.
void keepOwnSize(DrawQuad& q) {
  const float w = q.x[1] - q.x[0], h = q.y[3] - q.y[0];
  if (w <= 0 || h <= 0) return;  // mirrored or flipped: drawn turned
  const SDL_Rect part = texturePart(q);
  const auto pw = static_cast<float>(part.w), ph = static_cast<float>(part.h);
  if (pw <= 0 || ph <= 0 || std::fabs(w - pw) > 1 || std::fabs(h - ph) > 1) return;
  q.x[1] = q.x[2] = q.x[0] + pw;
  q.y[2] = q.y[3] = q.y[0] + ph;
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

Renderer::Renderer(SDL_Renderer* sdl, Assets& assets, int canvasW, int canvasH)
    : sdl_(sdl), assets_(assets), canvasW_(canvasW), canvasH_(canvasH) {
  int w = canvasW, h = canvasH;
  if (sdl_) {
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl_, &info) == 0) {
      driverLimit_ = std::min(info.max_texture_width, info.max_texture_height);
      software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
      for (Uint32 i = 0; i < info.num_texture_formats && !software_; ++i)
        if (info.texture_formats[i] == SDL_PIXELFORMAT_RGBA32) rgbaTaken_ = true;
    }
  }
  setOutput(w, h);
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
      if (level && q.texture && !tiled) keepOwnSize(q);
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
      SDL_Rect src = texturePart(q);
      if (upright) {
        SDL_FRect d{q.x[0], q.y[0], q.x[1] - q.x[0], q.y[3] - q.y[0]};
        if (software_ && (static_cast<float>(src.w) != d.w || static_cast<float>(src.h) != d.h)) {
          clipSpan(&d.x, &d.w, &src.x, &src.w, outW_);
          clipSpan(&d.y, &d.h, &src.y, &src.h, outH_);
          // The list holds what is drawn: the copy as cut.
          if (record_) recordAsDrawn(&record_->back(), d, src);
        }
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
    // A tall picture's strip far from the canvas, not made.
    if (!tile.tex) continue;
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
      const std::string& file = static_cast<const Image&>(obj).file;
      Tex* held = image(file);
      if (held->values) reach(*held, file, m, l, t, w, h);
      const Tex* tex = held;
      if (tex->part) {
        double shown[4];
        shownPart(m, l, t, w, h, shown);
        tex = covering(file, tex, shown);
      }
      if (enlarged_ && tex->w > 0 && tex->h > 0)
        enlarged(file, std::max(std::hypot(m.a, m.b) * std::fabs(w) / tex->w,
                                std::hypot(m.c, m.d) * std::fabs(h) / tex->h));
      picture(*tex, m, l, t, w, h, 0, 0, tex->w, tex->h, obj.tint, alpha);
      break;
    }
    case Kind::Text: {
      const Tex* tex = text(static_cast<const Text&>(obj));
      // The outline lies round the letters' own rectangle.
      const double pad = tex->pad / scale_;
      picture(*tex, m, l - pad, t - pad, w + 2 * pad, h + 2 * pad, 0, 0, tex->w, tex->h, obj.tint,
              alpha);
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
      if (enlarged_ && k > 0)
        enlarged(sp.sheetFile, std::max(std::hypot(m.a, m.b) * std::fabs(sx),
                                        std::hypot(m.c, m.d) * std::fabs(sy)) /
                                   k);
      picture(*tex, m, l + f.offsetX * sx, t + f.offsetY * sy, f.width * sx, f.height * sy, f.x * k,
              f.y * k, (f.x + f.width) * k, (f.y + f.height) * k, obj.tint, alpha);
      break;
    }
  }
}

void Renderer::enlarged(const std::string& file, double k) {
  // From canvas units to the output's device pixels.
  k *= scale_;
  if (!std::isfinite(k)) return;
  double& most = (*enlarged_)[file];
  most = std::max(most, k);
}

void Renderer::prepare(const std::vector<const Group*>& layers) {
  // A scene made again may get the address of the one before it: its name tells them apart
  // (and the same scene again names the same pictures).
  bool same = !sweepDue_ && layers.size() == lastLayers_.size();
  for (size_t i = 0; same && i < layers.size(); ++i)
    same = layers[i] == lastLayers_[i].first &&
           (!layers[i] || layers[i]->name == lastLayers_[i].second);
  if (!same) {
    sweep(layers);
    lastLayers_.clear();
    for (const Group* g : layers) lastLayers_.emplace_back(g, g ? g->name : std::string());
    sweepDue_ = false;
  }
  lookAhead();
}

void Renderer::draw(const std::vector<const Group*>& layers) {
  prepare(layers);
  drawPrepared(layers);
}

void Renderer::drawPrepared(const std::vector<const Group*>& layers) {
  if (record_) record_->clear();
  ++draws_;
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
  dropStrips();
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
