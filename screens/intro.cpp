// "intro": the story with its narration and music; a tap skips it from 4 s on, and it
// moves on to the chart by itself at 145 s.
#include "screens/standin.h"

namespace screens {

namespace {

class Intro : public StandIn {
 public:
  using StandIn::StandIn;

  void load() override {
    state.replay = true;
    skipped_ = false;
  }

  void create() override {
    background_ = addBackdrop({0, 0, 0});
    loadTrack(narration_, "Intro Final.mp3", false);
    after(10, [this] {
      if (state.replay) playTrack(narration_, 0);
    });
    after(4000, [this] {
      background_->onTouch = [this](const engine::TouchEvent& e) {
        if (e.phase == engine::Phase::Ended) {
          skipped_ = true;
          pauseTrack(narration_);
          pauseTrack(music_);
          rt.touch().releaseFocus();
          report(kit::Outcome::Done);
        }
        return true;
      };
    });
    after(145000, [this] {
      if (skipped_) return;
      pauseTrack(narration_);
      pauseTrack(music_);
      report(kit::Outcome::Done);
    });
    loadTrack(music_, "creepyintro.wav", true);
    if (state.replay) playTrack(music_, -1);
  }

  void willHide() override {
    dropTrack(narration_);
    dropTrack(music_);
  }

  void destroy() override {
    willHide();
    background_.reset();
  }

 private:
  bool skipped_ = false;
  std::shared_ptr<engine::Rect> background_;
  Track narration_, music_;
};

}  // namespace

void addIntro(engine::Scenes& scenes, kit::Context context) {
  scenes.add("intro",
             [context](engine::Runtime& rt) { return std::make_unique<Intro>(rt, context); });
}

}  // namespace screens
