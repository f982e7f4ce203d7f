#include "overlays/register.h"

namespace overlays {

void registerScenes(engine::Scenes& scenes, app::GameState& state) {
  (void)scenes;
  (void)state;
}

}  // namespace overlays
