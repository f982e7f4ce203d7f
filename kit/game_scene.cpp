// SPDX-License-Identifier: Zlib
#include "kit/game_scene.h"

#include <algorithm>

#include "kit/names.h"

namespace kit {

void GameScene::makeButton(const engine::ObjectPtr& button, std::function<void()> steps,
                           ButtonLook look) {
  engine::DisplayObject* raw = button.get();  // the handler lives in the button: no cycle
  button->tint = look.rest;
  // The handler keeps its own copies of `steps` and `look` but only a plain `this`, so it must not
  // run once the scene is gone.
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
        // The focus goes back before `steps` runs, even for a touch that is not this scene's; the
        // comparison keeps another object's focus from being dropped.
        if (touch.focus().get() == raw) touch.releaseFocus();
        if (!mine) break;
        // When the steps run, the pressed tint stays on; only the refused branch puts the resting
        // one back.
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
  // An 800 × 1423 canvas gets a 2000 × 3000 shade; a canvas 2400 wide gets one 2400 wide.
  const double w = std::max(2000, rt.canvasW()), h = std::max(3000, rt.canvasH());
  auto shade = maker.rect(kOverlayShade, w, h, maker.cx(), maker.cy(), fill);
  shade->alpha = alpha;
  shade->onTouch = [this, onEnded = std::move(onEnded)](const engine::TouchEvent& e) {
    // `onEnded` is empty by default, and calling an empty std::function throws, hence the test
    // before the call.
    if (e.phase == engine::Phase::Ended && onEnded && touchBeganHere()) onEnded();
    return true;
  };
  maker.add(shade);
  return shade;
}

}  // namespace kit
