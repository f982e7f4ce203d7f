// SPDX-License-Identifier: Zlib
#include "engine/touch.h"

#include <algorithm>

namespace engine {

namespace {
// Objects that may take the touch at (x, y), topmost first.
void collect(const Group& g, double x, double y, std::vector<ObjectPtr>* out) {
  const auto& kids = g.children();
  // The last child is the topmost, hence the backward walk.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    const ObjectPtr& obj = *it;
    if (obj->kind == Kind::Group) {
      // A group with alpha 0 and no touchArea hides its whole subtree from touches, even children
      // with a touchArea of their own.
      if (obj->alpha > 0 || obj->touchArea) collect(static_cast<const Group&>(*obj), x, y, out);
      continue;
    }
    if (!obj->onTouch) continue;
    if (!(obj->touchArea || obj->worldAlpha() > 0)) continue;
    if (obj->contains(x, y)) out->push_back(obj);
  }
}
}  // namespace

ObjectPtr Touches::focus() const {
  ObjectPtr f = focus_.lock();
  if (f && f->removed()) return nullptr;
  return f;
}

void Touches::deliver(const std::function<std::vector<const Group*>()>& topDown) {
  while (!queue_.empty()) {
    // Copied and popped before dispatch, so a phase queued by a handler joins the end and is
    // delivered by this same loop.
    TouchEvent e = queue_.front();
    queue_.pop_front();
    dispatch(e, topDown());
  }
}

void Touches::dispatch(const TouchEvent& e, const std::vector<const Group*>& topDown) {
  if (e.phase == Phase::Began) ++serial_;
  if (ObjectPtr f = focus()) {
    TouchHandler h = f->onTouch;  // the handler may replace itself
    if (h) h(e);
    // The focused object ends delivery whatever its handler returns, even when it has no handler.
    return;
  }
  // Drops a focus left on a removed or destroyed object; the phase then goes through hit testing.
  focus_.reset();
  // The takers are gathered before the first handler runs, and the shared pointers keep them alive
  // while handlers remove objects.
  for (const ObjectPtr& obj : takersAt(topDown, e.x, e.y)) {
    if (obj->removed()) continue;  // taken away by a handler above it
    TouchHandler h = obj->onTouch;
    if (h && h(e)) return;
  }
}

std::vector<ObjectPtr> Touches::takersAt(const std::vector<const Group*>& topDown, double x,
                                         double y) {
  std::vector<ObjectPtr> hits;
  for (const Group* layer : topDown)
    if (layer) collect(*layer, x, y, &hits);
  return hits;
}

size_t Touches::handlerCount(const std::vector<const Group*>& layers) {
  size_t n = 0;
  for (const Group* g : layers)
    if (g) g->forEach([&n](DisplayObject& o) { n += static_cast<bool>(o.onTouch); });
  return n;
}

}  // namespace engine
