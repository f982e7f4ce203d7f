#include "app/flow.h"

#include <memory>

#include "app/placeholder.h"
#include "level/register.h"
#include "overlays/register.h"
#include "screens/register.h"

namespace app {

const char* const kLevelScenes[6] = {"game scene",  "game scene1", "game scene2",
                                     "game scene3", "game scene4", "game scene5"};

void removeAllLevels(engine::Scenes& scenes) {
  for (const char* name : kLevelScenes) scenes.remove(name);
}

void registerScenes(engine::Scenes& scenes, GameState& state) {
  level::registerScenes(scenes, state);
  overlays::registerScenes(scenes, state);
  screens::registerScenes(scenes, state);
  // Screens still to be built stand in under their names, so the flow can be walked.
  for (const char* name : {"splashscreen", "mainMenue", "about", "intro", "chart", "how", "how1",
                           "how2", "how3", "how4", "how5", "game scene", "game scene1",
                           "game scene2", "game scene3", "game scene4", "game scene5", "pause",
                           "death scene", "success", "successFinal", "epi", "end"}) {
    if (!scenes.has(name))
      scenes.add(name, [](engine::Runtime& rt) { return std::make_unique<Placeholder>(rt); });
  }
}

}  // namespace app
