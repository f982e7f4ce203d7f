// SPDX-License-Identifier: Zlib
#include "screens/story.h"

#include <memory>

namespace screens {

void StoryScroll::load() {
  state.replay = true;
  skipped_ = false;
}

void StoryScroll::create() {
  build(table_.objects);
  hintEnabled_ = false;
  maker.loadTrack(narration_, table_.narration, false);

  startCues(table_.cues);
  maker.after(table_.narrationAtMs, [this] {
    if (state.replay) maker.playTrack(narration_, 0);
  });
  if (table_.tapFromMs)
    maker.after(*table_.tapFromMs, [this] {
      object(kStoryBackground)->onTouch = [this](const engine::TouchEvent& e) {
        if (e.phase != engine::Phase::Ended) return true;
        skipped_ = true;
        maker.releaseFocus();
        leave();
        return true;
      };
    });
  if (table_.hint) {
    // Set before the pulse's tick of the same instant, so that the hint shows from then.
    maker.after(table_.hintFromMs, [this] { hintEnabled_ = true; });
    // Both fades are asked for in one instant: the one farther from the hint's present
    // alpha wins, so the hint fades in and out in turn.
    for (double to : {table_.hintAlpha, 0.0})
      maker.every(table_.hintPulseMs, [this, to] {
        if (hintEnabled_)
          maker.tween(object(table_.hint), {{engine::Prop::Alpha, to}}, table_.hintPulseMs);
      });
  }
  maker.after(table_.advanceMs, [this] {
    if (!skipped_) leave();
  });

  maker.loadTrack(music_, table_.music, true);
  if (state.replay) maker.playTrack(music_, table_.musicLoops ? -1 : 0);
}

void StoryScroll::leave() {
  maker.pauseTrack(narration_);
  maker.pauseTrack(music_);
  report(kit::Outcome::Done);
}

void StoryScroll::willHide() {
  maker.dropTrack(narration_);
  maker.dropTrack(music_);
}

void StoryScroll::destroy() {
  maker.dropTrack(narration_);
  maker.dropTrack(music_);
}

void addStory(engine::Scenes& scenes, kit::Context context, const StorySpec& table) {
  scenes.add(table.sceneName, [context, &table](engine::Runtime& rt) {
    return std::make_unique<StoryScroll>(rt, context, table);
  });
}

}  // namespace screens
