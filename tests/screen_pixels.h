// SPDX-License-Identifier: Zlib
// The screen as the player sees it, read back pixel by pixel: colours at canvas points
// and the relative luminance that contrast and flash measures are made of.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/headless.h"

namespace pixels {

// A colour of the screen, 0 to 255 a channel.
struct Rgb {
  int r = 0, g = 0, b = 0;
};

// The largest difference of one channel between two colours.
inline int channelGap(Rgb a, Rgb b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The relative luminance of an sRGB colour, 0 (black) to 1 (white).
inline double luminance(Rgb c) {
  const auto lin = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// The contrast ratio of two luminances, 1 to 21.
inline double contrast(double l1, double l2) {
  return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

// One drawn frame of a headless session.
class Screen {
 public:
  // Draws the session's layers now and reads the output back.
  explicit Screen(engine::Headless& host)
      : ppu_(host.renderer().pixelsPerUnit()), s_(nullptr, SDL_FreeSurface) {
    host.renderer().draw(host.rt().layers());
    s_.reset(host.renderer().capture());
    host.renderer().canvasRect(&left_, &top_, &w_, &h_);
  }
  bool ok() const { return s_ != nullptr; }
  // The canvas on the screen, in pixels.
  int width() const { return w_; }
  int height() const { return h_; }
  double pixelsPerUnit() const { return ppu_; }
  // The colour of the canvas pixel (px, py), counted from the canvas's top left.
  Rgb pixel(int px, int py) const {
    px = std::clamp(px, 0, w_ - 1);
    py = std::clamp(py, 0, h_ - 1);
    const Uint32 v = static_cast<const Uint32*>(
        s_->pixels)[static_cast<size_t>(py + top_) * (s_->pitch / 4) + px + left_];
    return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
            static_cast<int>(v & 255)};
  }
  // The colour at a point of the canvas, in canvas units.
  Rgb at(double cx, double cy) const {
    return pixel(static_cast<int>(cx * ppu_), static_cast<int>(cy * ppu_));
  }

 private:
  double ppu_;
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s_;
  int left_ = 0, top_ = 0, w_ = 0, h_ = 0;
};

}  // namespace pixels
