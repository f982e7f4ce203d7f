#include "screens/story.h"

#include <memory>

namespace screens {

void StoryScroll::load() {
  state.replay = true;
  skipped_ = false;
}

void StoryScroll::create() {
  build(spec_.objects);
  hintEnabled_ = false;
  loadTrack(narration_, spec_.narration, false);

  startCues(spec_.cues);
  after(spec_.narrationAtMs, [this] {
    if (state.replay) playTrack(narration_, 0);
  });
  if (spec_.tapFromMs)
    after(*spec_.tapFromMs, [this] {
      object(kStoryBackground)->onTouch = [this](const engine::TouchEvent& e) {
        if (e.phase != engine::Phase::Ended) return true;
        skipped_ = true;
        rt.touch().releaseFocus();
        leave();
        return true;
      };
    });
  if (spec_.hint) {
    // Set before the pulse's tick of the same instant, so that the hint shows from then.
    after(spec_.hintFromMs, [this] { hintEnabled_ = true; });
    // Both fades are asked for in one instant: the one farther from the hint's present
    // alpha wins, so the hint fades in and out in turn.
    for (double to : {spec_.hintAlpha, 0.0})
      every(spec_.hintPulseMs, [this, to] {
        if (hintEnabled_) tween(object(spec_.hint), {{engine::Prop::Alpha, to}}, spec_.hintPulseMs);
      });
  }
  after(spec_.advanceMs, [this] {
    if (!skipped_) leave();
  });

  loadTrack(music_, spec_.music, true);
  if (state.replay) playTrack(music_, spec_.musicLoops ? -1 : 0);
}

void StoryScroll::leave() {
  pauseTrack(narration_);
  pauseTrack(music_);
  report(kit::Outcome::Done);
}

void StoryScroll::willHide() {
  dropTrack(narration_);
  dropTrack(music_);
}

void StoryScroll::destroy() {
  dropTrack(narration_);
  dropTrack(music_);
}

void addStory(engine::Scenes& scenes, kit::Context context, const StorySpec& spec) {
  scenes.add(spec.sceneName, [context, &spec](engine::Runtime& rt) {
    return std::make_unique<StoryScroll>(rt, context, spec);
  });
}

}  // namespace screens
