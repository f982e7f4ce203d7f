#include "screens/register.h"

#include "screens/standin.h"

namespace screens {

void registerScenes(engine::Scenes& scenes, app::GameState& state) {
  addSplash(scenes, state);
  addMenu(scenes, state);
  addAbout(scenes, state);
  addIntro(scenes, state);
  addChart(scenes, state);
  addHow(scenes, state);
  addTutorialPages(scenes, state);
  addEpilogue(scenes, state);
  addCredits(scenes, state);
}

}  // namespace screens
