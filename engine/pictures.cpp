// SPDX-License-Identifier: Zlib
#include "engine/pictures.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "engine/assets.h"
#include "engine/display.h"
#include "engine/memory.h"

namespace engine {

namespace {

constexpr size_t kTextCacheLimit = 256;
// A picture drawn more than this many canvases tall is held in strips of about kStripRows
// rows. A strip's texture is made once it lies within kReach canvas heights of the canvas
// (those on the canvas at once, one more a draw), and destroyed once it lies beyond half as
// far again.
constexpr double kTallCanvases = 2;
constexpr int kStripRows = 256;
constexpr double kReach = 0.125;

}  // namespace

bool Pictures::TextKey::operator<(const TextKey& o) const {
  if (pt != o.pt) return pt < o.pt;
  if (outline != o.outline) return outline < o.outline;
  if (shade != o.shade) return shade < o.shade;
  if (font != o.font) return font < o.font;
  return text < o.text;
}

Pictures::TextKey Pictures::keyOf(const Text& txt) const {
  TextKey key{txt.font, std::max(1, static_cast<int>(std::lround(txt.size * scale_))), txt.text()};
  if (txt.outline > 0) {
    key.outline = std::max(1, static_cast<int>(std::lround(txt.outline * scale_)));
    key.shade = static_cast<int>(std::lround(std::clamp(txt.outlineShade, 0.0, 1.0) * 255));
  }
  return key;
}

void PictureNeed::show(const double p[4]) {
  part[0] = std::min(part[0], p[0]);
  part[1] = std::min(part[1], p[1]);
  part[2] = std::max(part[2], p[2]);
  part[3] = std::max(part[3], p[3]);
}

void shownPart(const Affine& m, double l, double t, double w, double h, int canvasW, int canvasH,
               double part[4]) {
  part[0] = part[1] = 0;
  part[2] = part[3] = 1;
  if (m.b != 0 || m.c != 0 || !(std::fabs(m.a * w) > 0) || !(std::fabs(m.d * h) > 0)) return;
  // Where the canvas's edges fall along the rectangle, as shares of its sides.
  const auto span = [](double k, double at, double side, double canvas, double* lo, double* hi) {
    const double a = (-at / k) / side, b = ((canvas - at) / k) / side;
    *lo = std::clamp(std::min(a, b), 0.0, 1.0);
    *hi = std::clamp(std::max(a, b), 0.0, 1.0);
  };
  span(m.a, m.tx + m.a * l, w, canvasW, &part[0], &part[2]);
  span(m.d, m.ty + m.d * t, h, canvasH, &part[1], &part[3]);
  if (!std::isfinite(part[0] + part[1] + part[2] + part[3])) {
    part[0] = part[1] = 0;
    part[2] = part[3] = 1;
  }
}

std::map<std::string, PictureNeed> pictureNeeds(const std::vector<const Group*>& layers,
                                                double scale, int canvasW, int canvasH) {
  std::map<std::string, PictureNeed> files;
  for (const Group* g : layers) {
    if (!g) continue;
    g->forEach([&](DisplayObject& o) {
      if (o.kind == Kind::Image) {
        const Affine m = o.worldTransform();
        PictureNeed& n = files[static_cast<const Image&>(o).file];
        const double w = std::fabs(o.width) * std::hypot(m.a, m.b) * scale;
        const double h = std::fabs(o.height) * std::hypot(m.c, m.d) * scale;
        // A picture drawn at no size may be drawn at any later: kept as it is.
        if (!(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h)) n.keep = true;
        n.w = std::max(n.w, w);
        n.h = std::max(n.h, h);
        double l, t, lw, lh, shown[4] = {0, 0, 1, 1};
        o.localRect(&l, &t, &lw, &lh);
        if (static_cast<const Image&>(o).still) shownPart(m, l, t, lw, lh, canvasW, canvasH, shown);
        n.show(shown);
      }
      if (o.kind == Kind::Sprite) {
        // A sheet is drawn from the smallest of its sizes as dense as its sprites are drawn.
        const Affine m = o.worldTransform();
        PictureNeed& n = files[static_cast<const Sprite&>(o).sheetFile];
        n.keep = true;
        const double d = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)) * scale;
        if (std::isfinite(d) && d > 0)
          n.density = std::max(n.density, d);
        else
          n.anyDensity = true;
      }
    });
  }
  return files;
}

Pictures::Pictures(Assets& assets, int canvasW, int canvasH)
    : assets_(assets), canvasW_(canvasW), canvasH_(canvasH) {}

Pictures::~Pictures() {
  attach(nullptr);
}

void Pictures::attach(TextureMaker* maker) {
  endAllAhead();
  releaseAll();
  maker_ = maker;
  sweepDue_ = true;
}

void Pictures::releaseAll() {
  for (auto& [k, t] : images_) release(t);
  for (auto& [k, t] : texts_) release(t);
  images_.clear();
  texts_.clear();
  byFile_.clear();
  for (Texture* t : retired_) maker_->freeTexture(t);
  retired_.clear();
}

void Pictures::setDensity(double pixelsPerUnit) {
  scale_ = pixelsPerUnit;
  // Text is made at the output's density; a new density needs new textures, and may choose
  // other picture variants.
  for (auto& [k, t] : texts_) release(t);
  texts_.clear();
  byFile_.clear();
  sweepDue_ = true;
}

void Pictures::expect(std::map<std::string, PictureNeed> pictures) {
  expected_ = std::move(pictures);
  ++expectations_;
}

void Pictures::release(Held& t) {
  for (Tile& tile : t.tiles)
    if (tile.tex) maker_->freeTexture(tile.tex);
  t.tiles.clear();
  if (t.values) freeSurface(t.values);
  t.values = nullptr;
}

void Pictures::retire(Held& t) {
  for (Tile& tile : t.tiles)
    if (tile.tex) retired_.push_back(tile.tex);
  t.tiles.clear();
  if (t.values) freeSurface(t.values);
  t.values = nullptr;
}

void Pictures::limitTextureSize(int pixels) {
  limit_ = std::max(0, pixels);
}

int Pictures::maxTextureSize() const {
  const int driverLimit = maker_ ? maker_->maxTextureSide() : 0;
  if (driverLimit > 0 && limit_ > 0) return std::min(driverLimit, limit_);
  return driverLimit > 0 ? driverLimit : limit_;
}

std::size_t Pictures::bytesOf(const Held& t) {
  std::size_t sum = 0;
  for (const Tile& tile : t.tiles)
    if (tile.tex) sum += static_cast<size_t>(tile.texW) * tile.texH * 4;
  return sum;
}

std::size_t Pictures::textureBytes() const {
  std::size_t sum = 0;
  for (const auto& [k, t] : images_) sum += bytesOf(t);
  for (const auto& [k, t] : texts_) sum += bytesOf(t);
  return sum;
}

std::size_t Pictures::textureCount() const {
  std::size_t n = 0;
  for (const auto& [k, t] : images_)
    n += static_cast<size_t>(std::count_if(t.tiles.begin(), t.tiles.end(),
                                           [](const Tile& tile) { return tile.tex != nullptr; }));
  for (const auto& [k, t] : texts_) n += t.tiles.size();
  return n;
}

void Pictures::fail(const std::string& file, const std::string& message) {
  if (!failed_.insert(file).second) return;
  errors_.push_back(message);
  logError(message);
}

namespace {

// Cuts a decoded picture into empty textures of its own format of at most `limit` pixels a
// side (one texture when it fits, or when there is no limit); rects gives each one's
// rectangle of the picture and where that lies in it.
bool cutTextures(TextureMaker& maker, const PixelView& s, int limit, std::vector<Texture*>* made,
                 std::vector<std::array<int, 8>>* rects) {
  const int step = limit > 2 ? limit - 2 : 0;  // room for the border on both sides
  const bool cut = limit > 0 && (s.w > limit || s.h > limit);
  const int stepX = cut ? std::min(step, s.w) : s.w, stepY = cut ? std::min(step, s.h) : s.h;
  for (int y = 0; y < s.h; y += stepY) {
    for (int x = 0; x < s.w; x += stepX) {
      const int w = std::min(stepX, s.w - x), h = std::min(stepY, s.h - y);
      // The texture holds a pixel more of each neighbour, where there is one.
      const int tx0 = cut ? std::max(0, x - 1) : x, ty0 = cut ? std::max(0, y - 1) : y;
      const int tx1 = cut ? std::min(s.w, x + w + 1) : x + w;
      const int ty1 = cut ? std::min(s.h, y + h + 1) : y + h;
      // 8-bit values are made into textures of their colours.
      Texture* t = maker.makeTexture(tx1 - tx0, ty1 - ty0, s.bytes != 1 && s.rgba);
      if (!t) return false;
      made->push_back(t);
      rects->push_back({x, y, w, h, x - tx0, y - ty0, tx1 - tx0, ty1 - ty0});
    }
  }
  return true;
}

}  // namespace

// A decoded picture being made into its textures, a band of rows at a time.
struct Pictures::Filling {
  Decoded d;  // its surface is freed once every row is in
  std::vector<Texture*> made;
  std::vector<std::array<int, 8>> rects;
  size_t tile = 0;
  int row = 0;  // of the tile being filled
  bool ok = true;
  std::vector<std::uint32_t> band;  // a band of 8-bit values' colours, put in at once
};

void Pictures::beginFill(Filling& f) {
  f.ok = f.d.surface && maker_ &&
         cutTextures(*maker_, viewOf(f.d.surface), maxTextureSize(), &f.made, &f.rects);
}

bool Pictures::fillRows(Filling& f, int rows) {
  if (!f.ok || f.tile >= f.made.size()) return true;
  const PixelView s = viewOf(f.d.surface);
  while (f.ok && f.tile < f.made.size() && rows > 0) {
    const auto& r = f.rects[f.tile];
    const int tx0 = r[0] - r[4], ty0 = r[1] - r[5], texW = r[6], texH = r[7];
    int n = std::min(rows, texH - f.row);
    // Values' colours go in a megabyte at a time.
    if (s.bytes == 1) n = std::min(n, std::max(1, (1 << 20) / (texW * 4)));
    if (s.bytes == 1) {
      // Values: their colours, a band at a time.
      f.band.resize(static_cast<size_t>(texW) * n);
      colourValues(f.d.surface, tx0, ty0 + f.row, texW, n, f.d.colours.data(), f.band.data());
      if (!maker_->fillTexture(f.made[f.tile], 0, f.row, texW, n, f.band.data(), texW * 4))
        f.ok = false;
    } else {
      const std::uint8_t* first =
          s.pixels + static_cast<size_t>(ty0 + f.row) * s.pitch + static_cast<size_t>(tx0) * 4;
      if (!maker_->fillTexture(f.made[f.tile], 0, f.row, texW, n, first, s.pitch)) f.ok = false;
    }
    rows -= n;
    f.row += n;
    if (f.row == texH) ++f.tile, f.row = 0;
  }
  return !f.ok || f.tile == f.made.size();
}

void Pictures::endFill(Held& t, Filling& f) {
  const std::string& chosen = f.d.file;
  t.loaded = true;
  t.reduced = f.d.reduced;
  if (!f.d.surface) {
    fail(chosen, "cannot decode image \"" + chosen + "\": " + f.d.error);
    assets_.broken(errors_.back());
    return;
  }
  const PixelView s = viewOf(f.d.surface);
  t.w = f.d.wholeW > 0 ? f.d.wholeW : s.w;
  t.h = f.d.wholeH > 0 ? f.d.wholeH : s.h;
  t.part = f.d.wholeW > 0;
  t.heldX0 = f.d.atX;
  t.heldY0 = f.d.atY;
  t.heldX1 = f.d.atX + s.w;
  t.heldY1 = f.d.atY + s.h;
  t.opaque = f.d.opaque;
  freeDecoded(f.d.surface);
  f.d.surface = nullptr;
  if (!f.ok) {
    const std::string why = maker_ ? maker_->lastError() : "no renderer";
    for (Texture* m : f.made) maker_->freeTexture(m);
    f.made.clear();
    fail(chosen, "cannot make a texture of \"" + chosen + "\": " + why);
    return;
  }
  for (size_t i = 0; i < f.made.size(); ++i) {
    const auto& r = f.rects[i];
    t.tiles.push_back(
        {f.made[i], r[0] + f.d.atX, r[1] + f.d.atY, r[2], r[3], r[4], r[5], r[6], r[7]});
  }
  f.made.clear();
}

void Pictures::dropFill(Filling& f) {
  for (Texture* m : f.made) maker_->freeTexture(m);
  f.made.clear();
  if (f.d.surface) freeDecoded(f.d.surface);
  f.d.surface = nullptr;
}

void Pictures::install(Held& t, Decoded& d) {
  if (d.compact && d.surface && viewOf(d.surface).bytes == 1) {
    installStrips(t, d);
    return;
  }
  Filling f;
  f.d = d;  // the surface is the filling's now
  d.surface = nullptr;
  beginFill(f);
  fillRows(f, std::numeric_limits<int>::max());
  endFill(t, f);
}

bool Pictures::tall(const PictureNeed& n) const {
  const bool whole = n.part[0] <= 0 && n.part[1] <= 0 && n.part[2] >= 1 && n.part[3] >= 1;
  return strips_ && maker_ && !n.keep && whole && n.h > kTallCanvases * canvasH_ * scale_;
}

void Pictures::installStrips(Held& t, Decoded& d) {
  const PixelView s = viewOf(d.surface);
  t.values = d.surface;
  d.surface = nullptr;
  t.loaded = true;
  t.reduced = d.reduced;
  t.w = s.w;
  t.h = s.h;
  t.opaque = d.opaque;
  t.colours = std::move(d.colours);
  t.colours.resize(256);
  // Each strip's texture holds a pixel more of each neighbour, as a tiled picture's do.
  const int limit = maxTextureSize();
  const int step = limit > 2 ? limit - 2 : std::max(s.w, s.h);
  const int across = std::min(step, s.w);
  const std::vector<int> edges = stripEdges(s.h, d.needH, std::min(kStripRows, step / 2));
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const int y = edges[i], h = edges[i + 1] - y;
    const int ty0 = std::max(0, y - 1), ty1 = std::min(s.h, y + h + 1);
    for (int x = 0; x < s.w; x += across) {
      const int w = std::min(across, s.w - x);
      const int tx0 = std::max(0, x - 1), tx1 = std::min(s.w, x + w + 1);
      t.tiles.push_back({nullptr, x, y, w, h, x - tx0, y - ty0, tx1 - tx0, ty1 - ty0});
    }
  }
}

bool Pictures::makeStrip(const Held& t, Tile& tile, const std::string& file) {
  if (!maker_ || !t.values || failed_.count(file)) return false;
  const int tx0 = tile.x - tile.texX, ty0 = tile.y - tile.texY;
  std::vector<std::uint32_t> pixels(static_cast<size_t>(tile.texW) * tile.texH);
  colourValues(t.values, tx0, ty0, tile.texW, tile.texH, t.colours.data(), pixels.data());
  Texture* tex = maker_->makeTexture(tile.texW, tile.texH, false);
  if (!tex || !maker_->fillTexture(tex, 0, 0, tile.texW, tile.texH, pixels.data(), tile.texW * 4)) {
    fail(file, "cannot make a texture of \"" + file + "\": " + maker_->lastError());
    if (tex) maker_->freeTexture(tex);
    return false;
  }
  tile.tex = tex;
  return true;
}

void Pictures::reach(Held& tex, const std::string& file, const Affine& m, double l, double t,
                     double w, double h) {
  double shown[4];
  engine::shownPart(m, l, t, w, h, canvasW_, canvasH_, shown);
  // What the canvas shows of the picture, in its pixels, and how far the reach goes along each
  // side (nothing when it is turned, and so shown whole).
  const double x0 = shown[0] * tex.w, x1 = shown[2] * tex.w;
  const double y0 = shown[1] * tex.h, y1 = shown[3] * tex.h;
  const double drawnW = std::fabs(m.a * w), drawnH = std::fabs(m.d * h);
  const bool level = m.b == 0 && m.c == 0 && drawnW > 0 && drawnH > 0;
  const double far = kReach * canvasH_;
  const double rx = level ? far / drawnW * tex.w : 0, ry = level ? far / drawnH * tex.h : 0;
  const auto within = [&](const Tile& tile, double by) {
    return tile.x + tile.w > x0 - 1 - by * rx && tile.x < x1 + 1 + by * rx &&
           tile.y + tile.h > y0 - 1 - by * ry && tile.y < y1 + 1 + by * ry;
  };
  bool madeNear = false;
  for (Tile& tile : tex.tiles) {
    if (!tile.tex && (within(tile, 0) || (!madeNear && within(tile, 1)))) {
      if (!within(tile, 0)) madeNear = true;
      makeStrip(tex, tile, file);
    }
    if (tile.tex && within(tile, 1.5)) tile.wanted = frames_;
  }
}

void Pictures::drawn() {
  for (auto& [k, t] : images_) {
    if (!t.values) continue;
    for (Tile& tile : t.tiles)
      if (tile.tex && tile.wanted != frames_) {
        maker_->freeTexture(tile.tex);
        tile.tex = nullptr;
      }
  }
  for (Texture* t : retired_) maker_->freeTexture(t);
  retired_.clear();
  ++frames_;
}

Held* Pictures::loadImage(const std::string& chosen) {
  Held& t = images_[chosen];
  if (t.loaded) return &t;
  Decoded d;
  d.file = chosen;
  d.rgbaTaken = maker_ && maker_->takesRgba();
  decode(assets_.path(chosen), &d);
  install(t, d);
  return &t;
}

const Held* Pictures::covering(const std::string& file, const Held* tex, const double part[4]) {
  if (!tex->part || part[2] <= part[0] || part[3] <= part[1]) return tex;
  if (part[0] * tex->w >= tex->heldX0 && part[2] * tex->w <= tex->heldX1 &&
      part[1] * tex->h >= tex->heldY0 && part[3] * tex->h <= tex->heldY1)
    return tex;
  // Moved to show more than its scene showed when it was prepared: made again whole.
  for (auto& [chosen, held] : images_) {
    if (&held != tex) continue;
    retire(held);
    held = Held{};
    Decoded d;
    d.file = chosen;
    decode(assets_.path(chosen), &d);
    install(held, d);
    return &held;
  }
  return image(file);
}

Held* Pictures::image(const std::string& file) {
  auto it = byFile_.find(file);
  if (it != byFile_.end()) return it->second;
  Held* t = loadImage(assets_.resolve(file, scale_));
  byFile_.emplace(file, t);
  return t;
}

Held* Pictures::text(const Text& txt) {
  TextKey key = keyOf(txt);
  const int pt = key.pt, outline = key.outline, shade = key.shade;
  auto it = texts_.find(key);
  if (it != texts_.end()) return &it->second;
  if (texts_.size() >= kTextCacheLimit) {
    // The frame being built may draw some of them still.
    for (auto& [k, t] : texts_) retire(t);
    texts_.clear();
  }
  Held& t = texts_[std::move(key)];
  t.loaded = true;
  TTF_Font* f = assets_.font(txt.font, pt);
  if (!f) {
    fail(txt.font, assets_.lastError());
  } else if (!txt.text().empty()) {
    std::string why;
    SDL_Surface* s = textPixels(f, txt.text(), outline, shade, &why);
    if (s) {
      if (outline > 0) t.pad = outline;
      const PixelView p = viewOf(s);
      Texture* tex = maker_ ? maker_->textureOf(s) : nullptr;
      if (tex) t.tiles.push_back({tex, 0, 0, p.w, p.h, 0, 0, p.w, p.h});
      t.w = p.w;
      t.h = p.h;
      freeSurface(s);
    } else {
      const std::string m = "cannot draw text in font \"" + txt.font + "\": " + why;
      fail(txt.font, m);
      assets_.broken(m);
    }
  }
  return &t;
}

void Pictures::prepare(const std::vector<const Group*>& layers) {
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
  // A scene's first frame is drawn before anything of the next scene is decoded, so that
  // the decode threads do not compete with it (the splash's first frame above all).
  if (same) lookAhead();
}

void Pictures::sweep(const std::vector<const Group*>& layers) {
  // What the layers name, visible or not, and how large each picture is drawn. A sheet's
  // frames are cut from it by the pixel, so a sheet is never reduced.
  const std::map<std::string, PictureNeed> files = pictureNeeds(layers, scale_, canvasW_, canvasH_);
  std::set<TextKey> lines;
  for (const Group* g : layers) {
    if (!g) continue;
    g->forEach([&](DisplayObject& o) {
      if (o.kind == Kind::Text) {
        const auto& t = static_cast<const Text&>(o);
        lines.insert(keyOf(t));
      }
    });
  }
  std::vector<std::pair<std::string, std::string>> fileIs;
  const std::map<std::string, PictureNeed> chosen = choose(files, &fileIs);
  byFile_.clear();
  bool released = false;
  // The pictures no texture held serves, and what was decoded ahead of them, if this is the
  // scene expected.
  std::vector<Decoded> jobs = missing(chosen);
  const std::shared_ptr<Ahead> early = endAhead(jobs);
  for (auto it = images_.begin(); it != images_.end();) {
    const auto c = chosen.find(it->first);
    if (c != chosen.end() && keeps(it->second, c->second)) {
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
  if (released && maker_) maker_->letGo();
  // The pictures still missing: those made or decoded ahead as they are needed taken up, the
  // others decoded together.
  if (early) takeAhead(*early, jobs);
  // Each texture is made as its picture's decoding ends, while the others decode.
  if (!jobs.empty()) decodeAll(jobs, assets_, [&](Decoded& d) { install(images_[d.file], d); });
  for (const auto& [f, c] : fileIs) byFile_.emplace(f, &images_[c]);
}

std::map<std::string, PictureNeed> Pictures::choose(
    const std::map<std::string, PictureNeed>& files,
    std::vector<std::pair<std::string, std::string>>* fileIs) {
  // Each picture's file: the smallest of its sizes that covers what it is drawn over (a sheet,
  // or a picture drawn at no size, by the density alone).
  std::map<std::string, PictureNeed> chosen;
  for (const auto& [f, n] : files) {
    std::string file;
    if (!n.keep)
      file = assets_.fit(f, n.w, n.h);
    else if (n.density > 0 && !n.anyDensity)
      file = assets_.fitDensity(f, n.density);
    else
      file = assets_.resolve(f, scale_);
    PictureNeed& c = chosen[file];
    c.w = std::max(c.w, n.w);
    c.h = std::max(c.h, n.h);
    c.keep = c.keep || n.keep;
    c.show(n.part);
    if (fileIs) fileIs->emplace_back(f, std::move(file));
  }
  return chosen;
}

bool Pictures::keeps(const Held& t, const PictureNeed& n) {
  // Kept, unless a reduced picture is now drawn larger than it holds, or one held whole
  // is now drawn far smaller than it is.
  const bool outgrown = t.reduced && (n.keep || n.w > t.w || n.h > t.h);
  const bool shrunk = !t.reduced && !n.keep && !t.tiles.empty() &&
                      (reducedSide(n.w, t.w) < t.w || reducedSide(n.h, t.h) < t.h);
  // Part of a picture held, and now more of it shown (or less, by far).
  const bool moved =
      t.part && (n.keep || n.part[0] * t.w < t.heldX0 || n.part[1] * t.h < t.heldY0 ||
                 n.part[2] * t.w > t.heldX1 || n.part[3] * t.h > t.heldY1);
  return !outgrown && !shrunk && !moved;
}

std::vector<Decoded> Pictures::missing(const std::map<std::string, PictureNeed>& chosen) const {
  std::vector<Decoded> jobs;
  for (const auto& [c, n] : chosen) {
    const auto held = images_.find(c);
    if (held != images_.end() && keeps(held->second, n)) continue;
    jobs.emplace_back();
    jobs.back().file = c;
    jobs.back().rgbaTaken = maker_ && maker_->takesRgba();
    jobs.back().compact = tall(n);
    if (!n.keep) {
      jobs.back().needW = n.w;
      jobs.back().needH = n.h;
      if (n.part[2] > n.part[0] && n.part[3] > n.part[1]) std::copy_n(n.part, 4, jobs.back().part);
    }
  }
  return jobs;
}

void Pictures::dropDecoded(std::vector<Decoded>& decoded) {
  for (Decoded& d : decoded)
    if (d.surface) freeDecoded(d.surface);
  decoded.clear();
}

// The pictures expected next: decoded on a thread of its own, and made into textures on the
// drawing thread a little at every frame.
struct Pictures::Ahead {
  std::vector<Decoded> jobs;
  std::atomic<bool> stop{false}, ended{false};
  std::atomic<std::size_t> decoded{0};
  std::mutex m;
  std::vector<size_t> finished;  // decoded, not yet taken up by the drawing thread
  std::thread thread;
  // The drawing thread's: the picture being made into textures, and those made (with the
  // pixel size of their files).
  std::unique_ptr<Filling> filling;
  struct Made {
    Held tex;
    Decoded as;  // how it was decoded (no surface)
  };
  std::map<std::string, Made> made;
};

std::size_t Pictures::picturesAhead() const {
  std::size_t n = ahead_ ? ahead_->decoded.load() : 0;
  for (const auto& a : leaving_) n += a->decoded;
  return n;
}

std::size_t Pictures::bytesAhead() const {
  if (!ahead_) return 0;
  std::size_t n = 0;
  for (const auto& [file, m] : ahead_->made) n += bytesOf(m.tex);
  if (ahead_->ended)
    for (const Decoded& d : ahead_->jobs)
      if (d.surface) n += static_cast<size_t>(viewOf(d.surface).pitch) * viewOf(d.surface).h;
  return n;
}

bool Pictures::decodingAhead() const {
  if (ahead_ && !ahead_->ended) return true;
  // Decoded, and still to be made into textures over the frames to come.
  if (ahead_) {
    if (ahead_->filling) return true;
    const std::lock_guard<std::mutex> lock(ahead_->m);
    if (!ahead_->finished.empty()) return true;
  }
  return std::any_of(leaving_.begin(), leaving_.end(), [](const auto& a) { return !a->ended; });
}

namespace {

// The threads that decode ahead, fewer than a scene's own decoding takes, so that the screen
// playing meanwhile keeps its frames.
constexpr unsigned kAheadThreads = 3;
// A browser build without threads decodes each scene's pictures as it is made.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif
// The drawing thread's time a frame for making textures ahead, and the bytes of a band of
// rows put in at once (a large picture's texture is filled over several frames).
constexpr std::chrono::microseconds kMakeAheadTime{3000};
constexpr size_t kBandBytes = 1u << 20;
// A picture is held twice while it is made into its texture, and ahead of its scene that is
// on top of the present scene's textures: one larger than this stays decoded instead, and is
// made when its scene comes, after the present scene's textures have gone.
constexpr size_t kMakeAheadLargest = 16u << 20;
// The present scene's textures and those made ahead of the next stay within this: beyond it,
// the next scene's largest pictures wait as their 8-bit values (a quarter of the bytes) and
// are made when it comes, after the present scene's textures have gone.
constexpr size_t kAheadTextures = 56u << 20;
// The bytes as a texture from which a picture may wait as its values.
constexpr size_t kValuesFrom = 4u << 20;

}  // namespace

void Pictures::waitAsValues(std::vector<Decoded>& jobs) {
  // Each picture's bytes as a texture, by its header, the part kept and any reduction.
  std::vector<std::pair<size_t, Decoded*>> sized;
  size_t total = textureBytes();
  for (Decoded& j : jobs) {
    if (j.compact) continue;
    const auto [w, h] = assets_.pictureSize(j.file);
    if (w <= 0 || h <= 0) continue;
    const double kept = (j.part[2] - j.part[0]) * (j.part[3] - j.part[1]);
    const double bytes = 4.0 * std::min(w, reducedSide(j.needW, w)) *
                         std::min(h, reducedSide(j.needH, h)) * std::clamp(kept, 0.0, 1.0);
    sized.emplace_back(static_cast<size_t>(bytes), &j);
    total += sized.back().first;
  }
  // The largest wait first, each then holding a quarter of its bytes.
  std::sort(sized.begin(), sized.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  size_t waiting = 0;
  for (const auto& [bytes, j] : sized) {
    if (total <= kAheadTextures || bytes < kValuesFrom) break;
    j->compact = j->valuesUntilMade = true;
    total -= bytes - bytes / 4;
    ++waiting;
  }
  // The others are made ahead; an 8-bit file among them is read as its values too and made
  // from them, so that while it waits to be made (the decoding runs ahead of the making, a
  // few ms a frame) it holds a quarter of its bytes, and while it is made, its values and
  // its texture rather than two 32-bit copies. The colours are those the file decodes to.
  for (size_t i = waiting; i < sized.size(); ++i) {
    Decoded* j = sized[i].second;
    j->compact = j->valuesUntilMade = j->valuesAhead = true;
  }
}

void Pictures::lookAhead() {
  // Decodings given up earlier, let go once their last picture is done.
  std::erase_if(leaving_, [this](const std::shared_ptr<Ahead>& a) {
    if (!a->ended) return false;
    a->thread.join();
    dropAhead(*a);
    return true;
  });
  if (expectations_ != aheadAsked_ || assets_.arrivals() != aheadArrivals_ ||
      aheadScale_ != scale_) {
    aheadAsked_ = expectations_;
    aheadArrivals_ = assets_.arrivals();
    aheadScale_ = scale_;
    giveUpAhead();
    std::map<std::string, PictureNeed> needs = expected_;
    for (auto& [f, n] : needs) {
      n.w *= scale_;
      n.h *= scale_;
      n.density *= scale_;
    }
    std::vector<Decoded> jobs = missing(choose(needs, nullptr));
    waitAsValues(jobs);
    if (!jobs.empty() && maker_ && kThreads) {
      ahead_ = std::make_shared<Ahead>();
      ahead_->jobs = std::move(jobs);
      Ahead* a = ahead_.get();
      // Without a thread for it (no room for its stack) the pictures are decoded as their
      // scene draws them.
      try {
        a->thread = std::thread([a, &assets = assets_] {
          decodeAll(
              a->jobs, assets,
              [a](Decoded& d) {
                if (d.surface) ++a->decoded;
                const std::lock_guard<std::mutex> lock(a->m);
                a->finished.push_back(static_cast<size_t>(&d - a->jobs.data()));
              },
              kAheadThreads, &a->stop);
          // What the decoding freed (its threads' heaps) goes back before the next scene.
          memory::handBack();
          a->ended = true;
        });
      } catch (const std::system_error&) {
        ahead_.reset();
      }
    }
  }
  makeAhead();
}

void Pictures::makeAhead() {
  if (!ahead_) return;
  Ahead& a = *ahead_;
  const auto until = std::chrono::steady_clock::now() + kMakeAheadTime;
  while (std::chrono::steady_clock::now() < until) {
    if (!a.filling) {
      size_t i = 0;
      {
        const std::lock_guard<std::mutex> lock(a.m);
        if (a.finished.empty()) return;
        i = a.finished.front();
        a.finished.erase(a.finished.begin());
      }
      // One that failed is decoded again with its scene, which names the fault.
      const SDL_Surface* s = a.jobs[i].surface;
      const PixelView p = s ? viewOf(s) : PixelView{};
      // Held as its values until its scene makes it.
      const Decoded& job = a.jobs[i];
      if (s && job.valuesUntilMade && !job.valuesAhead && p.bytes == 1) continue;
      if (s && job.compact && !job.valuesUntilMade && p.bytes == 1) {
        // Kept as its values: its strips are made as they come into view.
        Ahead::Made& m = a.made[a.jobs[i].file];
        m.as = a.jobs[i];
        m.as.surface = nullptr;
        installStrips(m.tex, a.jobs[i]);
        continue;
      }
      // Its bytes as a texture, whether decoded 32-bit or as its values.
      if (!s || static_cast<size_t>(p.w) * p.h * 4 > kMakeAheadLargest) continue;
      a.filling = std::make_unique<Filling>();
      a.filling->d = a.jobs[i];
      a.jobs[i].surface = nullptr;
      beginFill(*a.filling);
    }
    Filling& f = *a.filling;
    const int pitch = viewOf(f.d.surface).pitch;
    const int rows = std::max(1, static_cast<int>(kBandBytes / std::max(1, pitch)));
    if (!fillRows(f, rows)) continue;
    if (f.ok) {
      Ahead::Made& m = a.made[f.d.file];
      m.as = f.d;
      m.as.surface = nullptr;
      endFill(m.tex, f);
    } else {
      dropFill(f);
    }
    a.filling.reset();
  }
}

void Pictures::takeAhead(Ahead& a, std::vector<Decoded>& jobs) {
  std::erase_if(jobs, [&](const Decoded& job) {
    // Made into textures already.
    const auto m = a.made.find(job.file);
    if (m != a.made.end() && servesDecoding(m->second.as, job)) {
      images_[job.file] = std::move(m->second.tex);
      a.made.erase(m);
      ++taken_;
      return true;
    }
    // Being made: the rest of its rows now.
    if (a.filling && servesDecoding(a.filling->d, job)) {
      fillRows(*a.filling, std::numeric_limits<int>::max());
      endFill(images_[job.file], *a.filling);
      a.filling.reset();
      ++taken_;
      return true;
    }
    // Decoded.
    const auto d = std::find_if(a.jobs.begin(), a.jobs.end(), [&](const Decoded& e) {
      return e.surface && servesDecoding(e, job);
    });
    if (d == a.jobs.end()) return false;
    // Held as its values: made into textures of their colours now (not in strips).
    if (d->valuesUntilMade) d->compact = false;
    install(images_[job.file], *d);
    ++taken_;
    return true;
  });
  dropAhead(a);
}

void Pictures::dropAhead(Ahead& a) {
  for (auto& [file, m] : a.made) release(m.tex);
  a.made.clear();
  if (a.filling) dropFill(*a.filling);
  a.filling.reset();
  dropDecoded(a.jobs);
}

void Pictures::giveUpAhead() {
  if (!ahead_) return;
  ahead_->stop = true;
  // Its textures go at once; the pixels it decodes once its thread has ended.
  for (auto& [file, m] : ahead_->made) release(m.tex);
  ahead_->made.clear();
  if (ahead_->filling) dropFill(*ahead_->filling);
  ahead_->filling.reset();
  leaving_.push_back(std::move(ahead_));
}

std::shared_ptr<Pictures::Ahead> Pictures::endAhead(const std::vector<Decoded>& missing) {
  if (!ahead_) return nullptr;
  // Not the scene expected (an Overlay fading out, say): the decoding goes on for it.
  const auto ahead = [&](const std::string& file) {
    if (ahead_->made.count(file) || (ahead_->filling && ahead_->filling->d.file == file))
      return true;
    return std::any_of(ahead_->jobs.begin(), ahead_->jobs.end(),
                       [&](const Decoded& d) { return d.file == file; });
  };
  if (!std::any_of(missing.begin(), missing.end(), [&](const Decoded& m) { return ahead(m.file); }))
    return nullptr;
  // Made before its pictures were all decoded: those begun are waited for, the others are
  // decoded with the rest.
  ahead_->stop = true;
  ahead_->thread.join();
  return std::move(ahead_);
}

void Pictures::endAllAhead() {
  giveUpAhead();
  for (const std::shared_ptr<Ahead>& a : leaving_) {
    a->thread.join();
    dropAhead(*a);
  }
  leaving_.clear();
}

}  // namespace engine
