// SPDX-License-Identifier: Zlib
// The scenes of this folder, registered under their names.
#pragma once

#include <memory>
#include <string_view>

#include "engine/scene.h"
#include "kit/game_scene.h"

namespace screens {

// Registers the screen `S` (made from the runtime and the game's context) under `name`.
template <class S>
void addScreen(engine::Scenes& scenes, const char* name, kit::Context context) {
  scenes.add(name, [context](engine::Runtime& rt) { return std::make_unique<S>(rt, context); });
}

// Registers this folder's scene modules; they share the game's state and flow.
void registerScenes(engine::Scenes& scenes, kit::Context context);

// The opening screens and the intro story, one module each: "splashscreen",
// "mainMenue", its Overlay "about", "intro" and "chart".
void addSplash(engine::Scenes& scenes, kit::Context context);
void addMenu(engine::Scenes& scenes, kit::Context context);
void addAbout(engine::Scenes& scenes, kit::Context context);
void addIntro(engine::Scenes& scenes, kit::Context context);
void addChart(engine::Scenes& scenes, kit::Context context);

// The level pages and the ending, one module each: "how" and "how1" to "how5", the
// epilogue "epi" and the credits "end".
void addTutorialPages(engine::Scenes& scenes, kit::Context context);
// The size, in canvas units, at which the scene draws the picture `file` when that is a
// tutorial page's figure of Pellwig: its own, or smaller on a canvas too short for his
// feet. False for any other scene or picture, whose size does not follow the canvas.
bool figureSize(std::string_view scene, std::string_view file, double canvasH, double* w,
                double* h);
void addEpilogue(engine::Scenes& scenes, kit::Context context);
void addCredits(engine::Scenes& scenes, kit::Context context);

}  // namespace screens
