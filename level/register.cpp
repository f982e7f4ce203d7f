#include "level/register.h"

#include <memory>

#include "level/level_scene.h"
#include "level/levels.h"

namespace level {

void registerScenes(engine::Scenes& scenes, kit::Context context) {
  const LevelSpec& l0 = level0();
  scenes.add(l0.sceneName, [context, &l0](engine::Runtime& rt) {
    return std::make_unique<LevelScene>(rt, context, l0);
  });
}

}  // namespace level
