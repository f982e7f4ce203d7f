// What the panels shown above a level share: the shade that takes every touch, buttons
// that act when the finger is lifted, centred texts, and a spoken line that starts just
// after the panel opens.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/game_state.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace overlays {

// The tint a panel button takes while it is pressed.
constexpr engine::Color kPressTint{0.5, 0.5, 0.5};
// The font of every text on the panels.
constexpr const char* kFont = "GhoulFriAOE.ttf";
// The fills of the outcome panels' heading and of their other texts.
constexpr engine::Color kHeadingFill{0.8, 0.6, 0.61};
constexpr engine::Color kTextFill{0.6, 0.7, 0.71};

// Base of the pause, death and success panels. Each is built afresh at every showing and
// reads the shared state only when it is created or when one of its buttons is released.
class Panel : public engine::Scene {
 public:
  Panel(engine::Runtime& rt, app::GameState& state) : Scene(rt), state(state) {}
  // Stops the spoken line and releases it.
  void willHide() override;
  // Cancels a line still due, stops and releases it (if still held).
  void destroy() override;

 protected:
  // The shared state: S is read at creation, level when Restart or Next is released.
  app::GameState& state;

  // The centre of the canvas, where every panel is laid out from.
  double cx() const { return rt.canvasW() / 2.0; }
  double cy() const { return rt.canvasH() / 2.0; }

  // The OverlayShade, added first: a 2000 × 3000 rectangle centred on the canvas in the
  // fill and alpha given. It reports every phase of every touch as handled, so nothing
  // reaches the level below; `onEnded` (if any) runs when a touch ends on it, or on an
  // object above it that has no handler of its own.
  std::shared_ptr<engine::Rect> addShade(engine::Color fill, double alpha,
                                         std::function<void()> onEnded = {});
  // A picture without a handler (touches on it reach the shade below), centred at (x, y).
  std::shared_ptr<engine::Image> addImage(const std::string& name, const std::string& file,
                                          double w, double h, double x, double y);
  // A button centred at (x, y). Touch began: it takes the touch focus and the PressTint.
  // Touch ended, wherever the finger is lifted: it runs `steps`, then releases the focus.
  // Touch cancelled: nothing changes but that the focus is given back, so the next touch
  // is not delivered to the button. Every phase is reported handled.
  std::shared_ptr<engine::Image> addButton(const std::string& name, const std::string& file,
                                           double w, double h, double x, double y,
                                           std::function<void()> steps);
  // A single line in the panels' font, centred at (x, y), in the fill given.
  std::shared_ptr<engine::Text> addText(const std::string& name, const std::string& text,
                                        double size, double x, double y, engine::Color fill);
  // The value S holds now, as a panel shows it ("0" before the first transfer).
  std::string scoreNow() const;
  // "Your score:" and below it the value S holds now, never updated afterwards.
  void addScoreTexts();
  // Main Menu of the death and success panels, centred at (x, y): hides the panel, makes
  // the all-levels removal, pauses the spoken line, goes to the menu, sets replayBg.
  void addMainMenuButton(double x, double y);

  // Loads the spoken line now and plays it once on its own channel 10 ms later.
  void startVoice(const std::string& file);
  // Pauses the line's channel; a line not yet started is kept from starting, so that a
  // panel left within its first 10 ms stays silent while it fades out.
  void pauseVoice();

 private:
  void dropVoice();

  std::string voiceFile_;
  engine::SoundId voice_ = 0;
  engine::TimerId voiceTimer_ = 0;
  int voiceChannel_ = -1;
};

// The panels, one module each: "pause", "death scene", "success" and "successFinal".
std::unique_ptr<engine::Scene> makePause(engine::Runtime& rt, app::GameState& state);
std::unique_ptr<engine::Scene> makeDeath(engine::Runtime& rt, app::GameState& state);
std::unique_ptr<engine::Scene> makeSuccess(engine::Runtime& rt, app::GameState& state);
std::unique_ptr<engine::Scene> makeSuccessFinal(engine::Runtime& rt, app::GameState& state);

}  // namespace overlays
