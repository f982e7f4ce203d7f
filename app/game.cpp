// SPDX-License-Identifier: Zlib
#include "app/game.h"

#include <cassert>
#include <memory>
#include <string>

#include "app/controls.h"
#include "app/mix.h"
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
}

}  // namespace app
