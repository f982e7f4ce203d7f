// Plain stand-ins for the screens around the levels: each shows its name and moves on by
// the same timers and touches, with the same sounds, as the screen it stands for.
#pragma once

#include <memory>
#include <string>

#include "kit/game_scene.h"

namespace screens {

// Base of the stand-in screens.
class StandIn : public kit::GameScene {
 public:
  using GameScene::GameScene;

 protected:
  // A 2000 × 3000 rectangle centred on the canvas in the fill given, named "background",
  // with the scene's name above it as the text "title". Neither takes a touch.
  std::shared_ptr<engine::Rect> addBackdrop(engine::Color fill,
                                            engine::Color titleFill = {0.9, 0.9, 0.9});
};

// Each registers one stand-in under its scene name (or, for the pages, names).
void addSplash(engine::Scenes& scenes, kit::Context context);
void addMenu(engine::Scenes& scenes, kit::Context context);
void addAbout(engine::Scenes& scenes, kit::Context context);
void addIntro(engine::Scenes& scenes, kit::Context context);
void addChart(engine::Scenes& scenes, kit::Context context);
// "how", the page of the endless level.
void addHow(engine::Scenes& scenes, kit::Context context);
// "how1" to "how5".
void addTutorialPages(engine::Scenes& scenes, kit::Context context);
void addEpilogue(engine::Scenes& scenes, kit::Context context);
void addCredits(engine::Scenes& scenes, kit::Context context);

}  // namespace screens
