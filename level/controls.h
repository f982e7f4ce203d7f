// SPDX-License-Identifier: Zlib
// The hook and the walk: a press anywhere drops the hook, its release reels it in; the
// WalkPads walk the player, rod, line and hook while the hook is at rest; the unblock
// check allows walking again once the end of the line is back at rest.
#pragma once

#include "engine/display.h"
#include "level/context.h"
#include "level/pieces.h"

namespace level {

class Controls {
 public:
  // Drives the line, the Hook and the player of `stage`; the level and the stage
  // outlive it.
  Controls(LevelContext& level, Stage& stage) : level_(level), stage_(stage) {}

  // Starts the unblock check (every 10 ms).
  void start();
  // Gives the DropPad and the WalkPads their touch handlers.
  void attach();
  // Takes them away: the hook and the walk no longer answer.
  void detach();

 private:
  bool dropPadTouch(const engine::TouchEvent& e);
  void reelIn();
  bool walkPadTouch(const engine::TouchEvent& e, bool left);
  void endWalk();
  void unblockCheck();
  void tintWalkButtons(const engine::Color& c);

  LevelContext& level_;
  Stage& stage_;
  // The walk's tweens, which its end stops.
  engine::TweenId walkLine_, walkHook_, walkRod_;
};

}  // namespace level
