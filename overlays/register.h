// The scenes of this folder, registered under their names.
#pragma once

#include "app/game_state.h"
#include "engine/scene.h"

namespace overlays {

// Registers this folder's scene modules; they share `state`.
void registerScenes(engine::Scenes& scenes, app::GameState& state);

}  // namespace overlays
