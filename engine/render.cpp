#include "engine/render.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/assets.h"

namespace engine {

namespace {
constexpr size_t kTextCacheLimit = 256;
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

// A quad whose sides line up with the pixels. SDL's software renderer copies one whose
// corners run left to right and top to bottom as a scaled picture, without triangles and
// at any size (piece() gives a mirrored one in that order): cut in pieces, it would show
// seams between them.
bool upright(const SDL_Vertex (&v)[4]) {
  const SDL_FPoint &p0 = v[0].position, &p1 = v[1].position, &p2 = v[2].position,
                   &p3 = v[3].position;
  return p0.y == p1.y && p2.y == p3.y && p0.x == p3.x && p1.x == p2.x;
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
  SDL_RendererInfo info;
  if (sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0)
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (sdl_) SDL_GetRendererOutputSize(sdl_, &w, &h);
  setOutput(w, h);
}

Renderer::~Renderer() {
  for (auto& [k, t] : images_)
    if (t.tex) SDL_DestroyTexture(t.tex);
  for (auto& [k, t] : texts_)
    if (t.tex) SDL_DestroyTexture(t.tex);
}

void Renderer::setOutput(int pixelW, int pixelH) {
  pixelW = std::max(1, pixelW);
  pixelH = std::max(1, pixelH);
  outW_ = pixelW;
  outH_ = pixelH;
  scale_ = std::min(static_cast<double>(pixelW) / canvasW_, static_cast<double>(pixelH) / canvasH_);
  offX_ = (pixelW - canvasW_ * scale_) / 2;
  offY_ = (pixelH - canvasH_ * scale_) / 2;
  // Text is rendered at the output's density; a new density needs new textures.
  for (auto& [k, t] : texts_)
    if (t.tex) SDL_DestroyTexture(t.tex);
  texts_.clear();
}

void Renderer::toCanvas(double px, double py, double* cx, double* cy) const {
  *cx = (px - offX_) / scale_;
  *cy = (py - offY_) / scale_;
}

void Renderer::fail(const std::string& file, const std::string& message) {
  if (!failed_.insert(file).second) return;
  errors_.push_back(message);
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", message.c_str());
}

Renderer::Tex Renderer::image(const std::string& file) {
  const std::string chosen = assets_.resolve(file, scale_);
  auto it = images_.find(chosen);
  if (it != images_.end()) return it->second;
  Tex t;
  t.tex = IMG_LoadTexture(sdl_, assets_.path(chosen).c_str());
  if (t.tex) {
    SDL_QueryTexture(t.tex, nullptr, nullptr, &t.w, &t.h);
    SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
  } else {
    fail(chosen, "cannot decode image \"" + chosen + "\": " + IMG_GetError());
  }
  images_[chosen] = t;
  return t;
}

Renderer::Tex Renderer::text(const Text& txt) {
  const int pt = std::max(1, static_cast<int>(std::lround(txt.size * scale_)));
  const std::string key = txt.font + "\x1f" + std::to_string(pt) + "\x1f" + txt.text();
  auto it = texts_.find(key);
  if (it != texts_.end()) return it->second;
  if (texts_.size() >= kTextCacheLimit) {
    for (auto& [k, t] : texts_)
      if (t.tex) SDL_DestroyTexture(t.tex);
    texts_.clear();
  }
  Tex t;
  TTF_Font* f = assets_.font(txt.font, pt);
  if (!f) {
    fail(txt.font, assets_.lastError());
  } else if (!txt.text().empty()) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, txt.text().c_str(), SDL_Color{255, 255, 255, 255});
    if (s) {
      t.tex = SDL_CreateTextureFromSurface(sdl_, s);
      t.w = s->w;
      t.h = s->h;
      SDL_FreeSurface(s);
      if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
    }
  }
  texts_[key] = t;
  return t;
}

void Renderer::quad(const Tex* tex, const Affine& m, const Quad& q, const Color& tint,
                    double alpha) {
  const SDL_Color colour{byte(tint.r), byte(tint.g), byte(tint.b), byte(alpha)};
  SDL_Vertex whole[4];
  corners(m, q, colour, whole);
  if (!software_ || upright(whole)) return piece(tex, m, q, colour);
  const double side = maxPieceSide(tex ? std::max(tex->w, tex->h) : 0);
  const double lenX = std::hypot(m.a, m.b) * std::fabs(q.w) * scale_;
  const double lenY = std::hypot(m.c, m.d) * std::fabs(q.h) * scale_;
  if (!std::isfinite(lenX) || !std::isfinite(lenY)) return;
  const double nx = std::max(1.0, std::ceil(lenX / side));
  const double ny = std::max(1.0, std::ceil(lenY / side));
  if (nx == 1 && ny == 1) return piece(tex, m, q, colour);
  // Only the pieces over the canvas: its corners, in the rectangle's own units, bound them.
  Affine inv;
  if (!m.invert(&inv)) return;
  double i0 = nx, i1 = -1, j0 = ny, j1 = -1;
  for (const auto& [cx, cy] :
       {std::pair<double, double>{0, 0}, {canvasW_, 0}, {canvasW_, canvasH_}, {0, canvasH_}}) {
    double lx, ly;
    inv.apply(cx, cy, &lx, &ly);
    const double i = std::floor((lx - q.l) / q.w * nx), j = std::floor((ly - q.t) / q.h * ny);
    i0 = std::min(i0, i), i1 = std::max(i1, i), j0 = std::min(j0, j), j1 = std::max(j1, j);
  }
  i0 = std::max(i0, 0.0), i1 = std::min(i1, nx - 1), j0 = std::max(j0, 0.0),
  j1 = std::min(j1, ny - 1);
  for (double j = j0; j <= j1; ++j)
    for (double i = i0; i <= i1; ++i) {
      const double fx0 = i / nx, fx1 = (i + 1) / nx, fy0 = j / ny, fy1 = (j + 1) / ny;
      const Quad p{.l = q.l + q.w * fx0,
                   .t = q.t + q.h * fy0,
                   .w = q.w * (fx1 - fx0),
                   .h = q.h * (fy1 - fy0),
                   .u0 = q.u0 + (q.u1 - q.u0) * fx0,
                   .v0 = q.v0 + (q.v1 - q.v0) * fy0,
                   .u1 = q.u0 + (q.u1 - q.u0) * fx1,
                   .v1 = q.v0 + (q.v1 - q.v0) * fy1};
      piece(tex, m, p, colour);
    }
}

void Renderer::corners(const Affine& m, const Quad& q, const SDL_Color& colour,
                       SDL_Vertex (&v)[4]) const {
  const double xs[4] = {q.l, q.l + q.w, q.l + q.w, q.l};
  const double ys[4] = {q.t, q.t, q.t + q.h, q.t + q.h};
  const double us[4] = {q.u0, q.u1, q.u1, q.u0};
  const double vs[4] = {q.v0, q.v0, q.v1, q.v1};
  for (int i = 0; i < 4; ++i) {
    double cx, cy;
    m.apply(xs[i], ys[i], &cx, &cy);
    v[i].position.x = static_cast<float>(offX_ + cx * scale_);
    v[i].position.y = static_cast<float>(offY_ + cy * scale_);
    v[i].color = colour;
    v[i].tex_coord.x = static_cast<float>(us[i]);
    v[i].tex_coord.y = static_cast<float>(vs[i]);
  }
}

void Renderer::piece(const Tex* tex, const Affine& m, const Quad& q, const SDL_Color& colour) {
  SDL_Vertex v[4];
  corners(m, q, colour, v);
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
  for (int i = 0; i < 4; ++i) {
    minX = std::min(minX, v[i].position.x);
    maxX = std::max(maxX, v[i].position.x);
    minY = std::min(minY, v[i].position.y);
    maxY = std::max(maxY, v[i].position.y);
  }
  // Objects wholly off the canvas are not drawn.
  if (!(maxX >= offX_ && minX <= offX_ + canvasW_ * scale_ && maxY >= offY_ &&
        minY <= offY_ + canvasH_ * scale_))
    return;
  // A mirrored upright quad runs left to right and top to bottom, its texture flipped.
  if (upright(v) && v[1].position.x < v[0].position.x) {
    std::swap(v[0], v[1]);
    std::swap(v[2], v[3]);
  }
  if (upright(v) && v[3].position.y < v[0].position.y) {
    std::swap(v[0], v[3]);
    std::swap(v[1], v[2]);
  }
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(sdl_, tex ? tex->tex : nullptr, v, 4, idx, 6);
}

void Renderer::drawObject(const DisplayObject& obj, const Affine& parent, double parentAlpha) {
  const double alpha = parentAlpha * obj.alpha;
  if (alpha <= 0) return;
  const double rad = obj.rotation * 3.14159265358979323846 / 180.0;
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
  switch (obj.kind) {
    case Kind::Group:
      for (const auto& c : static_cast<const Group&>(obj).children()) drawObject(*c, m, alpha);
      break;
    case Kind::Rect:
      quad(nullptr, m, {.l = l, .t = t, .w = w, .h = h, .u0 = 0, .v0 = 0, .u1 = 1, .v1 = 1},
           obj.tint, alpha);
      break;
    case Kind::Image: {
      Tex tex = image(static_cast<const Image&>(obj).file);
      if (tex.tex)
        quad(&tex, m, {.l = l, .t = t, .w = w, .h = h, .u0 = 0, .v0 = 0, .u1 = 1, .v1 = 1},
             obj.tint, alpha);
      break;
    }
    case Kind::Text: {
      const auto& txt = static_cast<const Text&>(obj);
      Tex tex = text(txt);
      if (tex.tex)
        quad(&tex, m, {.l = l, .t = t, .w = w, .h = h, .u0 = 0, .v0 = 0, .u1 = 1, .v1 = 1},
             obj.tint, alpha);
      break;
    }
    case Kind::Sprite: {
      const auto& sp = static_cast<const Sprite&>(obj);
      Tex tex = image(sp.sheetFile);
      if (!tex.tex || sp.sheet.sheetWidth <= 0) break;
      const SheetFrame& f = sp.sheet.frames[sp.sheetFrame() - 1];
      // A variant sheet is the plain sheet scaled: its rectangles scale with it.
      const double k = static_cast<double>(tex.w) / sp.sheet.sheetWidth;
      const double sx = w / f.sourceWidth, sy = h / f.sourceHeight;
      quad(&tex, m,
           {.l = l + f.offsetX * sx,
            .t = t + f.offsetY * sy,
            .w = f.width * sx,
            .h = f.height * sy,
            .u0 = f.x * k / tex.w,
            .v0 = f.y * k / tex.h,
            .u1 = (f.x + f.width) * k / tex.w,
            .v1 = (f.y + f.height) * k / tex.h},
           obj.tint, alpha);
      break;
    }
  }
}

void Renderer::draw(const std::vector<const Group*>& layers) {
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_RenderClear(sdl_);
  SDL_Rect clip{static_cast<int>(std::lround(offX_)), static_cast<int>(std::lround(offY_)),
                static_cast<int>(std::lround(canvasW_ * scale_)),
                static_cast<int>(std::lround(canvasH_ * scale_))};
  SDL_RenderSetClipRect(sdl_, &clip);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  for (const Group* g : layers)
    if (g) drawObject(*g, Affine{}, 1.0);
  SDL_RenderSetClipRect(sdl_, nullptr);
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
