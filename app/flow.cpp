#include "app/flow.h"

#include <memory>

#include "app/placeholder.h"
#include "level/register.h"
#include "overlays/register.h"
#include "screens/register.h"

namespace app {

const char* const kLevelScenes[6] = {"game scene",  "game scene1", "game scene2",
                                     "game scene3", "game scene4", "game scene5"};
const char* const kTutorialPages[6] = {"how", "how1", "how2", "how3", "how4", "how5"};
const char* const kMainMenu = "mainMenue";
const char* const kEpilogue = "epi";

namespace {
bool isLevel(std::optional<int> level) {
  return level && *level >= 0 && *level <= 5;
}

void follow(engine::Scenes& scenes, const std::optional<Road>& road) {
  if (road) {
    scenes.remove(road->remove);
    scenes.gotoScene(road->to);
    return;
  }
  removeAllLevels(scenes);
  scenes.gotoScene(kMainMenu);
}
}  // namespace

std::optional<Road> restartRoad(std::optional<int> level) {
  if (!isLevel(level)) return std::nullopt;
  return Road{kLevelScenes[*level], kTutorialPages[*level]};
}

std::optional<Road> nextRoad(std::optional<int> level) {
  if (!level || *level < 1 || *level > 4) return std::nullopt;
  return Road{kLevelScenes[*level], kTutorialPages[*level + 1]};
}

void removeAllLevels(engine::Scenes& scenes) {
  for (const char* name : kLevelScenes) scenes.remove(name);
}

void restartLevel(engine::Scenes& scenes, const GameState& state) {
  follow(scenes, restartRoad(state.level));
}

void nextLevel(engine::Scenes& scenes, const GameState& state) {
  follow(scenes, nextRoad(state.level));
}

void registerScenes(engine::Scenes& scenes, GameState& state) {
  level::registerScenes(scenes, state);
  overlays::registerScenes(scenes, state);
  screens::registerScenes(scenes, state);
  // Screens still to be built stand in under their names, so the flow can be walked.
  for (const char* name :
       {"splashscreen", "mainMenue",   "about",        "intro",       "chart",       "how",
        "how1",         "how2",        "how3",         "how4",        "how5",        "game scene",
        "game scene1",  "game scene2", "game scene3",  "game scene4", "game scene5", "pause",
        "death scene",  "success",     "successFinal", "epi",         "end"}) {
    if (!scenes.has(name))
      scenes.add(name, [](engine::Runtime& rt) { return std::make_unique<Placeholder>(rt); });
  }
}

}  // namespace app
