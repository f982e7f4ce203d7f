// SPDX-License-Identifier: Zlib
#include "engine/runtime.h"

#include <algorithm>
#include <utility>

namespace engine {

// Ties one clock to the parts that run on it and moves them on by a frame in step(). Handlers may
// put work off with queue(), and step() drains that queue between its stages, so what a timer
// queues runs before the tweens advance. Ownership goes by ScopeId: clearScope() ends what one
// scope holds in each part. Members are built in the order they are declared, so the clock must
// stay ahead of the timers, tweens and audio that are given it.
Runtime::Runtime(const RuntimeConfig& c)
    : canvasW_(c.canvasW),
      canvasH_(c.canvasH),
      timers_(clock_),
      tweens_(clock_),
      audio_(clock_, c.assetDir),
      input_(*this),
      assets_(c.assetDir),
      pictures_(assets_, c.canvasW, c.canvasH),
      random_(c.seed),
      top_(std::make_shared<Group>()),
      scenes_(*this) {
  top_->name = "top";
  measure_ = [this](const std::string& font, double size, const std::string& text, double* w,
                    double* h) { assets_.measure(font, size, text, w, h); };
}

Runtime::~Runtime() = default;

ListenerId Runtime::onFrame(std::function<void()> fn, ScopeId owner) {
  listeners_.push_back(Listener{ListenerId{nextListener_++}, owner, std::move(fn), false});
  return listeners_.back().id;
}

size_t Runtime::frameListenerCount() const {
  return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                           [](const Listener& l) { return !l.dead; }));
}

size_t Runtime::frameListenerCount(ScopeId owner) const {
  return static_cast<size_t>(
      std::count_if(listeners_.begin(), listeners_.end(),
                    [owner](const Listener& l) { return !l.dead && l.owner == owner; }));
}

void Runtime::queue(std::function<void()> fn) {
  queued_.push_back(std::move(fn));
}

void Runtime::runQueued() {
  // One at a time from the front: an action may queue more, which run after it.
  for (size_t i = 0; i < queued_.size(); ++i) {
    // Moved out before the call: the action may queue more, and a growing vector would move the
    // function being run.
    std::function<void()> fn = std::move(queued_[i]);
    fn();
  }
  queued_.clear();
}

void Runtime::clearScope(ScopeId scope) {
  if (scope == kNoScope) return;
  timers_.cancelOwnedBy(scope);
  tweens_.cancelOwnedBy(scope);
  contacts_.removeOwnedBy(scope);
  audio_.releaseOwnedBy(scope);
  // Only marked here, since the caller may be a listener that step() is running; step() erases the
  // dead ones after its loop.
  for (auto& l : listeners_)
    if (l.owner == scope) l.dead = true;
  // Gathered first and removed afterwards, so that the walk does not go over groups that are
  // losing children.
  std::vector<ObjectPtr> mine;
  top_->forEach([&](DisplayObject& o) {
    if (o.owner == scope) mine.push_back(o.shared_from_this());
  });
  for (auto& o : mine) o->removeSelf();
}

void Runtime::step(double dtMs) {
  if (suspended_) return;
  // A step of 250 becomes 100; NaN fails the comparison and becomes 0.
  dtMs = dtMs >= 0 ? std::min(dtMs, kMaxStepMs) : 0;
  clock_.advance(dtMs);
  touch_.deliver([this] { return touchLayers(); });
  runQueued();
  timers_.fire();
  runQueued();
  tweens_.advance();
  runQueued();
  for (const Group* g : layers())
    g->forEach([dtMs](DisplayObject& o) {
      if (o.kind == Kind::Sprite) static_cast<Sprite&>(o).advance(dtMs);
    });
  // The count is taken beforehand, so a listener added during the loop first runs in the next
  // step.
  const size_t count = listeners_.size();
  for (size_t i = 0; i < count; ++i) {
    if (listeners_[i].dead) continue;
    std::function<void()> fn = listeners_[i].fn;  // it may remove itself
    fn();
  }
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [](const Listener& l) { return l.dead; }),
                   listeners_.end());
  runQueued();
  contacts_.step();
  runQueued();
  audio_.update();
  scenes_.collect();
}

std::vector<const Group*> Runtime::layers() const {
  std::vector<const Group*> out = scenes_.layers();
  out.push_back(top_.get());
  return out;
}

std::vector<const Group*> Runtime::touchLayers() const {
  std::vector<const Group*> l{top_.get()};
  for (const Group* g : scenes_.touchLayers()) l.push_back(g);
  return l;
}

void Runtime::suspend() {
  if (suspended_) return;
  suspended_ = true;
  audio_.suspend();
}

void Runtime::wake() {
  if (!suspended_) return;
  suspended_ = false;
  audio_.wake();
}

}  // namespace engine
