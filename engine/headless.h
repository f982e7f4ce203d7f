// A runtime without a window: SDL's offscreen video and dummy audio, a software renderer
// drawing into memory only when a screenshot is asked for. Tests and the scenario tool
// run the game through it on the fixed 30 fps clock.
#pragma once

#include <memory>
#include <string>

#include "engine/render.h"
#include "engine/runtime.h"

struct SDL_Surface;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

struct HeadlessConfig {
  int pixelW = 800, pixelH = 1200;  // the screen, in device pixels
  int canvasW = 800, canvasH = 1200;
  std::uint32_t seed = 1;
  std::string assetDir;  // empty: the folder beside the executable
  // SDL's audio driver: "dummy" plays into nothing; "disk" writes the mixed output to the
  // file SDL_DISKAUDIOFILE names, in real time.
  std::string audioDriver = "dummy";
};

class Headless {
 public:
  explicit Headless(const HeadlessConfig& config);
  ~Headless();
  Headless(const Headless&) = delete;
  Headless& operator=(const Headless&) = delete;

  Runtime& rt() { return *rt_; }
  Renderer& renderer() { return *renderer_; }
  // One frame of exactly 1000/30 ms.
  void frame() { rt_->step(kFrameMs); }
  // Whole frames until ms have passed (rounded up to a frame).
  void wait(double ms);
  // Queues a touch phase at canvas coordinates; the next frame delivers it.
  void touch(Phase phase, double x, double y) { rt_->touch().queue({phase, x, y}); }
  // Hands a window event (mouse, finger, key, the app's and the window's lifecycle) to the
  // runtime's input as the game's window does, the screen's pixels standing for the
  // window's coordinates; the next frame delivers the touches it makes.
  void event(const SDL_Event& e);
  // Draws the screen as the player sees it and writes it as PNG; false with a message.
  bool shot(const std::string& path, std::string* error);

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Runtime> rt_;
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine
