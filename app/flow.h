// Every scene of the game under its name.
#pragma once

#include "app/game_state.h"
#include "engine/scene.h"

namespace app {

// The scene names of the levels, in the order the all-levels removal removes them.
extern const char* const kLevelScenes[6];

// Registers every scene module with the scene manager; they share `state`.
void registerScenes(engine::Scenes& scenes, GameState& state);

// The all-levels removal: removes "game scene", "game scene1" to "game scene5" in order.
void removeAllLevels(engine::Scenes& scenes);

}  // namespace app
