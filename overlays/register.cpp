#include "overlays/register.h"

#include "overlays/panel.h"

namespace overlays {

void registerScenes(engine::Scenes& scenes, app::GameState& state) {
  scenes.add("pause", [&state](engine::Runtime& rt) { return makePause(rt, state); });
  scenes.add("death scene", [&state](engine::Runtime& rt) { return makeDeath(rt, state); });
  scenes.add("success", [&state](engine::Runtime& rt) { return makeSuccess(rt, state); });
  scenes.add("successFinal", [&state](engine::Runtime& rt) { return makeSuccessFinal(rt, state); });
}

}  // namespace overlays
