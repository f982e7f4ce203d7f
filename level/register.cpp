#include "level/register.h"

#include <memory>

#include "level/level_scene.h"
#include "level/levels.h"

namespace level {

void registerScenes(engine::Scenes& scenes, app::GameState& state) {
  const LevelSpec& l0 = level0();
  scenes.add(l0.sceneName, [&state, &l0](engine::Runtime& rt) {
    return std::make_unique<LevelScene>(rt, state, l0);
  });
}

}  // namespace level
