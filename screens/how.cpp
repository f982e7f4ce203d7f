// "how": the page of the endless level, reached only by Restart there; its clip starts
// 3 s after the page is shown and the level follows at 6 s.
#include "screens/standin.h"

namespace screens {

namespace {

class How : public StandIn {
 public:
  using StandIn::StandIn;

  void load() override { state.replayBg = true; }

  void create() override {
    addBackdrop({0.2, 0.2, 0.2});
    after(6000, [this] { report(kit::Outcome::Done); });
  }

  void didShow() override {
    if (!state.replayBg) return;
    loadTrack(clip_, "Ambition.mp3", false);
    after(3000, [this] { playTrack(clip_, 0); });
  }

  void didHide() override { dropTrack(clip_); }
  void destroy() override { dropTrack(clip_); }

 private:
  Track clip_;
};

}  // namespace

void addHow(engine::Scenes& scenes, kit::Context context) {
  scenes.add("how", [context](engine::Runtime& rt) { return std::make_unique<How>(rt, context); });
}

}  // namespace screens
