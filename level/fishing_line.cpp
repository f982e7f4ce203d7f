// SPDX-License-Identifier: Zlib
#include "level/fishing_line.h"

namespace level {

namespace {
using engine::Prop;

// The top end of the line, which stays where it is while its height changes.
constexpr double kLineTop = 70;
}  // namespace

std::shared_ptr<engine::Rect> FishingLine::makeLine(double x) {
  line_ = level_.maker().rect("FishingLine", 5.95, kLineRest, x, kLineTop,
                              level_.table().palette.rodAndLine);
  line_->anchorY = 0;  // its top end stays where it is while its height changes
  return line_;
}

// A head at the deepest lane still meets the hook's circle at the bottom of its drop.
static_assert(kDeepestCatch < kHookBottom + 50 + 40 + SwimmerSlot{}.bodyRadius);

std::shared_ptr<engine::Image> FishingLine::makeHook(double x) {
  hook_ = level_.maker().image("Hook", {"hook.png", 80, 100}, x, kHookRest,
                               level_.table().palette.hook);
  hook_->anchorY = 0;  // placed by the middle of its top edge
  // The circle sits on the hook image's centre, 50 below its top edge.
  hookBody_ = level_.maker().addBody(hook_, {40, 1, 254, false});
  return hook_;
}

void FishingLine::drop(double centre) {
  const engine::ObjectPtr e = end();
  // Where the hook hung before the press decides how fast it falls.
  const double endY = e->y;
  // Off 200 by a hair, so that walking stays blocked until the hook is back up.
  e->y += 0.01;
  movement_ = false;
  if (!hookActive_) return;
  level_.maker().cancel(reelLine_);
  level_.maker().cancel(reelHook_);
  const double h = line_->height;
  const double d = endY <= centre ? 1000 - h : 1200 - h;
  dropLine_ = level_.maker().tween(line_, {{Prop::Height, kLineBottom}}, d);
  dropHook_ = level_.maker().tween(hook_, {{Prop::Y, kHookBottom}}, d);
}

void FishingLine::reel() {
  if (!pullDown_) return;
  level_.maker().cancel(dropLine_);
  level_.maker().cancel(dropHook_);
  if (!hook_) return;
  const double h = line_->height;
  reelLine_ = level_.maker().tween(line_, {{Prop::Height, kLineRest}}, h);
  reelHook_ = level_.maker().tween(hook_, {{Prop::Y, kHookRest}}, h);
}

bool FishingLine::hang(const Swimmer& s) {
  if (!hook_) return false;  // only the bare Hook catches
  hookActive_ = false;
  pullDown_ = false;
  // The drop stops where it is; the line reels itself in from there.
  level_.maker().cancel(dropLine_);
  const double h = line_->height;
  level_.maker().tween(line_, {{Prop::Height, kLineRest}}, h);
  const double hookY = hook_->y;
  level_.maker().removeBody(hookBody_);
  hookBody_ = {};
  hook_->removeSelf();
  hook_.reset();
  // The head takes the Hook's place, turned as its swimmer is, and rises with the line.
  caught_ = level_.maker().image("CaughtImage", s.slot->kind->caught, line_->x, hookY,
                                 level_.table().palette.caught);
  if (s.slot->mirrored) caught_->xScale = -1;
  caught_->rotation = s.slot->rotation;
  level_.maker().add(caught_);
  level_.maker().tween(caught_, {{Prop::Y, kHookRest}}, h);
  return true;
}

engine::Image& FishingLine::land() {
  if (caught_) caught_->removeSelf();
  caught_.reset();
  level_.maker().add(makeHook(line_->x + 2));
  hookActive_ = movement_ = pullDown_ = true;
  return *hook_;
}

void FishingLine::walk(double target, double ms, std::optional<double> hookFrom) {
  walkLine_ = level_.maker().tween(line_, {{Prop::X, target}}, ms);
  if (!hook_) return;
  if (hookFrom) hook_->x = *hookFrom;
  walkHook_ = level_.maker().tween(hook_, {{Prop::X, target}}, ms);
}

void FishingLine::stopWalk() {
  level_.maker().cancel(walkLine_);
  level_.maker().cancel(walkHook_);
}

bool FishingLine::unblock() {
  const engine::ObjectPtr e = end();
  if (!e || e->y != kHookRest) return false;
  movement_ = true;
  return true;
}

}  // namespace level
