// The game's roads between scenes in one place: every scene of the game under its name,
// where Restart and Next lead by level, and the all-levels removal. Screens and panels ask
// for the next scene by name through these; none of them includes another.
#pragma once

#include <optional>

#include "app/game_state.h"
#include "engine/scene.h"

namespace app {

// The scene names of the levels 0 to 5, in the order the all-levels removal removes them.
extern const char* const kLevelScenes[6];
// The tutorial page of each level 0 to 5 ("how" for the endless level, "how1" to "how5").
extern const char* const kTutorialPages[6];
// The main menu, where every road out of a level that is not Restart or Next ends.
extern const char* const kMainMenu;
// The epilogue, where Continue on the last level's panel leads.
extern const char* const kEpilogue;

// A road out of a level: the level scene to remove, then the scene to go to.
struct Road {
  const char* remove;
  const char* to;
};

// Restart on the pause and death panels: level n's scene, then its own tutorial page.
// Empty for a level outside 0 to 5 (or none played yet).
std::optional<Road> restartRoad(std::optional<int> level);
// Next on the success panel: level n's scene, then the page of level n + 1. Only levels 1
// to 4 have one; empty otherwise (level 0 has no target, level 5 ends with Continue).
std::optional<Road> nextRoad(std::optional<int> level);

// Registers every scene module with the scene manager; they share `state`. Names that no
// folder registers yet stand in as plain pages showing their name.
void registerScenes(engine::Scenes& scenes, GameState& state);

// The all-levels removal: removes "game scene", "game scene1" to "game scene5" in order.
// At most one of them is loaded, so this removes the level that was played.
void removeAllLevels(engine::Scenes& scenes);

// Restart: removes the scene of `state.level` and goes to its tutorial page, so that the
// page and then the level run from their beginning. Without a known level it falls back
// to the main menu after the all-levels removal, so a button never leaves the game stuck.
void restartLevel(engine::Scenes& scenes, const GameState& state);

// Next: removes the scene of `state.level` and goes to the next level's page; outside
// levels 1 to 4 it falls back to the main menu after the all-levels removal.
void nextLevel(engine::Scenes& scenes, const GameState& state);

}  // namespace app
