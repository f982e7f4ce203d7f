// SPDX-License-Identifier: Zlib
#include "kit/game_scene.h"

#include <algorithm>

#include "kit/names.h"

namespace kit {

std::shared_ptr<engine::Image> GameScene::image(const std::string& name, const std::string& file,
                                                double w, double h, double x, double y,
                                                engine::Color tint) {
  auto o = make<engine::Image>(file, w, h);
  o->name = name;
  o->x = x;
  o->y = y;
  o->tint = tint;
  return o;
}

std::shared_ptr<engine::Rect> GameScene::rect(const std::string& name, double w, double h, double x,
                                              double y, engine::Color fill) {
  auto o = make<engine::Rect>(w, h);
  o->name = name;
  o->x = x;
  o->y = y;
  o->tint = fill;
  return o;
}

std::shared_ptr<engine::Text> GameScene::text(const std::string& name, const std::string& line,
                                              double size, double x, double y, engine::Color fill,
                                              const char* font) {
  auto o = make<engine::Text>(font, size, line);
  o->name = name;
  o->x = x;
  o->y = y;
  o->tint = fill;
  return o;
}

void GameScene::makeButton(const engine::ObjectPtr& button, std::function<void()> steps,
                           ButtonLook look) {
  engine::DisplayObject* raw = button.get();  // the handler lives in the button: no cycle
  button->tint = look.rest;
  button->onTouch = [this, raw, steps = std::move(steps), look](const engine::TouchEvent& e) {
    engine::Touches& touch = rt.touch();
    const bool mine = touchBeganHere();
    switch (e.phase) {
      case engine::Phase::Began:
        touch.setFocus(raw->shared_from_this());
        raw->tint = look.pressed;
        break;
      case engine::Phase::Moved:
        break;
      case engine::Phase::Ended:
        if (touch.focus().get() == raw) touch.releaseFocus();
        if (!mine) break;
        if (flow_.takes(name()))
          steps();
        else
          raw->tint = look.rest;
        break;
      case engine::Phase::Cancelled:
        raw->tint = look.rest;
        if (touch.focus().get() == raw) touch.releaseFocus();
        break;
    }
    return true;
  };
}

std::shared_ptr<engine::Rect> GameScene::addShade(engine::Color fill, double alpha,
                                                  std::function<void()> onEnded) {
  const double w = std::max(2000, rt.canvasW()), h = std::max(3000, rt.canvasH());
  auto shade = rect(kOverlayShade, w, h, cx(), cy(), fill);
  shade->alpha = alpha;
  shade->onTouch = [this, onEnded = std::move(onEnded)](const engine::TouchEvent& e) {
    if (e.phase == engine::Phase::Ended && onEnded && touchBeganHere()) onEnded();
    return true;
  };
  add(shade);
  return shade;
}

void GameScene::loadTrack(Track& t, const std::string& file, bool stream) {
  t.sound = stream ? loadStream(file) : loadSound(file);
  t.channel = {};
}

void GameScene::playTrack(Track& t, int loops) {
  t.channel = play(t.sound, loops);
}

bool GameScene::trackOn(const Track& t) const {
  return rt.audio().plays(t.channel, t.sound);
}

void GameScene::pauseTrack(const Track& t) {
  if (trackOn(t)) rt.audio().pause(t.channel);
}

void GameScene::dropTrack(Track& t) {
  rt.audio().release(t.sound);  // stops the channels that play it, and only those
  t = {};
}

}  // namespace kit
