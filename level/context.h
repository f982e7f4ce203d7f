// SPDX-License-Identifier: Zlib
// What the parts of a level and its features see of the level scene: what is the level's
// own (its table and score, its objects as pieces of the drawing order, its swimmers) and
// the scene's maker (kit/maker.h), so that every object, timer, tween, body and sound they
// make belongs to the scene and goes with it.
#pragma once

#include <vector>

#include "engine/contacts.h"
#include "engine/display.h"
#include "kit/game_state.h"
#include "kit/maker.h"
#include "level/level_table.h"

namespace level {

// One swimmer of the level: its slot, its image in the water and its contact body.
struct Swimmer {
  const SwimmerSlot* slot = nullptr;
  engine::ObjectPtr obj;
  engine::BodyId body;
};

struct Stage;

// What is the level's own, as its parts and features see it: its table, the shared state and
// score, the pieces of its drawing order and its swimmers, and the scene's maker, through
// which they make everything (it all belongs to the scene and goes with it).
class LevelContext {
 public:
  // The level built from `table` in the scene of `maker`, its objects kept in `stage`; all
  // of them outlive it (the stage may be made after it).
  LevelContext(kit::Maker& maker, const LevelSpec& table, kit::GameState& state, Stage& stage)
      : maker_(maker), table_(table), state_(state), stage_(stage) {}

  // The scene's maker.
  kit::Maker& maker() const { return maker_; }
  // The table the level is built from.
  const LevelSpec& table() const { return table_; }
  // The state shared between scenes (the score of the attempt, S, timerS, ...).
  kit::GameState& state() const { return state_; }
  // The score of the attempt (0 before the scene is created).
  int score() const { return state_.score.value_or(0); }

  // Adds the object of a piece at the top of the drawing order; piece() finds it from then
  // on (the re-insertion tick raises it if the table says so).
  void addPiece(Piece p, const engine::ObjectPtr& obj);
  // The object that stands for a piece of the drawing order now (for Hook: the bare Hook or
  // the caught image in its place), or null.
  engine::ObjectPtr piece(Piece p) const;
  // Whatever hangs at the end of the line: the bare Hook, or the caught image.
  engine::ObjectPtr endOfLine() const { return piece(Piece::Hook); }
  // The swimmers, in the order of the table's slots.
  const std::vector<Swimmer>& swimmers() const;

 private:
  kit::Maker& maker_;
  const LevelSpec& table_;
  kit::GameState& state_;
  Stage& stage_;
};

}  // namespace level
