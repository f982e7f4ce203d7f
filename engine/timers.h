// SPDX-License-Identifier: Zlib
// Timers on the runtime's clock: once or a number of times or for ever, with pause,
// resume and cancel.
#pragma once

#include <functional>
#include <vector>

#include "engine/handles.h"
#include "engine/types.h"

namespace engine {

class Clock;

// The timers of the runtime. A timer falls due at its start time plus its delay, and a
// repeating timer's next due time is its last due time plus its period. On every frame
// the due timers fire in order of due time, ties in the order they were started, each at
// most once per frame: a period shorter than a frame fires exactly once on every frame.
class Timers {
 public:
  explicit Timers(const Clock& clock) : clock_(clock) {}

  // Starts a timer that calls fn after delayMs, `repeats` times in all (kForever: until
  // cancelled). Asserts repeats >= 0 and delayMs >= 0.
  TimerId start(double delayMs, int repeats, std::function<void()> fn, ScopeId owner);
  // Stops the countdown, keeping the time that remains; does nothing to a dead timer.
  void pause(TimerId id);
  // Goes on counting down from where pause() stopped.
  void resume(TimerId id);
  // Ends the timer; it never fires again. Safe on dead handles and inside its callback.
  void cancel(TimerId id);
  // True while the timer can still fire (paused timers included).
  bool alive(TimerId id) const;
  bool paused(TimerId id) const;
  // Cancels every timer of the owner.
  void cancelOwnedBy(ScopeId owner);
  // Number of live timers, for leak checks.
  size_t liveCount() const;
  // Number of live timers the owner holds, for leak checks.
  size_t ownedBy(ScopeId owner) const { return timers_.liveCountOf(owner); }
  // Fires the timers due at the clock's present time (one frame's step 2).
  void fire();

 private:
  struct Timer {
    TimerId id;
    double period;
    double due;
    double remaining;  // while paused
    int left;          // firings left; 0 means for ever
    bool paused;
    bool dead;
    ScopeId owner;
    std::function<void()> fn;
  };
  void sweep() {
    if (!firing_) timers_.sweep();
  }
  const Clock& clock_;
  HandleList<Timer> timers_;  // in the order they were started
  std::uint64_t next_ = 1;
  bool firing_ = false;
};

}  // namespace engine
