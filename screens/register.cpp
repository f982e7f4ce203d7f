#include "screens/register.h"

namespace screens {

void registerScenes(engine::Scenes& scenes, app::GameState& state) {
  (void)scenes;
  (void)state;
}

}  // namespace screens
