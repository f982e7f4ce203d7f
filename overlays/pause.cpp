// "pause": a light veil over a level that never stops beneath it, with Restart and Main
// Menu. A touch anywhere but on the buttons closes it.
#include "app/flow.h"
#include "overlays/panel.h"

namespace overlays {

namespace {

class Pause : public Panel {
 public:
  using Panel::Panel;

  void create() override {
    engine::Scenes& scenes = rt.scenes();
    addShade({0.2, 0.25, 0.2}, 0.3, [&scenes] { scenes.hideOverlay(); });
    addImage("panel", "option background.png", 428, 377, cx(), cy());
    addButton("Restart button", "restart.png", 318, 118, cx(), cy() - 80, [this, &scenes] {
      scenes.hideOverlay();
      rt.audio().pauseAll();  // the level's music and whatever of it sounds right now
      app::restartLevel(scenes, state);
    });
    addButton("Main Menu button", "main menu button.png", 318, 118, cx(), cy() + 80,
              [this, &scenes] {
                scenes.hideOverlay();
                app::removeAllLevels(scenes);
                rt.audio().pauseAll();
                scenes.gotoScene(app::kMainMenu);
              });
  }
};

}  // namespace

std::unique_ptr<engine::Scene> makePause(engine::Runtime& rt, app::GameState& state) {
  return std::make_unique<Pause>(rt, state);
}

}  // namespace overlays
