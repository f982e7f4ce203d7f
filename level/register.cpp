// SPDX-License-Identifier: Zlib
#include "level/register.h"

#include <cassert>

#include "kit/names.h"
#include "level/level_scene.h"
#include "level/levels.h"
#include "level/table_check.h"

namespace level {

// Each table is registered as a factory under the scene name its number selects, and a LevelScene
// is built only when that factory runs.
void registerLevel(engine::Scenes& scenes, kit::Context context, const LevelSpec& table) {
  // Checked before the number serves as an index; compiled out when NDEBUG is defined.
  assert(tableFaults(table).empty() && "the table is sound (see level/table_check.h)");
  scenes.add(kit::kLevelScenes[table.number], [context, &table](engine::Runtime& rt) {
    return std::make_unique<LevelScene>(rt, context, table);
  });
}

void registerScenes(engine::Scenes& scenes, kit::Context context) {
  for (const LevelSpec* table : levelTables()) registerLevel(scenes, context, *table);
}

}  // namespace level
