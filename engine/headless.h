// SPDX-License-Identifier: Zlib
// A runtime without a window: SDL's offscreen video and dummy audio, a software renderer
// drawing into memory only when a screenshot is asked for. Tests and the scenario tool
// run the game through it on the fixed 30 fps clock.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render.h"
#include "engine/runtime.h"

struct SDL_Surface;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

// The longest wait() that means anything to a run: a day of the game's time.
constexpr double kMaxWaitMs = 24 * 60 * 60 * 1000.0;

struct HeadlessConfig {
  int pixelW = 800, pixelH = 1200;  // the screen, in device pixels
  int canvasW = 800, canvasH = 1200;
  std::uint32_t seed = 1;
  std::string assetDir;  // empty: the folder beside the executable
  // SDL's audio driver: "dummy" plays into nothing; "disk" writes the mixed output to the
  // file SDL_DISKAUDIOFILE names, in real time; one that does not exist stands for a
  // machine without an audio device (the game then falls back to a silent run itself).
  std::string audioDriver = "dummy";
};

// Writes bytes to the file at path, whole; false with a message naming it when it cannot
// be opened, written or closed (a full disk). A file it made is removed again then.
bool writeFile(const std::string& path, const std::string& bytes, std::string* error);

class Headless {
 public:
  // Throws std::invalid_argument, naming the limit, for a screen or canvas side outside
  // 1..kMaxCanvasSide: the renderer draws nothing larger.
  explicit Headless(const HeadlessConfig& config);
  ~Headless();
  Headless(const Headless&) = delete;
  Headless& operator=(const Headless&) = delete;

  Runtime& rt() { return *rt_; }
  Renderer& renderer() { return *renderer_; }
  // One frame of exactly 1000/30 ms.
  void frame() { rt_->step(kFrameMs); }
  // Whole frames until ms have passed (rounded up to a frame), at most kMaxWaitMs; a
  // negative or not finite ms waits no frame. Returns early, false, once stop() is true
  // (checked every frame), so that a long wait can be interrupted.
  bool wait(double ms, const std::function<bool()>& stop = {});
  // Queues a touch phase at canvas coordinates; the next frame delivers it.
  void touch(Phase phase, double x, double y) { rt_->touch().queue({phase, x, y}); }
  // Hands a window event (mouse, finger, key, the app's and the window's lifecycle) to the
  // runtime's input as the game's window does, the screen's pixels standing for the
  // window's coordinates; the next frame delivers the touches it makes.
  void event(const SDL_Event& e);
  // Draws the screen as the player sees it and writes it as PNG; false with a message when
  // the picture cannot be made or the file not written whole (see writeFile).
  bool shot(const std::string& path, std::string* error);

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Runtime> rt_;
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine
