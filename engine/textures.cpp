// SPDX-License-Identifier: Zlib
// The renderer's texture cache: pictures and lines of text made into textures, tiled where a
// picture is larger than the driver takes, loaded for a scene at once and released when no
// object names them any more.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "engine/assets.h"
#include "engine/picture.h"
#include "engine/render.h"

namespace engine {

namespace {

constexpr size_t kTextCacheLimit = 256;

}  // namespace

bool Renderer::TextKey::operator<(const TextKey& o) const {
  if (pt != o.pt) return pt < o.pt;
  if (font != o.font) return font < o.font;
  return text < o.text;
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
  t.w = d.wholeW > 0 ? d.wholeW : surface->w;
  t.h = d.wholeH > 0 ? d.wholeH : surface->h;
  t.part = d.wholeW > 0;
  t.heldX0 = d.atX;
  t.heldY0 = d.atY;
  t.heldX1 = d.atX + surface->w;
  t.heldY1 = d.atY + surface->h;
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
    t.tiles.push_back({made[i], r[0] + d.atX, r[1] + d.atY, r[2], r[3], r[4], r[5], r[6], r[7]});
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

void Renderer::shownPart(const Affine& m, double l, double t, double w, double h,
                         double part[4]) const {
  part[0] = part[1] = 0;
  part[2] = part[3] = 1;
  if (m.b != 0 || m.c != 0 || !(std::fabs(m.a * w) > 0) || !(std::fabs(m.d * h) > 0)) return;
  // Where the canvas's edges fall along the rectangle, as shares of its sides.
  const auto span = [](double k, double at, double side, double canvas, double* lo, double* hi) {
    const double a = (-at / k) / side, b = ((canvas - at) / k) / side;
    *lo = std::clamp(std::min(a, b), 0.0, 1.0);
    *hi = std::clamp(std::max(a, b), 0.0, 1.0);
  };
  span(m.a, m.tx + m.a * l, w, canvasW_, &part[0], &part[2]);
  span(m.d, m.ty + m.d * t, h, canvasH_, &part[1], &part[3]);
  if (!std::isfinite(part[0] + part[1] + part[2] + part[3])) {
    part[0] = part[1] = 0;
    part[2] = part[3] = 1;
  }
}

const Renderer::Tex* Renderer::covering(const std::string& file, const Tex* tex,
                                        const double part[4]) {
  if (!tex->part || part[2] <= part[0] || part[3] <= part[1]) return tex;
  if (part[0] * tex->w >= tex->heldX0 && part[2] * tex->w <= tex->heldX1 &&
      part[1] * tex->h >= tex->heldY0 && part[3] * tex->h <= tex->heldY1)
    return tex;
  // Moved to show more than its scene showed when it was prepared: made again whole.
  for (auto& [chosen, held] : images_) {
    if (&held != tex) continue;
    release(held);
    held = Tex{};
    Decoded d;
    d.file = chosen;
    decode(assets_.path(chosen), &d);
    install(held, d);
    return &held;
  }
  return image(file);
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
    double density = 0;       // of the sprites drawn from a sheet
    bool anyDensity = false;  // a sprite drawn at no size: the sheet is chosen as before
    // The part of the picture that any object shows on the canvas (none so far).
    double part[4] = {1, 1, 0, 0};
    void show(const double p[4]) {
      part[0] = std::min(part[0], p[0]);
      part[1] = std::min(part[1], p[1]);
      part[2] = std::max(part[2], p[2]);
      part[3] = std::max(part[3], p[3]);
    }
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
        double l, t, lw, lh, shown[4] = {0, 0, 1, 1};
        o.localRect(&l, &t, &lw, &lh);
        if (static_cast<const Image&>(o).still) shownPart(m, l, t, lw, lh, shown);
        n.show(shown);
      }
      if (o.kind == Kind::Sprite) {
        // A sheet is drawn from the smallest of its sizes as dense as its sprites are drawn.
        const Affine m = o.worldTransform();
        Need& n = files[static_cast<const Sprite&>(o).sheetFile];
        n.keep = true;
        const double d = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)) * scale_;
        if (std::isfinite(d) && d > 0)
          n.density = std::max(n.density, d);
        else
          n.anyDensity = true;
      }
      if (o.kind == Kind::Text) {
        const auto& t = static_cast<const Text&>(o);
        lines.insert(
            {t.font, std::max(1, static_cast<int>(std::lround(t.size * scale_))), t.text()});
      }
    });
  }
  // Each picture's file: the smallest of its sizes that covers what it is drawn over (a sheet,
  // or a picture drawn at no size, by the density alone).
  std::map<std::string, Need> chosen;
  std::vector<std::pair<std::string, std::string>> fileIs;
  for (const auto& [f, n] : files) {
    std::string file;
    if (!n.keep)
      file = assets_.fit(f, n.w, n.h);
    else if (n.density > 0 && !n.anyDensity)
      file = assets_.fitDensity(f, n.density);
    else
      file = assets_.resolve(f, scale_);
    fileIs.emplace_back(f, std::move(file));
    Need& c = chosen[fileIs.back().second];
    c.w = std::max(c.w, n.w);
    c.h = std::max(c.h, n.h);
    c.keep = c.keep || n.keep;
    c.show(n.part);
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
    // Part of a picture held, and now more of it shown (or less, by far).
    const bool moved = n && t.part &&
                       (n->keep || n->part[0] * t.w < t.heldX0 || n->part[1] * t.h < t.heldY0 ||
                        n->part[2] * t.w > t.heldX1 || n->part[3] * t.h > t.heldY1);
    if (n && !outgrown && !shrunk && !moved) {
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
        if (n.part[2] > n.part[0] && n.part[3] > n.part[1])
          std::copy_n(n.part, 4, jobs.back().part);
      }
    }
  // Each texture is made as its picture's decoding ends, while the others decode.
  if (!jobs.empty()) decodeAll(jobs, assets_, [&](Decoded& d) { install(images_[d.file], d); });
  for (const auto& [f, c] : fileIs) byFile_.emplace(f, &images_[c]);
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

}  // namespace engine
