// "epi": the story's end with its narration and a music played once; it cannot be
// skipped and moves on to the credits at 145 s.
#include "screens/standin.h"

namespace screens {

namespace {

class Epilogue : public StandIn {
 public:
  using StandIn::StandIn;

  void load() override { state.replay = true; }

  void create() override {
    addBackdrop({0, 0, 0});
    loadTrack(narration_, "Epi4.mp3", false);
    after(10, [this] {
      if (state.replay) playTrack(narration_, 0);
    });
    after(145000, [this] {
      pauseTrack(narration_);
      pauseTrack(music_);
      report(kit::Outcome::Done);
    });
    loadTrack(music_, "epibgm.wav", true);
    if (state.replay) playTrack(music_, 0);  // once: the rest may be narration or silence
  }

  void willHide() override {
    dropTrack(narration_);
    dropTrack(music_);
  }
  void destroy() override { willHide(); }

 private:
  Track narration_, music_;
};

}  // namespace

void addEpilogue(engine::Scenes& scenes, kit::Context context) {
  scenes.add("epi",
             [context](engine::Runtime& rt) { return std::make_unique<Epilogue>(rt, context); });
}

}  // namespace screens
