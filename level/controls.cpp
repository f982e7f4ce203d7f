// SPDX-License-Identifier: Zlib
#include "level/controls.h"

#include <optional>

namespace level {

namespace {
using engine::ObjectPtr;
using engine::Phase;
using engine::Prop;

constexpr const char* kWalkSound = "walk.wav";
// The walking limits, fixed whatever the canvas width.
constexpr double kLeftLimit = 10, kRightLimit = 790;
}  // namespace

void Controls::load() {
  pressed_ = walkedLeft_ = walkedRight_ = false;
}

void Controls::start() {
  level_.maker().every(10, [this] { unblockCheck(); });
}

void Controls::attach() {
  if (stage_.leftPad)
    stage_.leftPad->onTouch = [this](const engine::TouchEvent& e) { return walkPadTouch(e, true); };
  if (stage_.rightPad)
    stage_.rightPad->onTouch = [this](const engine::TouchEvent& e) {
      return walkPadTouch(e, false);
    };
  stage_.dropPad->onTouch = [this](const engine::TouchEvent& e) { return dropPadTouch(e); };
}

void Controls::detach() {
  for (const ObjectPtr& o : {stage_.leftPad, stage_.rightPad, stage_.dropPad})
    if (o) o->onTouch = nullptr;
}

void Controls::tintWalkButtons(const engine::Color& c) {
  if (stage_.leftButton) stage_.leftButton->tint = c;
  if (stage_.rightButton) stage_.rightButton->tint = c;
}

bool Controls::dropPadTouch(const engine::TouchEvent& e) {
  switch (e.phase) {
    case Phase::Began:
      level_.maker().setFocus(stage_.dropPad);
      pressed_ = true;
      tintWalkButtons(level_.table().palette.walkButtonsBlocked);
      stage_.line.drop(level_.maker().canvasH() / 2.0 + level_.table().centreTestOffset);
      return true;
    // A cancelled touch ends the drop as a release does, and gives the focus back.
    case Phase::Cancelled:
    case Phase::Ended:
      if (pressed_) stage_.line.reel();
      if (stage_.sounds.reel) level_.maker().play(stage_.sounds.reel, 0);
      level_.maker().releaseFocus();
      return true;
    case Phase::Moved:
      return true;
  }
  return true;
}

bool Controls::walkPadTouch(const engine::TouchEvent& e, bool left) {
  const ObjectPtr& pad = left ? stage_.leftPad : stage_.rightPad;
  // While walking is blocked a WalkPad takes no touch: it goes on to the DropPad below.
  if (!stage_.line.movement() && level_.maker().focus() != pad) return false;
  bool& walked = left ? walkedLeft_ : walkedRight_;
  if (e.phase == Phase::Began) {
    level_.maker().setFocus(pad);
    walked = true;
    const double target = left ? kLeftLimit : kRightLimit;
    const double x = stage_.line.line()->x;
    // The time counts from the canvas edge, not from the limit.
    const double t = left ? 5 * x : 5 * (level_.maker().canvasW() - x);
    // The hook sets off from the rod's x and meets the line at the limit.
    stage_.line.walk(target, t, stage_.rod ? std::optional(stage_.rod->x) : std::nullopt);
    if (stage_.rod) walkRod_ = level_.maker().tween(stage_.rod, {{Prop::X, target - 5}}, t);
    if (engine::Sprite* player = stage_.player.get()) {
      player->setSequence(left ? "Pellwig Walking" : "Pellwig Backing");
      player->play();
      level_.maker().tween(stage_.player, {{Prop::X, target + 125}}, t);
    }
    Sounds& sounds = stage_.sounds;
    if (sounds.walk) level_.maker().release(sounds.walk);
    sounds.walk = level_.maker().loadSound(kWalkSound);
    sounds.walkChannel = level_.maker().play(sounds.walk, -1);
    return true;
  }
  // A walk ends with its touch, also when the touch is cancelled.
  if (e.phase == Phase::Ended || e.phase == Phase::Cancelled) {
    if (walked) endWalk();
    level_.maker().releaseFocus();
  }
  return true;
}

void Controls::endWalk() {
  stage_.line.stopWalk();
  level_.maker().cancel(walkRod_);
  if (engine::Sprite* player = stage_.player.get()) {
    player->pause();
    level_.maker().cancelTweensOn(stage_.player);
    player->setSequence("Pellwig Standing");
    player->alpha = 1;
  }
  Sounds& sounds = stage_.sounds;
  if (sounds.walk) {
    level_.maker().stop(sounds.walkChannel);
    level_.maker().release(sounds.walk);
  }
  sounds.walk = {};
  sounds.walkChannel = {};
}

void Controls::unblockCheck() {
  if (stage_.line.unblock()) tintWalkButtons(level_.table().palette.walkButtonsUnblocked);
}

}  // namespace level
