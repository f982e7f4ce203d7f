// The game's window on a desktop or phone: real time, real touches, accelerated drawing.
#pragma once

#include <functional>
#include <string>

#include "engine/runtime.h"

namespace engine {

// The size of the screen the window opens on, in screen coordinates (the usable area
// on a desktop). False, with a message, when there is no display.
bool screenSize(int* w, int* h, std::string* error);

struct WindowConfig {
  std::string title;
  int width = 450, height = 800;  // screen coordinates
  int canvasW = 800, canvasH = 1423;
  std::uint32_t seed = 1;
  std::string assetDir;
  bool fullscreen = false;  // phones: the whole screen, no status bar
};

// Opens the window and runs until it is closed: each frame advances the runtime by the
// real elapsed time (at most 100 ms), aiming at 30 frames a second. start() runs once
// before the first frame. Returns the process exit code (1 when no window can be made).
int runWindow(const WindowConfig& config, const std::function<void(Runtime&)>& start);

}  // namespace engine
