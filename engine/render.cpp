// SPDX-License-Identifier: Zlib
// A frame: the layers registered with the picture store, built into a draw list and drawn by
// the SDL backend.
#include "engine/render.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "engine/sdl_backend.h"

namespace engine {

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

Renderer::Renderer(SDL_Renderer* sdl, Runtime& rt)
    : store_(rt.pictures()), backend_(std::make_unique<SdlBackend>(sdl)) {
  list_.at.canvasW = rt.canvasW();
  list_.at.canvasH = rt.canvasH();
  store_.attach(backend_.get());
  int w = list_.at.canvasW, h = list_.at.canvasH;
  if (sdl) backend_->outputSize(&w, &h);
  setOutput(w, h);
}

Renderer::~Renderer() {
  // Every texture goes while the backend that made them is here.
  store_.attach(nullptr);
}

void Renderer::setOutput(int pixelW, int pixelH) {
  Placement& at = list_.at;
  at.outW = std::max(1, pixelW);
  at.outH = std::max(1, pixelH);
  at.scale = std::min(static_cast<double>(at.outW) / at.canvasW,
                      static_cast<double>(at.outH) / at.canvasH);
  at.offX = (at.outW - at.canvasW * at.scale) / 2;
  at.offY = (at.outH - at.canvasH * at.scale) / 2;
  store_.setDensity(at.scale);
}

void Renderer::toCanvas(double px, double py, double* cx, double* cy) const {
  *cx = (px - list_.at.offX) / list_.at.scale;
  *cy = (py - list_.at.offY) / list_.at.scale;
}

void Renderer::canvasRect(int* x, int* y, int* w, int* h) const {
  const Placement& at = list_.at;
  *x = static_cast<int>(std::lround(at.offX));
  *y = static_cast<int>(std::lround(at.offY));
  *w = static_cast<int>(std::lround(at.canvasW * at.scale));
  *h = static_cast<int>(std::lround(at.canvasH * at.scale));
}

void Renderer::draw(const std::vector<const Group*>& layers) {
  prepare(layers);
  drawPrepared(layers);
}

void Renderer::prepare(const std::vector<const Group*>& layers) {
  store_.prepare(layers);
}

void Renderer::drawPrepared(const std::vector<const Group*>& layers) {
  buildList(layers, store_, &list_, enlarged_);
  backend_->draw(list_);
  if (record_) *record_ = list_.quads;
  // The list's memory goes with its frame: a buffer kept from frame to frame lies at the
  // heap's top, above what the scenes free, and holds the heap from being trimmed.
  std::vector<DrawQuad>().swap(list_.quads);
  store_.drawn();
}

SDL_Surface* Renderer::capture() {
  return backend_->capture(list_.at.outW, list_.at.outH);
}

}  // namespace engine
