#include "engine/headless.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

namespace engine {

Headless::Headless(const HeadlessConfig& c) {
  SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SDL_setenv("SDL_AUDIODRIVER", c.audioDriver.c_str(), 1);
  if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  RuntimeConfig rc;
  rc.canvasW = c.canvasW;
  rc.canvasH = c.canvasH;
  rc.seed = c.seed;
  rc.assetDir = c.assetDir.empty() ? findAssetDir() : c.assetDir;
  rt_ = std::make_unique<Runtime>(rc);
  rt_->audio().open();
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, c.pixelW, c.pixelH, 32, SDL_PIXELFORMAT_ARGB8888);
  sdl_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  renderer_ = std::make_unique<Renderer>(sdl_, rt_->assets(), c.canvasW, c.canvasH);
  renderer_->setOutput(c.pixelW, c.pixelH);
}

Headless::~Headless() {
  renderer_.reset();
  rt_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
}

void Headless::wait(double ms) {
  const long frames = static_cast<long>(std::ceil(ms / kFrameMs - 1e-6));
  for (long i = 0; i < frames; ++i) frame();
}

void Headless::event(const SDL_Event& e) {
  const auto toCanvas = [this](double px, double py, double* cx, double* cy) {
    renderer_->toCanvas(px, py, cx, cy);
  };
  rt_->input().handle(e, toCanvas, surface_ ? surface_->w : 0, surface_ ? surface_->h : 0);
}

bool Headless::shot(const std::string& path, std::string* error) {
  if (!sdl_) {
    if (error) *error = "no renderer";
    return false;
  }
  renderer_->draw(rt_->layers());
  SDL_RenderPresent(sdl_);
  SDL_Surface* s = renderer_->capture();
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok && error) *error = IMG_GetError();
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace engine
