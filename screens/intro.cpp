// SPDX-License-Identifier: Zlib
// "intro": the story of how it began, rising up a black screen under its narration and a
// looping music. A tap skips it from 4 s on; it moves on to the chart by itself at 145 s.
#include "kit/names.h"
#include "screens/page.h"
#include "screens/register.h"
#include "screens/story.h"

namespace screens {

namespace {

using engine::Prop;

const ScreenObject kObjects[] = {
    kStoryBlack,
    storyScroll("intro.png"),
    {.name = "skip hint",
     .shape = Shape::Text,
     .text = "Tap to Skip",
     .size = 50,
     .x = fromCentre(0),
     .y = at(40),
     .alpha = 0},
    kCurtain,
};

const Cue kCues[] = {
    kCurtainLifts,
    // A steady (H + 10000) / 255000 units a millisecond; the story moves on long before
    // the picture has gone.
    {.atMs = 1000, .moves = {{.object = kStoryScroll, .toRest = true, .ms = 255000}}},
};

const StorySpec kIntro = {
    .sceneName = kit::kIntro,
    .objects = kObjects,
    .cues = kCues,
    .narration = "Intro Final.mp3",
    .music = "creepyintro.wav",
    .musicLoops = true,
    .tapFromMs = 4000,
    .hint = "skip hint",
    .hintFromMs = 8000,
    .hintAlpha = 0.5,
};

}  // namespace

void addIntro(engine::Scenes& scenes, kit::Context context) {
  addStory(scenes, context, kIntro);
}

}  // namespace screens
