// SPDX-License-Identifier: Zlib
#include "level/traffic.h"

namespace level {

namespace {
// True when x has reached or passed the exit of a crossing from start to exit.
bool passed(double x, double start, double exit) {
  // The direction follows from the two ends: from -100 to 900 the exit is passed at x >= 900, from
  // 900 to -100 at x <= -100.
  return start < exit ? x >= exit : x <= exit;
}
}  // namespace

void Traffic::start() {
  level_.maker().every(1000, [this] { launchShadows(); });
  level_.maker().every(1000, [this] { launchSwimmers(); });
}

Traffic::Step Traffic::step(const engine::ObjectPtr& obj, const Lane& lane) {
  engine::DisplayObject& o = *obj;
  // Exact equality works because a return writes this same startX back into x. An object put back
  // thus waits at its start until the next tick launches it.
  if (o.x == lane.startX) {
    const LevelSpec& table = level_.table();
    const int score = level_.score();
    // The fast range needs a score strictly above the threshold. Otherwise each point takes half a
    // millisecond off the draw: a draw of 5000 at a score of 200 gives 4900 ms.
    const double d = table.fastThreshold && score > *table.fastThreshold
                         ? level_.maker().random(lane.fast.lo, lane.fast.hi)
                         : level_.maker().random(lane.travel.lo, lane.travel.hi) - score * 0.5;
    level_.maker().tween(obj, {{engine::Prop::X, lane.exitX}}, d);
    return Step::Launched;
  }
  if (passed(o.x, lane.startX, lane.exitX)) {
    o.y = drawHeight(level_, lane.respawnHeight);
    o.x = lane.startX;
    return Step::Returned;
  }
  return Step::OnItsWay;
}

void Traffic::launchSwimmers() {
  for (const Swimmer& s : stage_.swimmers) {
    if (!s.obj) continue;
    const SwimmerSlot& slot = *s.slot;
    // The lane only refers to the ranges of the slot and the table, and is used up within this one
    // step.
    const Lane lane{slot.startX, slot.exitX, slot.travel, slot.respawnHeight,
                    level_.table().fastSwimmerTravel};
    switch (step(s.obj, lane)) {
      case Step::Launched:
        // A swimmer hidden by a catch is seen again from its next launch.
        s.obj->alpha = 1;
        // Features are asked in list order, and each change is applied before the next feature is
        // asked.
        for (const auto& f : features_) bodies_(f->launched(s));
        break;
      case Step::Returned:
        for (const auto& f : features_) f->returned(s);
        break;
      case Step::OnItsWay:
        break;
    }
  }
}

void Traffic::launchShadows() {
  for (const Shadow& s : stage_.shadows) {
    const ShadowSlot& slot = *s.slot;
    // The step's result is dropped: features hear nothing of shadows.
    step(s.obj, {slot.startX, slot.exitX, slot.travel, slot.respawnHeight,
                 level_.table().fastShadowTravel});
  }
}

}  // namespace level
