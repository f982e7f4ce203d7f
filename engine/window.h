// SPDX-License-Identifier: Zlib
// The game's window on a desktop or phone: real time, real touches, accelerated drawing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/runtime.h"

namespace engine {

// The size of the screen the window opens on, in screen coordinates (the usable area
// on a desktop; in the browser, the box the page gives the game). False, with a message,
// when there is no display.
bool screenSize(int* w, int* h, std::string* error);

struct WindowConfig {
  std::string title;
  int width = 450, height = 800;  // screen coordinates
  int canvasW = 800, canvasH = 1423;
  std::uint32_t seed = 1;
  std::string assetDir;
  bool fullscreen = false;  // phones: the whole screen, no status bar
};

// When each frame is due, on a counter of `frequency` ticks a second: frame n after the
// start is due at start + n / fps seconds, so the rounding of one frame never adds to the
// next and the frames come exactly fps a second. A frame that ends more than a whole
// frame late starts the count afresh instead of rushing to catch up.
class FramePacer {
 public:
  FramePacer(std::uint64_t frequency, double fps, std::uint64_t now);
  // The counter value at which the next frame is due, after a frame that ended at `now`
  // (at most now when that frame is late).
  std::uint64_t next(std::uint64_t now);
  // Counts afresh from now: after the app's return, or a stall.
  void restart(std::uint64_t now);

 private:
  std::uint64_t due(std::uint64_t n) const;

  double ticksPerFrame_;
  std::uint64_t start_;
  std::uint64_t n_ = 0;
};

// Opens the window and runs until it is closed (in the browser, never returns: the page
// runs a frame on each of its animation frames when one is due, and tells the page what
// the game shows). Each frame is paced against its deadline
// (with the display's vertical sync where the driver gives it) at 30 frames a second and
// advances the runtime by the real time since the last frame (at most 100 ms); while the
// app is in the background no frame is run, and its return goes on without a jump. The
// mouse, fingers and keys go to the runtime's input; F11 and Alt+Enter switch between
// the window and the whole screen, the canvas always letterboxed and centred. start()
// runs once before the first frame. Returns the process exit code (1 when no window can
// be made).
int runWindow(const WindowConfig& config, const std::function<void(Runtime&)>& start);

}  // namespace engine
