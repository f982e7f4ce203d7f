#include "app/game.h"

#include <cassert>
#include <memory>
#include <string>

#include "app/controls.h"
#include "app/mix.h"
#include "app/placeholder.h"
#include "kit/names.h"
#include "level/register.h"
#include "overlays/register.h"
#include "screens/register.h"

namespace app {

Game::Game(engine::Runtime& rt) : flow_(rt.scenes(), state_) {
  engine::Scenes& scenes = rt.scenes();
  level::registerScenes(scenes, context());
  overlays::registerScenes(scenes, context());
  screens::registerScenes(scenes, context());
  // Levels still to be built stand in under their names, so the flow can be walked.
  for (const char* name : kit::kLevelScenes)
    if (!scenes.has(name))
      scenes.add(name, [](engine::Runtime& r) { return std::make_unique<Placeholder>(r); });
  rt.audio().setLevels(mixLevels());
  std::string error;
  [[maybe_unused]] const bool keysKnown = rt.input().setTable(inputTable(), &error);
  assert(keysKnown && "every key of the table has a name SDL knows");
}

}  // namespace app
