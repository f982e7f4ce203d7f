#include "overlays/panel.h"

#include "app/flow.h"

namespace overlays {

void Panel::willHide() {
  dropVoice();
}

void Panel::destroy() {
  dropVoice();
}

std::shared_ptr<engine::Rect> Panel::addShade(engine::Color fill, double alpha,
                                              std::function<void()> onEnded) {
  auto shade = make<engine::Rect>(2000, 3000);
  shade->name = "OverlayShade";
  shade->x = cx();
  shade->y = cy();
  shade->tint = fill;
  shade->alpha = alpha;
  shade->onTouch = [onEnded](const engine::TouchEvent& e) {
    if (e.phase == engine::Phase::Ended && onEnded) onEnded();
    return true;
  };
  add(shade);
  return shade;
}

std::shared_ptr<engine::Image> Panel::addImage(const std::string& name, const std::string& file,
                                               double w, double h, double x, double y) {
  auto img = make<engine::Image>(file, w, h);
  img->name = name;
  img->x = x;
  img->y = y;
  add(img);
  return img;
}

std::shared_ptr<engine::Image> Panel::addButton(const std::string& name, const std::string& file,
                                                double w, double h, double x, double y,
                                                std::function<void()> steps) {
  auto button = addImage(name, file, w, h, x, y);
  engine::Image* raw = button.get();  // the handler lives in the button: no shared_ptr cycle
  button->onTouch = [this, raw, steps](const engine::TouchEvent& e) {
    switch (e.phase) {
      case engine::Phase::Began:
        rt.touch().setFocus(raw->shared_from_this());
        raw->tint = kPressTint;
        break;
      case engine::Phase::Moved:
        break;
      case engine::Phase::Ended:
        steps();
        rt.touch().releaseFocus();
        break;
      case engine::Phase::Cancelled:
        rt.touch().releaseFocus();
        break;
    }
    return true;
  };
  return button;
}

std::shared_ptr<engine::Text> Panel::addText(const std::string& name, const std::string& text,
                                             double size, double x, double y, engine::Color fill) {
  auto t = make<engine::Text>(kFont, size, text);
  t->name = name;
  t->x = x;
  t->y = y;
  t->tint = fill;
  add(t);
  return t;
}

std::string Panel::scoreNow() const {
  return std::to_string(state.S.value_or(0));
}

void Panel::addScoreTexts() {
  addText("score caption", "Your score:", 120, cx(), cy() + 280, kTextFill);
  addText("score text", scoreNow(), 200, cx(), cy() + 420, kTextFill);
}

void Panel::addMainMenuButton(double x, double y) {
  addButton("Main Menu button", "main menu button.png", 318, 118, x, y, [this] {
    engine::Scenes& scenes = rt.scenes();
    scenes.hideOverlay();
    app::removeAllLevels(scenes);
    pauseVoice();
    scenes.gotoScene(app::kMainMenu);
    state.replayBg = true;
  });
}

void Panel::startVoice(const std::string& file) {
  voiceFile_ = file;
  voice_ = loadSound(file);
  voiceTimer_ = after(10, [this] {
    voiceTimer_ = 0;
    voiceChannel_ = play(voice_, 0);
  });
}

void Panel::pauseVoice() {
  rt.timers().cancel(voiceTimer_);
  voiceTimer_ = 0;
  // A line that has ended has freed its channel, which another sound may hold by now.
  if (voiceChannel_ >= 0 && rt.audio().fileOn(voiceChannel_) == voiceFile_)
    rt.audio().pause(voiceChannel_);
}

void Panel::dropVoice() {
  rt.timers().cancel(voiceTimer_);
  voiceTimer_ = 0;
  rt.audio().release(voice_);  // stops the channels that play it, and only those
  voice_ = 0;
  voiceChannel_ = -1;
}

}  // namespace overlays
