// SPDX-License-Identifier: Zlib
#include "kit/story.h"

namespace kit {

// Searches a story's rows in order, first match winning, null when none fits; results point into
// the caller's table.
const StoryLevel* storyLevelOf(Story story, std::string_view scene) {
  for (const StoryLevel& row : story)
    if (scene == row.scene) return &row;
  return nullptr;
}

// For kStory, row 0 has no win road, so this gives "how1".
const char* firstStoryPage(Story story) {
  for (const StoryLevel& row : story)
    if (row.win != AfterWin::Nothing) return row.page;
  return nullptr;
}

}  // namespace kit
