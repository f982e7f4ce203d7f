// "success" (levels 1 to 4: Next or Main Menu) and "successFinal" (level 5: thanks and
// Continue to the epilogue), each with the winning score and a laugh.
#include "app/flow.h"
#include "overlays/panel.h"

namespace overlays {

namespace {

// Two Panel subclasses lay out the overlay for a won level in create(), and the factories at the
// end hand them out as plain scenes. Their own buttons hide the overlay and call pauseVoice()
// before the game moves on, and both write to the shared game state.
constexpr const char* kLaugh = "HA HA HA.wav";

class Success : public Panel {
 public:
  using Panel::Panel;

  void create() override {
    engine::Scenes& scenes = rt.scenes();
    addShade({0.1, 0.15, 0.1}, 0.9);
    addImage("panel", "option background.png", 428, 377, cx(), cy());
    addButton("Next button", "nextLevel.png", 318, 118, cx(), cy() - 80, [this, &scenes] {
      scenes.hideOverlay();
      pauseVoice();
      // Set before the flow call, so whatever that call runs already reads true.
      state.replayBg = true;
      app::nextLevel(scenes, state);
    });
    addMainMenuButton(cx(), cy() + 80);
    addText("title", "success!", 200, cx(), cy() - 400, kHeadingFill);
    addScoreTexts();
    startVoice(kLaugh);
  }
};

class SuccessFinal : public Panel {
 public:
  using Panel::Panel;

  void create() override {
    engine::Scenes& scenes = rt.scenes();
    addShade({0.1, 0.15, 0.1}, 0.9);
    // The lone button shares this centre: (238.5 - 118) / 2 leaves 60.25 of frame above and below
    // it.
    addImage("panel", "option background.png", 398, 238.5, cx(), cy() + 30);
    addButton("Continue button", "continue.png", 318, 118, cx(), cy() + 30, [this, &scenes] {
      scenes.hideOverlay();
      pauseVoice();
      state.replayBg = true;
      // Next leaves the levels to app::nextLevel; this way out goes straight to a scene, so it
      // removes them itself.
      app::removeAllLevels(scenes);
      scenes.gotoScene(app::kEpilogue);
    });
    addText("title", "success!", 200, cx(), cy() - 500, kHeadingFill);
    addScoreTexts();
    // The three lines stand 70 apart and end above the frame.
    addText("thanks 1", "thank you", 100, cx(), cy() - 375, kTextFill);
    addText("thanks 2", "for", 100, cx(), cy() - 305, kTextFill);
    addText("thanks 3", "playing", 100, cx(), cy() - 235, kTextFill);
    startVoice(kLaugh);
  }
};

}  // namespace

std::unique_ptr<engine::Scene> makeSuccess(engine::Runtime& rt, app::GameState& state) {
  return std::make_unique<Success>(rt, state);
}

std::unique_ptr<engine::Scene> makeSuccessFinal(engine::Runtime& rt, app::GameState& state) {
  return std::make_unique<SuccessFinal>(rt, state);
}

}  // namespace overlays
