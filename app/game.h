// SPDX-License-Identifier: Zlib
// The game on one runtime: the state its scenes share, its flow, and every scene module
// registered under its name. The window, the scenario tool and the tests all start it so.
#pragma once

#include <string>

#include "app/flow.h"
#include "engine/runtime.h"
#include "kit/game_scene.h"

namespace app {

class Game {
 public:
  // Registers every scene of the game with the runtime's scene manager, sets the mix and
  // gives the input the keys' table. The scenes refer to the game's state and flow, so the game
  // must outlive the runtime.
  explicit Game(engine::Runtime& rt);
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  kit::GameState& state() { return state_; }
  // What a scene module is built with, for scenes made outside the game's own list.
  kit::Context context() { return {state_, flow_}; }

 private:
  kit::GameState state_;
  Flow flow_;
};

}  // namespace app
