// SPDX-License-Identifier: Zlib
#include "overlays/register.h"

#include <memory>

#include "overlays/panel.h"

namespace overlays {

// Adds one Panel factory per row of panels(); each keeps its row by reference, valid because that
// list is static.
void registerScenes(engine::Scenes& scenes, kit::Context context) {
  for (const PanelSpec& table : panels())
    scenes.add(table.sceneName, [context, &table](engine::Runtime& rt) {
      return std::make_unique<Panel>(rt, context, table);
    });
}

}  // namespace overlays
