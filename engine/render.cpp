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
// The most that a textured triangle of the software renderer may carry (its texture's larger
// side times its drawn area, in pixels), half of where SDL's overflow begins.
constexpr double kSoftwareTriangleLoad = 1 << 28;
constexpr int kMaxTiles = 16;
Uint8 byte(double v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}
}  // namespace

Renderer::Renderer(SDL_Renderer* sdl, Assets& assets, int canvasW, int canvasH)
    : sdl_(sdl), assets_(assets), canvasW_(canvasW), canvasH_(canvasH) {
  int w = canvasW, h = canvasH;
  if (sdl_) SDL_GetRendererOutputSize(sdl_, &w, &h);
  SDL_RendererInfo info;
  software_ = sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  setOutput(w, h);
}

Renderer::~Renderer() {
  for (auto& [k, t] : images_)
    if (t.tex) SDL_DestroyTexture(t.tex);
  for (auto& [k, t] : texts_)
    if (t.tex) SDL_DestroyTexture(t.tex);
}

void Renderer::setOutput(int pixelW, int pixelH) {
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

void Renderer::fail(const std::string& message) {
  if (std::find(errors_.begin(), errors_.end(), message) == errors_.end()) {
    errors_.push_back(message);
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", message.c_str());
  }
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
    fail("cannot decode image \"" + chosen + "\": " + IMG_GetError());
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
    fail(assets_.lastError());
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

void Renderer::quad(SDL_Texture* tex, const Affine& m, double l, double t, double w, double h,
                    double u0, double v0, double u1, double v1, const Color& tint, double alpha) {
  const auto place = [&](double x, double y) {
    double cx, cy;
    m.apply(x, y, &cx, &cy);
    return SDL_FPoint{static_cast<float>(offX_ + cx * scale_),
                      static_cast<float>(offY_ + cy * scale_)};
  };
  const SDL_FPoint corner[4] = {place(l, t), place(l + w, t), place(l + w, t + h), place(l, t + h)};
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
  for (const SDL_FPoint& p : corner) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // Objects wholly off the canvas are not drawn.
  if (maxX < offX_ || minX > offX_ + canvasW_ * scale_ || maxY < offY_ ||
      minY > offY_ + canvasH_ * scale_)
    return;
  const SDL_Color col{byte(tint.r), byte(tint.g), byte(tint.b), byte(alpha)};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  const bool upright = corner[0].y == corner[1].y && corner[1].x == corner[2].x &&
                       corner[2].y == corner[3].y && corner[3].x == corner[0].x;
  // SDL's software renderer draws an upright quad whose corners run left to right and top
  // to bottom as a scaled copy, which takes any size; so a mirrored upright quad is given
  // in that order, with its texture flipped instead. Any other textured triangle overflows
  // (and crashes) when its texture's larger side times its drawn area passes about 2^29
  // pixels: such a quad is drawn in tiles.
  int tiles = 1;
  if (software_ && tex && !upright) {
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    const double area = std::fabs((corner[1].x - corner[0].x) * (corner[3].y - corner[0].y) -
                                  (corner[1].y - corner[0].y) * (corner[3].x - corner[0].x));
    const double load = std::max(tw, th) * area;
    if (load > kSoftwareTriangleLoad)
      tiles =
          std::min(kMaxTiles, static_cast<int>(std::ceil(std::sqrt(load / kSoftwareTriangleLoad))));
  }
  for (int i = 0; i < tiles; ++i) {
    for (int j = 0; j < tiles; ++j) {
      const double a0 = static_cast<double>(i) / tiles, a1 = static_cast<double>(i + 1) / tiles;
      const double b0 = static_cast<double>(j) / tiles, b1 = static_cast<double>(j + 1) / tiles;
      const double fx[4] = {a0, a1, a1, a0}, fy[4] = {b0, b0, b1, b1};
      SDL_Vertex v[4];
      for (int k = 0; k < 4; ++k) {
        v[k].position = tiles == 1 ? corner[k] : place(l + w * fx[k], t + h * fy[k]);
        v[k].color = col;
        v[k].tex_coord.x = static_cast<float>(u0 + (u1 - u0) * fx[k]);
        v[k].tex_coord.y = static_cast<float>(v0 + (v1 - v0) * fy[k]);
      }
      if (upright && v[1].position.x < v[0].position.x) {
        std::swap(v[0], v[1]);
        std::swap(v[2], v[3]);
      }
      if (upright && v[3].position.y < v[0].position.y) {
        std::swap(v[0], v[3]);
        std::swap(v[1], v[2]);
      }
      SDL_RenderGeometry(sdl_, tex, v, 4, idx, 6);
    }
  }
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
      quad(nullptr, m, l, t, w, h, 0, 0, 1, 1, obj.tint, alpha);
      break;
    case Kind::Image: {
      Tex tex = image(static_cast<const Image&>(obj).file);
      if (tex.tex) quad(tex.tex, m, l, t, w, h, 0, 0, 1, 1, obj.tint, alpha);
      break;
    }
    case Kind::Text: {
      const auto& txt = static_cast<const Text&>(obj);
      Tex tex = text(txt);
      if (tex.tex) quad(tex.tex, m, l, t, w, h, 0, 0, 1, 1, obj.tint, alpha);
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
      quad(tex.tex, m, l + f.offsetX * sx, t + f.offsetY * sy, f.width * sx, f.height * sy,
           f.x * k / tex.w, f.y * k / tex.h, (f.x + f.width) * k / tex.w,
           (f.y + f.height) * k / tex.h, obj.tint, alpha);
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
