// SPDX-License-Identifier: Zlib
// The full story road as a player would take it, from the splash screen through the five
// levels, the epilogue and the credits back to the main menu: a player robot that looks at
// the screen before every frame and touches it as a player would (Play, the level panels'
// Next and Continue, and in a level a drop timed for a head worth catching).
#pragma once

#include <map>
#include <string>

#include "engine/runtime.h"

namespace perf {

class Road {
 public:
  explicit Road(engine::Runtime& rt) : rt_(rt) {}
  // Looks at the screen and queues the touches of the next frame.
  void play();
  // True once the credits have led back to the main menu.
  bool done() const { return done_; }
  // The scene (and Overlay) shown, as "scene" or "scene + overlay".
  std::string where() const;

 private:
  void tap(const std::string& name);
  void angle();

  engine::Runtime& rt_;
  bool done_ = false, sawCredits_ = false, holding_ = false;
  double heldAt_ = 0;
  double tapAt_ = 0;  // no tap before this time, so that a tap is one press and release
  // The Overlay shown, and since when.
  std::string overlay_;
  double overlayAt_ = 0;
  std::map<std::string, double> lastX_;
};

}  // namespace perf
