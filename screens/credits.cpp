// "end": the credits with their looping music; after 56 s the game returns to a freshly
// built menu, with no level left loaded.
#include "screens/standin.h"

namespace screens {

namespace {

class Credits : public StandIn {
 public:
  using StandIn::StandIn;

  void load() override { state.replay = true; }

  void create() override {
    addBackdrop({0, 0, 0});
    after(56000, [this] {
      pauseTrack(music_);
      report(kit::Outcome::Done);
    });
    loadTrack(music_, "epibgm.wav", true);
    if (state.replay) playTrack(music_, -1);
  }

  void willHide() override { dropTrack(music_); }
  void destroy() override { dropTrack(music_); }

 private:
  Track music_;
};

}  // namespace

void addCredits(engine::Scenes& scenes, kit::Context context) {
  scenes.add("end",
             [context](engine::Runtime& rt) { return std::make_unique<Credits>(rt, context); });
}

}  // namespace screens
