// SPDX-License-Identifier: Zlib
// The fishing line and what hangs at its end: the one owner of the line, the bare Hook or
// the caught head in its place, the Hook's contact body, the drop, the reel-in and the walk
// of the line, and the flags that tie them together. The other parts of a level ask it.
#pragma once

#include <memory>
#include <optional>

#include "engine/display.h"
#include "level/context.h"

namespace level {

// The line's height at rest and at the bottom; the Hook's y (its top edge) with them.
inline constexpr double kLineRest = 140, kLineBottom = 1100;
inline constexpr double kHookRest = 200, kHookBottom = 1160;

class FishingLine {
 public:
  // A line of the level `level`, which outlives it; nothing is made yet.
  explicit FishingLine(LevelContext& level) : level_(level) {}

  // The line hanging at rest from the rod's tip at x.
  std::shared_ptr<engine::Rect> makeLine(double x);
  // A bare Hook hanging at rest at x, with its contact body.
  std::shared_ptr<engine::Image> makeHook(double x);

  // When the level's module is loaded: a release may start a reel-in.
  void load() { pullDown_ = true; }
  // When the scene has been created: the bare Hook hangs, walking is allowed.
  void reset() { hookActive_ = movement_ = true; }

  // The line (null before it is made).
  const std::shared_ptr<engine::Rect>& line() const { return line_; }
  // The bare Hook, or null while a head hangs in its place.
  const std::shared_ptr<engine::Image>& hook() const { return hook_; }
  // Whatever hangs at the end of the line: the bare Hook, or the caught head.
  engine::ObjectPtr end() const { return caught_ ? caught_ : hook_; }
  // True while the bare Hook hangs on the line (no head on it).
  bool hookActive() const { return hookActive_; }
  // True while walking is allowed.
  bool movement() const { return movement_; }
  // True once a head has come up with the line and the line is back at rest.
  bool readyToLand() const { return !hookActive_ && line_->height == kLineRest; }

  // A press: the end of the line is nudged off its rest, so that walking stays blocked
  // until it is back; the bare Hook drops, the faster the lower it hung against `centre`.
  void drop(double centre);
  // A release: the drop stops and the bare Hook reels in from where it is, unless a head
  // is on the line (it reels itself in).
  void reel();
  // Hooks a swimmer: the drop stops, the line reels itself in, and the caught head, turned
  // as the swimmer is, takes the bare Hook's place and rises with it. False, and nothing
  // done, while no bare Hook hangs.
  bool hang(const Swimmer& s);
  // Lands the head: it goes, a bare Hook hangs on the line again, walking is allowed and
  // a release may reel in again. Returns the new Hook.
  engine::Image& land();
  // Walks the line and the Hook to x = target in `ms`; the Hook sets off from `hookFrom`
  // when given.
  void walk(double target, double ms, std::optional<double> hookFrom);
  // Stops the walk where it is.
  void stopWalk();
  // Allows walking again once the end of the line is back at rest; true if it is.
  bool unblock();

 private:
  LevelContext& level_;
  std::shared_ptr<engine::Rect> line_;
  // The bare Hook, or the caught image in its place: one of them at a time.
  std::shared_ptr<engine::Image> hook_, caught_;
  engine::BodyId hookBody_;
  // The bare Hook hangs on the line, and a press may drop it (no head on the line).
  bool hookActive_ = true;
  // A release may start a reel-in (no head on the line).
  bool pullDown_ = true;
  // Walking is allowed (the hook at rest).
  bool movement_ = true;
  // The drop, the reel-in and the walk of the line and the Hook, while they run.
  engine::TweenId dropLine_, dropHook_, reelLine_, reelHook_, walkLine_, walkHook_;
};

}  // namespace level
