// SPDX-License-Identifier: Zlib
#include "engine/timers.h"

#include <algorithm>
#include <cassert>

#include "engine/clock.h"

namespace engine {

// Keeps timers in a list in start order, and each fire() runs the ones whose due time has come.
// pause() trades the absolute due time for the time remaining, and resume() turns it back. While
// callbacks run, firing_ holds back the sweeps of the cancel methods, and fire() sweeps once at
// its end.
TimerId Timers::start(double delayMs, int repeats, std::function<void()> fn, ScopeId owner) {
  assert(repeats >= 0 && "a timer repeats a positive number of times or kForever");
  assert(delayMs >= 0 && "a timer's delay cannot be negative");
  Timer t{TimerId{next_++}, delayMs, clock_.now() + delayMs, 0, repeats, false, false, owner,
          std::move(fn)};
  timers_.items.push_back(std::move(t));
  return timers_.items.back().id;
}

void Timers::pause(TimerId id) {
  Timer* t = timers_.find(id);
  if (!t || t->paused) return;
  t->paused = true;
  // A timer due at 500 and paused at 480 keeps 20; resumed at 900, it is due at 920. An overdue
  // one keeps 0.
  t->remaining = std::max(0.0, t->due - clock_.now());
}

void Timers::resume(TimerId id) {
  Timer* t = timers_.find(id);
  if (!t || !t->paused) return;
  t->paused = false;
  t->due = clock_.now() + t->remaining;
}

void Timers::cancel(TimerId id) {
  timers_.kill(id);
  sweep();
}

bool Timers::alive(TimerId id) const {
  return timers_.find(id) != nullptr;
}

bool Timers::paused(TimerId id) const {
  const Timer* t = timers_.find(id);
  return t && t->paused;
}

void Timers::cancelOwnedBy(ScopeId owner) {
  timers_.killOwnedBy(owner);
  sweep();
}

size_t Timers::liveCount() const {
  return timers_.liveCount();
}

void Timers::fire() {
  const double now = clock_.now();
  // The timers due now, by due time and then by start order (ids grow with it).
  std::vector<std::pair<double, TimerId>> due;
  for (const auto& t : timers_.items)
    if (!t.dead && !t.paused && t.due <= now + kTimeEpsilon) due.emplace_back(t.due, t.id);
  std::sort(due.begin(), due.end());
  firing_ = true;
  for (const auto& [when, id] : due) {
    Timer* t = timers_.find(id);
    if (!t || t->paused) continue;     // cancelled or paused by an earlier callback
    std::function<void()> fn = t->fn;  // the callback may cancel its own timer
    if (t->left == 1) {
      t->dead = true;
    } else {
      if (t->left > 1) --t->left;
      // Counting from the due time, not from now, keeps lateness from adding up: period 100, due
      // at 100 and fired at 116, is next due at 200.
      t->due += t->period;
    }
    fn();
  }
  firing_ = false;
  timers_.sweep();
}

}  // namespace engine
