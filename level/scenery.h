// SPDX-License-Identifier: Zlib
// What moves by itself in a level: the spirals turn, the waves sway, the night shade
// pulses, the curtain lifts, and the re-insertion tick keeps the table's pieces on top.
#pragma once

#include "level/context.h"
#include "level/pieces.h"

namespace level {

class Scenery {
 public:
  // Moves the objects of `stage`; the level and the stage outlive it.
  Scenery(LevelContext& level, Stage& stage) : level_(level), stage_(stage) {}

  // Starts the sway, the spin, the curtain lift, the re-insertion tick and the pulse.
  void start();
  // The curtain takes every touch while it is visible; a touch it took does nothing to its
  // end, wherever and whenever that comes.
  void attach();
  void detach();

 private:
  void spinSpirals();
  void swayWaves(bool poseA);
  void raise();

  LevelContext& level_;
  Stage& stage_;
  int spiralTurns_ = 1;
};

}  // namespace level
