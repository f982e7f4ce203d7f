// SPDX-License-Identifier: Zlib
#include "perf/road.h"

#include <cmath>

#include "kit/names.h"
#include "level/level_scene.h"
#include "level/pieces.h"

namespace perf {

namespace {

// How long the robot looks at a panel before it touches a button on it.
constexpr double kReadPanelMs = 1000;

engine::DisplayObject* find(engine::Runtime& rt, const std::string& name) {
  engine::DisplayObject* found = nullptr;
  for (const engine::Group* g : rt.layers())
    g->forEach([&](engine::DisplayObject& o) {
      if (o.name == name) found = &o;
    });
  return found;
}

}  // namespace

std::string Road::where() const {
  const std::string o = rt_.scenes().overlayName();
  return rt_.scenes().currentName() + (o.empty() ? "" : " + " + o);
}

void Road::tap(const std::string& name) {
  engine::DisplayObject* o = find(rt_, name);
  if (!o || rt_.now() < tapAt_) return;
  double x, y;
  o->worldCentre(&x, &y);
  if (x < 0 || y < 0 || x > rt_.canvasW() || y > rt_.canvasH()) return;  // not up yet
  touch_({engine::Phase::Began, x, y});
  touch_({engine::Phase::Ended, x, y});
  tapAt_ = rt_.now() + 500;
}

void Road::play() {
  const std::string scene = rt_.scenes().currentName(), overlay = rt_.scenes().overlayName();
  if (scene == kit::kCredits) sawCredits_ = true;
  if (scene == kit::kMainMenu && sawCredits_) done_ = true;
  if (overlay != overlay_) overlay_ = overlay, overlayAt_ = rt_.now();
  // A player reads a panel before choosing.
  if (!overlay.empty() && rt_.now() - overlayAt_ < kReadPanelMs) return;
  if (overlay == kit::kSuccess) return tap("Next button");
  if (overlay == kit::kSuccessFinal) return tap("Continue button");
  if (overlay == kit::kDeath) return tap("Restart button");
  if (!overlay.empty()) return;
  if (scene == kit::kMainMenu && !sawCredits_) {
    engine::DisplayObject* play = find(rt_, "Play button");
    // Once it has risen to its place.
    if (play && play->y < rt_.canvasH() - 50) tap("Play button");
    return;
  }
  if (scene == kit::kChart) return tap("background");
  angle();
}

void Road::angle() {
  auto* level = dynamic_cast<level::LevelScene*>(rt_.scenes().current());
  if (!level) {
    holding_ = false;
    lastX_.clear();
    return;
  }
  // Each head's x a frame ago, for its speed.
  std::map<std::string, double> before;
  before.swap(lastX_);
  for (const level::SwimmerSlot& slot : level->table().swimmerSlots) {
    const std::string name = "Swimmer " + std::to_string(slot.category);
    if (engine::DisplayObject* s = find(rt_, name)) lastX_[name] = s->x;
  }
  const double x = rt_.canvasW() / 2.0, y = rt_.canvasH() / 2.0;
  engine::DisplayObject* hook = find(rt_, "Hook");
  engine::DisplayObject* line = find(rt_, "FishingLine");
  if (holding_) {
    // Lets go once a head is on, or once the hook has reached the bottom empty.
    // (or after a while: a drop that the level did not take).
    if (!level->hookActive() || (line && line->height >= level::kLineBottom - 1) ||
        rt_.now() - heldAt_ > 2500) {
      touch_({engine::Phase::Ended, x, y});
      holding_ = false;
    }
    return;
  }
  const bool limited = level->table().features.hookLimit.has_value();
  bool drop = false, blocked = false;
  double hx = 0, hy = 0;
  if (hook) hook->worldCentre(&hx, &hy);
  for (const level::SwimmerSlot& slot : level->table().swimmerSlots) {
    const std::string name = "Swimmer " + std::to_string(slot.category);
    engine::DisplayObject* s = find(rt_, name);
    if (!s) continue;
    const double last = before.count(name) ? before[name] : s->x;
    const level::SwimmerKind& kind = *slot.kind;
    // The hook falls about a unit a millisecond: where the head is when it gets there.
    const double ms = s->y - hy, vx = (s->x - last) / engine::kFrameMs;
    if (ms <= 0 || s->y > level::kDeepestCatch) continue;
    const double miss = std::fabs(s->x + vx * ms - hx);
    // A harmful head near the hook's way down forbids the drop.
    if (kind.harmful) {
      if (miss < slot.bodyRadius + 40 + 60) blocked = true;
      continue;
    }
    // Harmless heads only; with few hooks, only the ones worth double.
    if ((limited && kind.multiplier.value_or(0) < 2) || s->alpha <= 0) continue;
    if (miss < 30) drop = true;
  }
  drop = drop && !blocked;
  engine::DisplayObject* curtain = find(rt_, "FadeCurtain");
  if (drop && level->hookActive() && level->movement() && (!curtain || curtain->alpha == 0)) {
    touch_({engine::Phase::Began, x, y});
    holding_ = true;
    heldAt_ = rt_.now();
  }
}

}  // namespace perf
