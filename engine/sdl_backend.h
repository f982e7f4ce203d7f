// SPDX-License-Identifier: Zlib
// The SDL backend: makes and frees the picture store's textures in an SDL renderer, and
// hands a frame's draw list to it as the cheapest calls that draw each quad. The only
// drawing file that knows SDL.
#pragma once

#include <string>

#include "engine/draw_list.h"
#include "engine/pictures.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// The SDL texture behind a texture that an SdlBackend made.
SDL_Texture* sdlTexture(const Texture* t);

class SdlBackend : public TextureMaker {
 public:
  // Draws with `sdl` (null: draws nothing and makes no texture).
  explicit SdlBackend(SDL_Renderer* sdl);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // The renderer's output size in device pixels (1 x 1 without a renderer).
  void outputSize(int* w, int* h) const;

  int maxTextureSide() const override { return driverLimit_; }
  bool software() const override { return software_; }
  bool takesRgba() const override { return rgbaTaken_; }
  Texture* makeTexture(int w, int h, bool rgba) override;
  bool fillTexture(Texture* t, int x, int y, int w, int h, const void* pixels, int pitch) override;
  Texture* textureOf(const SDL_Surface* s) override;
  void freeTexture(Texture* t) override;
  // A transparent pixel drawn and flushed: some OpenGL drivers keep every texture the last
  // frame drew, destroyed or not, until a later draw uses another one, so that a scene's
  // textures released go before the next scene's are made rather than both held at once.
  // Nothing on the software renderer.
  void letGo() override;
  std::string lastError() const override;

  // Clears the output to black and draws the list's quads bottom first, clipped to the
  // canvas; presents nothing (the caller presents). Each quad goes as the cheapest call that
  // draws it: a copy, a turned copy, a filled rectangle, or two triangles (sheared quads, and
  // turned tiles of a picture). On the software renderer a scaled upright copy is cut to the
  // screen's part first, and its quad in the list is changed to the part drawn; a turned
  // picture far larger than the screen is drawn as triangles, cut into pieces small enough
  // for its whole-number arithmetic, only those over the canvas.
  void draw(DrawList& list);
  // The top left w x h device pixels of the output as a new 32-bit surface (the caller frees
  // it), or null.
  SDL_Surface* capture(int w, int h) const;

 private:
  void emit(DrawQuad& q, const Placement& at);
  void triangles(const DrawQuad& q, const Placement& at);

  SDL_Renderer* sdl_;
  int driverLimit_ = 0;
  // SDL's software renderer (see triangles()).
  bool software_ = false;
  // The driver takes pictures in RGBA byte order as they are decoded (not the software
  // renderer, which blits them fastest in its own order).
  bool rgbaTaken_ = false;
  SDL_Texture* blank_ = nullptr;  // the transparent pixel of letGo()
};

}  // namespace engine
