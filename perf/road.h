// SPDX-License-Identifier: Zlib
// The full story road as a player would take it, from the splash screen through the five
// levels, the epilogue and the credits back to the main menu: a player robot that looks at
// the screen before every frame and touches it as a player would (Play, the level panels'
// Next and Continue, and in a level a drop timed for a head worth catching).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "engine/runtime.h"

namespace perf {

class Road {
 public:
  // Where the robot's touches go, in canvas units: by default straight into the runtime's
  // queue, for the next frame.
  using Touch = std::function<void(const engine::TouchEvent&)>;
  explicit Road(engine::Runtime& rt, Touch touch = {})
      : rt_(rt),
        touch_(touch ? std::move(touch)
                     : Touch([&rt](const engine::TouchEvent& e) { rt.touch().queue(e); })) {}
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
  Touch touch_;
  bool done_ = false, sawCredits_ = false, holding_ = false;
  double heldAt_ = 0;
  double tapAt_ = 0;  // no tap before this time, so that a tap is one press and release
  // The Overlay shown, and since when.
  std::string overlay_;
  double overlayAt_ = 0;
  std::map<std::string, double> lastX_;
};

}  // namespace perf
