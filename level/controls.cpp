// SPDX-License-Identifier: Zlib
#include "level/controls.h"

namespace level {

namespace {
using engine::ObjectPtr;
using engine::Phase;
using engine::Prop;

constexpr const char* kWalkSound = "walk.wav";
// The walking limits, fixed whatever the canvas width.
constexpr double kLeftLimit = 10, kRightLimit = 790;
}  // namespace

void Controls::start() {
  level_.every(10, [this] { unblockCheck(); });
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
  engine::Runtime& rt = level_.runtime();
  LineState& st = stage_.state;
  switch (e.phase) {
    case Phase::Began: {
      rt.touch().setFocus(stage_.dropPad);
      st.pressed = true;
      ObjectPtr end = stage_.endOfLine();
      // Where the hook hung before the press decides how fast it falls.
      const double endY = end->y;
      // Off 200 by a hair, so that walking stays blocked until the hook is back up.
      end->y += 0.01;
      tintWalkButtons(level_.table().palette.walkButtonsBlocked);
      st.movement = false;
      if (st.hookActive) {
        rt.tweens().cancel(st.reelLine);
        rt.tweens().cancel(st.reelHook);
        const double h = stage_.line->height;
        const double centre = rt.canvasH() / 2.0 + level_.table().centreTestOffset;
        const double d = endY <= centre ? 1000 - h : 1200 - h;
        st.dropLine = level_.tween(stage_.line, {{Prop::Height, kLineBottom}}, d);
        st.dropHook = level_.tween(stage_.hook, {{Prop::Y, kHookBottom}}, d);
      }
      return true;
    }
    // A cancelled touch ends the drop as a release does, and gives the focus back.
    case Phase::Cancelled:
    case Phase::Ended:
      if (st.pressed && st.pullDown) reelIn();
      if (stage_.sounds.reel) level_.play(stage_.sounds.reel, 0);
      rt.touch().releaseFocus();
      return true;
    case Phase::Moved:
      return true;
  }
  return true;
}

void Controls::reelIn() {
  engine::Tweens& tweens = level_.runtime().tweens();
  LineState& st = stage_.state;
  tweens.cancel(st.dropLine);
  tweens.cancel(st.dropHook);
  if (!stage_.hook) return;
  const double h = stage_.line->height;
  st.reelLine = level_.tween(stage_.line, {{Prop::Height, kLineRest}}, h);
  st.reelHook = level_.tween(stage_.hook, {{Prop::Y, kHookRest}}, h);
}

bool Controls::walkPadTouch(const engine::TouchEvent& e, bool left) {
  engine::Runtime& rt = level_.runtime();
  const ObjectPtr& pad = left ? stage_.leftPad : stage_.rightPad;
  // While walking is blocked a WalkPad takes no touch: it goes on to the DropPad below.
  if (!stage_.state.movement && rt.touch().focus() != pad) return false;
  bool& walked = left ? stage_.state.walkedLeft : stage_.state.walkedRight;
  if (e.phase == Phase::Began) {
    rt.touch().setFocus(pad);
    walked = true;
    const double target = left ? kLeftLimit : kRightLimit;
    engine::DisplayObject& line = *stage_.line;
    // The time counts from the canvas edge, not from the limit.
    const double t = left ? 5 * line.x : 5 * (rt.canvasW() - line.x);
    walkLine_ = level_.tween(stage_.line, {{Prop::X, target}}, t);
    if (stage_.rod) {
      // The hook sets off from the rod's x and meets the line at the limit.
      if (stage_.hook) stage_.hook->x = stage_.rod->x;
      walkRod_ = level_.tween(stage_.rod, {{Prop::X, target - 5}}, t);
    }
    if (stage_.hook) walkHook_ = level_.tween(stage_.hook, {{Prop::X, target}}, t);
    if (engine::Sprite* player = stage_.player.get()) {
      player->setSequence(left ? "Pellwig Walking" : "Pellwig Backing");
      player->play();
      level_.tween(stage_.player, {{Prop::X, target + 125}}, t);
    }
    Sounds& sounds = stage_.sounds;
    if (sounds.walk) rt.audio().release(sounds.walk);
    sounds.walk = level_.loadSound(kWalkSound);
    sounds.walkChannel = level_.play(sounds.walk, -1);
    return true;
  }
  // A walk ends with its touch, also when the touch is cancelled.
  if (e.phase == Phase::Ended || e.phase == Phase::Cancelled) {
    if (walked) endWalk();
    rt.touch().releaseFocus();
  }
  return true;
}

void Controls::endWalk() {
  engine::Runtime& rt = level_.runtime();
  rt.tweens().cancel(walkLine_);
  rt.tweens().cancel(walkHook_);
  rt.tweens().cancel(walkRod_);
  if (engine::Sprite* player = stage_.player.get()) {
    player->pause();
    rt.tweens().cancelOn(player);
    player->setSequence("Pellwig Standing");
    player->alpha = 1;
  }
  Sounds& sounds = stage_.sounds;
  if (sounds.walk) {
    rt.audio().stop(sounds.walkChannel);
    rt.audio().release(sounds.walk);
  }
  sounds.walk = {};
  sounds.walkChannel = {};
}

void Controls::unblockCheck() {
  ObjectPtr end = stage_.endOfLine();
  if (end && end->y == kHookRest) {
    stage_.state.movement = true;
    tintWalkButtons(level_.table().palette.walkButtonsUnblocked);
  }
}

}  // namespace level
