// SPDX-License-Identifier: Zlib
// "epi": how the story ends, rising up a black screen under its narration and a music
// that plays once. Nothing skips it; it moves on to the credits at 145 s.
#include "kit/names.h"
#include "screens/page.h"
#include "screens/register.h"
#include "screens/story.h"

namespace screens {

namespace {

const ScreenObject kObjects[] = {
    kStoryBlack,
    storyScroll("epi.png"),
    kCurtain,
};

const Cue kCues[] = {
    kCurtainLifts,
    // The epilogue moves on long before the picture has gone.
    {.atMs = 1000, .moves = {{.object = kStoryScroll, .toRest = true, .ms = 256000}}},
};

const StorySpec kEpilogue = {
    .sceneName = kit::kEpilogue,
    .objects = kObjects,
    .cues = kCues,
    .narration = "Epi4.mp3",
    .music = "epibgm.wav",
    // Once: if it ends first, the rest of the story has only the narration, or silence.
    .musicLoops = false,
    .advanceMs = 145000,
};

}  // namespace

void addEpilogue(engine::Scenes& scenes, kit::Context context) {
  addStory(scenes, context, kEpilogue);
}

}  // namespace screens
