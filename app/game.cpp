// SPDX-License-Identifier: Zlib
#include "app/game.h"

#include <cassert>
#include <memory>
#include <string>

#include "app/controls.h"
#include "app/mix.h"
#include "engine/page.h"
#include "level/register.h"
#include "overlays/register.h"
#include "screens/register.h"

namespace app {

Game::Game(engine::Runtime& rt) : flow_(rt, state_) {
  engine::Scenes& scenes = rt.scenes();
  level::registerScenes(scenes, context());
  overlays::registerScenes(scenes, context());
  screens::registerScenes(scenes, context());
  rt.audio().setLevels(mixLevels());
  rt.audio().setDucking(duckedFiles(), duckDepths());
  std::string error;
  [[maybe_unused]] const bool keysKnown = rt.input().setTable(inputTable(), &error);
  assert(keysKnown && "every key of the table has a name SDL knows");
#ifdef __EMSCRIPTEN__
  // The page brings the files in parts while the game plays: a road into a scene whose part
  // is still on its way waits for it.
  flow_.waitForFiles(engine::pageHasFilesOf);
  // The page shows its bar while a road waits; what the renderer looked up of the folder
  // before a part came is looked up again.
  rt.onFrame(
      [this, &rt, seen = engine::pagePartsArrived()]() mutable {
        engine::pageWaitsForFiles(flow_.waiting());
        if (engine::pagePartsArrived() == seen) return;
        seen = engine::pagePartsArrived();
        rt.assets().arrived();
      },
      rt.newScope());
#endif
}

}  // namespace app
