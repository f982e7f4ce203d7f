// SPDX-License-Identifier: Zlib
#include "screens/register.h"

namespace screens {

void registerScenes(engine::Scenes& scenes, kit::Context context) {
  addSplash(scenes, context);
  addMenu(scenes, context);
  addAbout(scenes, context);
  addIntro(scenes, context);
  addChart(scenes, context);
  // Covers the endless level's page as well, since it walks every row of kit::kStory, so that page
  // needs no call here.
  addTutorialPages(scenes, context);
  addEpilogue(scenes, context);
  addCredits(scenes, context);
}

}  // namespace screens
