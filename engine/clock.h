// SPDX-License-Identifier: Zlib
// The runtime's one clock, in milliseconds, advanced frame by frame.
#pragma once

#include <cstdint>

namespace engine {

// Game time. It only moves when the runtime advances a frame, so a suspended app stops
// timers, tweens and animations together.
class Clock {
 public:
  // Milliseconds since the runtime started.
  double now() const { return now_; }
  // Frames advanced so far; things started in the same frame share an instant.
  std::uint64_t frame() const { return frame_; }
  // Advances the clock by dt ms and counts a frame.
  void advance(double dtMs) {
    now_ += dtMs;
    ++frame_;
  }

 private:
  double now_ = 0;
  std::uint64_t frame_ = 0;
};

// Tolerance of due-time comparisons, far below any interval the game uses.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace engine
