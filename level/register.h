// SPDX-License-Identifier: Zlib
// The scenes of this folder, registered under their names.
#pragma once

#include <memory>

#include "engine/scene.h"
#include "kit/game_scene.h"
#include "level/level_table.h"

namespace level {

// Registers every level of levelTables() under the scene name of its number; the levels
// share the game's state and flow.
void registerScenes(engine::Scenes& scenes, kit::Context context);

// Registers the level that `table` describes under the scene name of its number, in place
// of any level registered there. The table must outlive the scene manager.
void registerLevel(engine::Scenes& scenes, kit::Context context, const LevelSpec& table);

}  // namespace level
