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

  // When the level's module is loaded: nothing pressed yet in this attempt.
  void load();
  // Starts the unblock check (every 10 ms).
  void start();
  // Gives the DropPad and the WalkPads their touch handlers.
  void attach();
  // Takes them away: the hook and the walk no longer answer.
  void detach();

 private:
  bool dropPadTouch(const engine::TouchEvent& e);
  bool walkPadTouch(const engine::TouchEvent& e, bool left);
  void endWalk();
  void unblockCheck();
  void tintWalkButtons(const engine::Color& c);

  LevelContext& level_;
  Stage& stage_;
  // The DropPad, the left WalkPad and the right WalkPad have been pressed in this attempt.
  bool pressed_ = false, walkedLeft_ = false, walkedRight_ = false;
  // The rod's walk, which its end stops (the line's walk is the line's).
  engine::TweenId walkRod_;
};

}  // namespace level
