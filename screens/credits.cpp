// "end": the credits with their looping music; after 56 s the game returns to a freshly
// built menu, with no level left loaded.
#include "app/flow.h"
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
      engine::Scenes& scenes = rt.scenes();
      scenes.remove("end");  // this module is freed only after the frame
      app::removeAllLevels(scenes);
      scenes.gotoScene(app::kMainMenu);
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

void addCredits(engine::Scenes& scenes, app::GameState& state) {
  scenes.add("end", [&state](engine::Runtime& rt) { return std::make_unique<Credits>(rt, state); });
}

}  // namespace screens
