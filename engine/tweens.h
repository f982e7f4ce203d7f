// SPDX-License-Identifier: Zlib
// Tweens: numeric properties of display objects moved at an even pace over a time.
#pragma once

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/display.h"
#include "engine/handles.h"
#include "engine/types.h"

namespace engine {

class Clock;

// Target values of one tween.
using Targets = std::vector<std::pair<Prop, double>>;

// The running tweens. A tween starts from the present values, moves every property at an
// even pace, and at its end sets each property exactly to its target and then calls its
// completion. When a tween starts on a property that another running tween animates:
// - if the other was started in an earlier instant (frame), the new tween takes the
//   property over and the other keeps only its remaining properties;
// - if both started in the same instant, the one whose target lies farther from the
//   present value keeps it; on a tie, the one started later.
// A tween on an object that is removed ends with it, without its completion.
class Tweens {
 public:
  explicit Tweens(const Clock& clock) : clock_(clock) {}

  // Starts a tween of obj's properties toward their targets over timeMs (zero or less:
  // the targets are reached at the next advance). onComplete runs once, at the end.
  TweenId start(const ObjectPtr& obj, const Targets& to, double timeMs,
                std::function<void()> onComplete, ScopeId owner);
  void pause(TweenId id);
  void resume(TweenId id);
  // Stops the tween where it is, without its completion. Safe on dead handles.
  void cancel(TweenId id);
  // Stops every tween running on the object.
  void cancelOn(const DisplayObject* obj);
  void cancelOwnedBy(ScopeId owner);
  bool alive(TweenId id) const;
  // True when the tween still moves property p (it has not lost it to another tween).
  bool drives(TweenId id, Prop p) const;
  size_t liveCount() const;
  // Number of running tweens the owner holds, for leak checks.
  size_t ownedBy(ScopeId owner) const { return tweens_.liveCountOf(owner); }
  // Moves every running tween to the clock's present time (one frame's step 3).
  void advance();

 private:
  struct Channel {
    Prop prop;
    double from, to;
    bool owned;
  };
  struct Tween {
    TweenId id;
    std::weak_ptr<DisplayObject> obj;
    const DisplayObject* raw;
    std::vector<Channel> channels;
    double startTime, duration;
    double pausedAt;
    std::uint64_t startFrame;
    bool paused, dead;
    ScopeId owner;
    std::function<void()> onComplete;
  };
  void sweep() {
    if (!advancing_) tweens_.sweep();
  }

  const Clock& clock_;
  HandleList<Tween> tweens_;
  std::uint64_t next_ = 1;
  bool advancing_ = false;
};

}  // namespace engine
