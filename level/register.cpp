#include "level/register.h"

namespace level {

void registerScenes(engine::Scenes& scenes, app::GameState& state) {
  (void)scenes;
  (void)state;
}

}  // namespace level
