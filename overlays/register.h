// SPDX-License-Identifier: Zlib
// The scenes of this folder, registered under their names.
#pragma once

#include "engine/scene.h"
#include "kit/game_scene.h"

namespace overlays {

// Registers this folder's scene modules; they share the game's state and flow.
void registerScenes(engine::Scenes& scenes, kit::Context context);

}  // namespace overlays
