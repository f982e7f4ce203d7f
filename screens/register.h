// The scenes of this folder, registered under their names.
#pragma once

#include "engine/scene.h"
#include "kit/game_scene.h"

namespace screens {

// Registers this folder's scene modules; they share the game's state and flow.
void registerScenes(engine::Scenes& scenes, kit::Context context);

// The opening screens and the intro story, one module each: "splashscreen",
// "mainMenue", its Overlay "about", "intro" and "chart".
void addSplash(engine::Scenes& scenes, kit::Context context);
void addMenu(engine::Scenes& scenes, kit::Context context);
void addAbout(engine::Scenes& scenes, kit::Context context);
void addIntro(engine::Scenes& scenes, kit::Context context);
void addChart(engine::Scenes& scenes, kit::Context context);

}  // namespace screens
