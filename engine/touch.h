// SPDX-License-Identifier: Zlib
// Touch delivery: one touch at a time, hit testing from the top down, focus capture.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/display.h"

namespace engine {

class Touches {
 public:
  // Queues a touch phase; it is delivered at the start of the next frame.
  void queue(const TouchEvent& e) { queue_.push_back(e); }
  // The object that receives every later phase of the present touch wherever the finger
  // goes, until releaseFocus(). Usually called by a handler at "began".
  void setFocus(const ObjectPtr& obj) { focus_ = obj; }
  void releaseFocus() { focus_.reset(); }
  // The focused object, or null (a removed object loses the focus).
  ObjectPtr focus() const;
  // Delivers the queued phases, each to the layers that `topDown` gives at that moment,
  // topmost layer first (one frame's step 1).
  void deliver(const std::function<std::vector<const Group*>()>& topDown);
  // Delivers one phase now.
  void dispatch(const TouchEvent& e, const std::vector<const Group*>& topDown);
  // The objects that a touch beginning at (x, y) would be offered to, in the order it
  // would be offered: topmost layer and topmost object first.
  static std::vector<ObjectPtr> takersAt(const std::vector<const Group*>& topDown, double x,
                                         double y);
  // The number of the touch in progress or last ended, counting every touch that began
  // (0 before the first). A layer shown while touch n was down can tell that touch from
  // the ones that began after it.
  std::uint64_t serial() const { return serial_; }
  // Number of objects in the layers that have a touch handler, for leak checks.
  static size_t handlerCount(const std::vector<const Group*>& layers);

 private:
  std::deque<TouchEvent> queue_;
  std::weak_ptr<DisplayObject> focus_;
  std::uint64_t serial_ = 0;
};

}  // namespace engine
