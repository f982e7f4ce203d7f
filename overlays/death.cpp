// "death scene": the dark panel after the fourth harmful landing (or the last hook in
// level 4), with the score as it stood when the panel opened, a spoken line, Restart and
// Main Menu.
#include "app/flow.h"
#include "overlays/panel.h"

namespace overlays {

namespace {

class Death : public Panel {
 public:
  using Panel::Panel;

  void create() override {
    engine::Scenes& scenes = rt.scenes();
    addShade({0.1, 0.15, 0.1}, 0.9);
    addImage("panel", "option background.png", 428, 377, cx(), cy());
    addButton("Restart button", "restart.png", 318, 118, cx(), cy() - 80, [this, &scenes] {
      scenes.hideOverlay();
      pauseVoice();
      state.replayBg = true;
      app::restartLevel(scenes, state);
    });
    addMainMenuButton(cx(), cy() + 80);
    addText("title", "You're dead.", 150, cx(), cy() - 300, kHeadingFill);
    addScoreTexts();
    startVoice("I would rather.wav");
  }
};

}  // namespace

std::unique_ptr<engine::Scene> makeDeath(engine::Runtime& rt, app::GameState& state) {
  return std::make_unique<Death>(rt, state);
}

}  // namespace overlays
