#include "overlays/register.h"

#include <memory>

#include "overlays/panel.h"

namespace overlays {

void registerScenes(engine::Scenes& scenes, kit::Context context) {
  for (const PanelSpec& spec : panels())
    scenes.add(spec.sceneName, [context, &spec](engine::Runtime& rt) {
      return std::make_unique<Panel>(rt, context, spec);
    });
}

}  // namespace overlays
