// SPDX-License-Identifier: Zlib
#include "engine/headless.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace engine {

namespace {
// The PNG encoder writes here, so that the file is written, and checked, in one go.
size_t appendTo(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  // The string is the one shot() keeps on its stack and hangs on the stream through data1.
  auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
  out->append(static_cast<const char*>(data), size * count);
  // SDL counts written items, not bytes, so the full count reports success whatever the item size.
  return count;
}
Sint64 noSize(SDL_RWops*) {
  return -1;
}
Sint64 noSeek(SDL_RWops*, Sint64, int) {
  return -1;
}
size_t noRead(SDL_RWops*, void*, size_t, size_t) {
  return 0;
}
int closeNothing(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

void checkSide(const char* what, int side) {
  if (side < 1 || side > kMaxCanvasSide)
    throw std::invalid_argument(std::string(what) + " of " + std::to_string(side) +
                                " is beyond what the renderer draws (1 to " +
                                std::to_string(kMaxCanvasSide) + ")");
}
}  // namespace

bool writeFile(const std::string& path, const std::string& bytes, std::string* error) {
  struct stat before {};
  // Asked before fopen, because mode "wb" creates the file and would hide whether it was there
  // already.
  const bool existed = stat(path.c_str(), &before) == 0;
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    if (error) *error = "cannot write \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Kept now, since fclose may set errno anew and the message should give the reason the write
  // failed.
  const int writeErrno = errno;
  // fclose flushes what stdio still buffers, so a full disk may show only here.
  const bool closed = std::fclose(f) == 0;
  if (written && closed) return true;
  if (error)
    *error = "cannot write \"" + path + "\": " + std::strerror(written ? errno : writeErrno);
  // Only a file this call made is taken away again, never a device or an older file.
  struct stat after {};
  if (!existed && stat(path.c_str(), &after) == 0 && S_ISREG(after.st_mode))
    std::remove(path.c_str());
  return false;
}

Headless::Headless(const HeadlessConfig& c) {
  checkSide("a screen side", c.pixelW);
  checkSide("a screen side", c.pixelH);
  checkSide("a canvas side", c.canvasW);
  checkSide("a canvas side", c.canvasH);
  // Both drivers must be named before SDL opens its video and audio, as it reads these variables
  // then.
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
  renderer_ = std::make_unique<Renderer>(sdl_, *rt_);
  renderer_->setOutput(c.pixelW, c.pixelH);
}

// The renderer was given both the runtime and the SDL renderer, so it goes first, and the surface
// goes last because the software renderer draws into it.
Headless::~Headless() {
  renderer_.reset();
  rt_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool Headless::wait(double ms, const std::function<bool()>& stop) {
  // Written as a negation so that a NaN, which fails every comparison, waits no frame either.
  if (!(ms > 0)) return !(stop && stop());
  // The small subtraction keeps rounding noise from adding a frame: 100 ms is 3 frames, even if
  // the division gives a hair over 3. 50 ms is 1.5 frames and becomes 2.
  const double frames = std::ceil(std::min(ms, kMaxWaitMs) / kFrameMs - 1e-6);
  for (double i = 0; i < frames; ++i) {
    if (stop && stop()) return false;
    frame();
  }
  // Asks once more, so that a stop brought about by the last frame is reported as well.
  return !(stop && stop());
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
  std::string png;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    SDL_FreeSurface(s);
    if (error) *error = SDL_GetError();
    return false;
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &png;
  rw->size = noSize;
  rw->seek = noSeek;
  rw->read = noRead;
  rw->write = appendTo;
  rw->close = closeNothing;
  // The 1 has SDL_image close the stream, which frees it through closeNothing; png outlives it and
  // holds the encoded bytes.
  const bool encoded = IMG_SavePNG_RW(s, rw, 1) == 0;
  SDL_FreeSurface(s);
  if (!encoded) {
    if (error) *error = std::string("cannot make the picture: ") + IMG_GetError();
    return false;
  }
  // The file is touched only once the encoding has succeeded, so a failed one leaves an older
  // picture in place.
  return writeFile(path, png, error);
}

}  // namespace engine
