// SPDX-License-Identifier: Zlib
// The display tree walked into a list of quads: transforms, culling, sprite frames and the
// shown part of a picture.
#include "engine/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/display.h"
#include "engine/pictures.h"

namespace engine {

namespace {

constexpr double kDegPerRad = 180.0 / 3.14159265358979323846;

std::uint8_t byte(double v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// The texture pixels that a quad of one texture shows, along its width and height: its
// texture coordinates' span rounded to whole pixels.
void partSize(const DrawQuad& q, float* w, float* h) {
  *w = static_cast<float>(std::lround((q.u[1] - q.u[0]) * q.texW));
  *h = static_cast<float>(std::lround((q.v[3] - q.v[0]) * q.texH));
}

// An upright picture of one texture whose rounded quad is within a pixel of its texture
// part's own size, on both axes, is drawn at that size from its top left corner: a picture
// file a little larger than it is shown would otherwise be scaled by a pixel, which doubles
// or drops one row or column of it, and which a software renderer blends pixel by pixel in
// its generic loop, some three times slower than an unscaled blend.
void keepOwnSize(DrawQuad& q) {
  const float w = q.x[1] - q.x[0], h = q.y[3] - q.y[0];
  if (w <= 0 || h <= 0) return;  // mirrored or flipped: drawn turned
  float pw = 0, ph = 0;
  partSize(q, &pw, &ph);
  if (pw <= 0 || ph <= 0 || std::fabs(w - pw) > 1 || std::fabs(h - ph) > 1) return;
  q.x[1] = q.x[2] = q.x[0] + pw;
  q.y[2] = q.y[3] = q.y[0] + ph;
}

// Walks the layers into the list.
class Builder {
 public:
  Builder(Pictures& store, DrawList& list, std::map<std::string, double>* enlarged)
      : store_(store), list_(list), at_(list.at), enlarged_(enlarged) {}

  void object(const DisplayObject& obj, const Affine& parent, double parentAlpha);

 private:
  // Corners of the local rectangle on the output; false when they lie wholly off the canvas.
  bool corners(const Affine& m, double l, double t, double w, double h, float* xs, float* ys) const;
  // Adds the quad as drawn: along the pixel grid it covers whole pixels, each edge rounded
  // to the nearest pixel line, so that the tiles of a picture meet where the whole
  // picture's pixels would on every driver. A quad of no area is left out.
  void add(DrawQuad& q);
  // The part [sx0, sx1) × [sy0, sy1) of the picture (its pixels) into the local rectangle
  // l, t, w, h, tile by tile.
  void picture(const Held& held, const Affine& m, double l, double t, double w, double h,
               double sx0, double sy0, double sx1, double sy1, const Color& tint, double alpha);
  // Notes that `file` is drawn at `k` device pixels a pixel of it (k in canvas units).
  void enlarged(const std::string& file, double k);

  Pictures& store_;
  DrawList& list_;
  const Placement& at_;
  std::map<std::string, double>* enlarged_;
};

bool Builder::corners(const Affine& m, double l, double t, double w, double h, float* xs,
                      float* ys) const {
  const double px[4] = {l, l + w, l + w, l};
  const double py[4] = {t, t, t + h, t + h};
  double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
  for (int i = 0; i < 4; ++i) {
    double cx, cy;
    m.apply(px[i], py[i], &cx, &cy);
    const double dx = at_.offX + cx * at_.scale, dy = at_.offY + cy * at_.scale;
    xs[i] = static_cast<float>(dx);
    ys[i] = static_cast<float>(dy);
    minX = std::min(minX, dx);
    maxX = std::max(maxX, dx);
    minY = std::min(minY, dy);
    maxY = std::max(maxY, dy);
  }
  // Wholly off the canvas (touching its edge from outside draws nothing either).
  return !(maxX <= at_.offX || minX >= at_.right() || maxY <= at_.offY || minY >= at_.bottom());
}

void Builder::add(DrawQuad& q) {
  {
    const float e1x = q.x[1] - q.x[0], e1y = q.y[1] - q.y[0];
    const float e2x = q.x[3] - q.x[0], e2y = q.y[3] - q.y[0];
    const bool level = std::fabs(e1y) < 1e-4f && std::fabs(e2x) < 1e-4f;
    const bool quarter = std::fabs(e1x) < 1e-4f && std::fabs(e2y) < 1e-4f;
    if (level || quarter) {
      for (int i = 0; i < 4; ++i) {
        q.x[i] = std::round(q.x[i]);
        q.y[i] = std::round(q.y[i]);
      }
      if (level && q.texture && !q.tiled) keepOwnSize(q);
    }
  }
  const double len1 = std::hypot(q.x[1] - q.x[0], q.y[1] - q.y[0]);
  const double len2 = std::hypot(q.x[3] - q.x[0], q.y[3] - q.y[0]);
  if (len1 < 1e-6 || len2 < 1e-6) return;  // no area
  list_.quads.push_back(q);
}

void Builder::picture(const Held& held, const Affine& m, double l, double t, double w, double h,
                      double sx0, double sy0, double sx1, double sy1, const Color& tint,
                      double alpha) {
  if (sx1 <= sx0 || sy1 <= sy0) return;
  const std::uint8_t a = byte(alpha);
  const bool tiled = held.tiles.size() > 1;
  for (const Tile& tile : held.tiles) {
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
    q.texW = tile.texW;
    q.texH = tile.texH;
    q.tiled = tiled;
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
    q.blend = !(held.opaque && a == 255);
    add(q);
  }
}

void Builder::object(const DisplayObject& obj, const Affine& parent, double parentAlpha) {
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
    for (const auto& c : static_cast<const Group&>(obj).children()) object(*c, m, alpha);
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
      add(q);
      break;
    case Kind::Image: {
      const std::string& file = static_cast<const Image&>(obj).file;
      Held* held = store_.image(file);
      if (held->values) store_.reach(*held, file, m, l, t, w, h);
      const Held* tex = held;
      if (tex->part) {
        double shown[4];
        shownPart(m, l, t, w, h, at_.canvasW, at_.canvasH, shown);
        tex = store_.covering(file, tex, shown);
      }
      if (enlarged_ && tex->w > 0 && tex->h > 0)
        enlarged(file, std::max(std::hypot(m.a, m.b) * std::fabs(w) / tex->w,
                                std::hypot(m.c, m.d) * std::fabs(h) / tex->h));
      picture(*tex, m, l, t, w, h, 0, 0, tex->w, tex->h, obj.tint, alpha);
      break;
    }
    case Kind::Text: {
      const Held* tex = store_.text(static_cast<const Text&>(obj));
      // The outline lies round the letters' own rectangle.
      const double pad = tex->pad / at_.scale;
      picture(*tex, m, l - pad, t - pad, w + 2 * pad, h + 2 * pad, 0, 0, tex->w, tex->h, obj.tint,
              alpha);
      break;
    }
    case Kind::Sprite: {
      const auto& sp = static_cast<const Sprite&>(obj);
      const Held* tex = store_.image(sp.sheetFile);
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

void Builder::enlarged(const std::string& file, double k) {
  // From canvas units to the output's device pixels.
  k *= at_.scale;
  if (!std::isfinite(k)) return;
  double& most = (*enlarged_)[file];
  most = std::max(most, k);
}

}  // namespace

void buildList(const std::vector<const Group*>& layers, Pictures& store, DrawList* list,
               std::map<std::string, double>* enlarged) {
  list->quads.clear();
  Builder b(store, *list, enlarged);
  for (const Group* g : layers)
    if (g) b.object(*g, Affine{}, 1.0);
}

}  // namespace engine
