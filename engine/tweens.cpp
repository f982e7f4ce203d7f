// SPDX-License-Identifier: Zlib
#include "engine/tweens.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/clock.h"

namespace engine {

// Moves object properties from their present values to targets by elapsed clock time, one channel
// per property. start() settles which tween owns a contested property, and advance() writes only
// owned channels, so two tweens don't fight over one value. Cancelling marks tweens dead; while
// advance() runs, advancing_ delays their removal to its end, which keeps its indexes valid.
TweenId Tweens::start(const ObjectPtr& obj, const Targets& to, double timeMs,
                      std::function<void()> onComplete, ScopeId owner) {
  assert(obj && "a tween needs an object");
  Tween tw;
  tw.id = TweenId{next_++};
  tw.obj = obj;
  tw.raw = obj.get();
  tw.startTime = clock_.now();
  tw.duration = timeMs;
  tw.pausedAt = 0;
  tw.startFrame = clock_.frame();
  tw.paused = false;
  tw.dead = false;
  tw.owner = owner;
  tw.onComplete = std::move(onComplete);
  for (const auto& [prop, target] : to) {
    const double present = obj->get(prop);
    bool owned = true;
    for (auto& other : tweens_.items) {
      if (other.dead || other.raw != obj.get()) continue;
      for (auto& ch : other.channels) {
        if (ch.prop != prop || !ch.owned) continue;
        // Distance counts, not direction: with the present value 0, an earlier target of 100 beats
        // a new 50 but loses to a new -100, since a tie goes to the newcomer.
        if (other.startFrame == tw.startFrame &&
            std::fabs(ch.to - present) > std::fabs(target - present)) {
          owned = false;  // the other, started in this instant, goes farther
        } else {
          ch.owned = false;
        }
      }
    }
    // A channel without ownership is still stored: the tween runs its full time and calls its
    // completion even if it moves nothing.
    tw.channels.push_back({prop, present, target, owned});
  }
  tweens_.items.push_back(std::move(tw));
  return tweens_.items.back().id;
}

void Tweens::pause(TweenId id) {
  Tween* t = tweens_.find(id);
  if (!t || t->paused) return;
  t->paused = true;
  t->pausedAt = clock_.now();
}

void Tweens::resume(TweenId id) {
  Tween* t = tweens_.find(id);
  if (!t || !t->paused) return;
  t->paused = false;
  // Shifting the start by the pause keeps the elapsed time: started at 0, paused at 300 and
  // resumed at 800, it starts at 500 and has still run 300.
  t->startTime += clock_.now() - t->pausedAt;
}

void Tweens::cancel(TweenId id) {
  tweens_.kill(id);
  sweep();
}

void Tweens::cancelOn(const DisplayObject* obj) {
  for (auto& t : tweens_.items)
    if (t.raw == obj) t.dead = true;
  sweep();
}

void Tweens::cancelOwnedBy(ScopeId owner) {
  tweens_.killOwnedBy(owner);
  sweep();
}

bool Tweens::alive(TweenId id) const {
  return tweens_.find(id) != nullptr;
}

bool Tweens::drives(TweenId id, Prop p) const {
  const Tween* t = tweens_.find(id);
  if (!t) return false;
  for (const auto& ch : t->channels)
    if (ch.prop == p) return ch.owned;
  return false;
}

size_t Tweens::liveCount() const {
  return tweens_.liveCount();
}

void Tweens::advance() {
  const double now = clock_.now();
  advancing_ = true;
  // Completions may start tweens; those wait for the next frame.
  const size_t count = tweens_.items.size();
  for (size_t i = 0; i < count; ++i) {
    Tween& t = tweens_.items[i];
    if (t.dead || t.paused) continue;
    ObjectPtr obj = t.obj.lock();
    if (!obj || obj->removed()) {
      t.dead = true;
      continue;
    }
    const double elapsed = now - t.startTime;
    // Testing for a duration of zero or less here also keeps the next line from dividing by zero.
    const bool done = t.duration <= 0 || elapsed >= t.duration - kTimeEpsilon;
    const double k = done ? 1.0 : std::max(0.0, elapsed / t.duration);
    for (const auto& ch : t.channels) {
      if (!ch.owned) continue;
      obj->set(ch.prop, done ? ch.to : ch.from + (ch.to - ch.from) * k);
    }
    if (done) {
      t.dead = true;
      // Moved out before the call, because the tween holding it may be relocated while it runs.
      std::function<void()> fn = std::move(t.onComplete);
      if (fn) fn();  // may start tweens: tweens_ may grow, so no reference is kept
    }
  }
  advancing_ = false;
  tweens_.sweep();
}

}  // namespace engine
