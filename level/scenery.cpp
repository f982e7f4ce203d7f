// SPDX-License-Identifier: Zlib
#include "level/scenery.h"

namespace level {

namespace {
using engine::Phase;
using engine::Prop;
}  // namespace

void Scenery::start() {
  spiralTurns_ = 1;
  // Both sways share one period and move the same properties, so at each shared instant pose A is
  // asked for before pose B. Swapping these two lines would swap that order.
  level_.maker().every(2000, [this] { swayWaves(true); });
  level_.maker().every(2000, [this] { swayWaves(false); });
  level_.maker().every(2000, [this] { spinSpirals(); });
  level_.maker().after(2000, [this] {
    level_.maker().tween(stage_.curtain, {{Prop::Alpha, 0}}, 2000);
    // The player is looked up when the timer fires, not when it is set, so one made in the
    // meantime is faded in too. It is fully visible 3 s after start(), the curtain gone after 4 s.
    if (stage_.player) level_.maker().tween(stage_.player, {{Prop::Alpha, 1}}, 1000);
  });
  level_.maker().every(level_.table().raisePeriodMs, [this] { raise(); });
  if (stage_.nightShade) {
    level_.maker().every(3000, [this] {
      level_.maker().tween(stage_.nightShade, {{Prop::Alpha, 1}}, 3000);
    });
    level_.maker().every(3000, [this] {
      level_.maker().tween(stage_.nightShade, {{Prop::Alpha, 0.8}}, 3000);
    });
  }
}

void Scenery::attach() {
  engine::DisplayObject* curtain = stage_.curtain.get();  // the handler lives in it: no cycle
  LevelContext& level = level_;  // outlives the handler, which detach() takes away
  curtain->onTouch = [curtain, &level](const engine::TouchEvent& e) {
    // It holds the touch it took, so that the touch's end reaches nothing below it, even
    // once the curtain is gone.
    if (e.phase == Phase::Began) level.maker().setFocus(curtain->shared_from_this());
    // Focus is given back only if the curtain itself holds it, so focus that has passed to another
    // object stays there.
    if ((e.phase == Phase::Ended || e.phase == Phase::Cancelled) &&
        level.maker().focus().get() == curtain)
      level.maker().releaseFocus();
    return true;
  };
}

void Scenery::detach() {
  stage_.curtain->onTouch = nullptr;
}

void Scenery::spinSpirals() {
  // Targets are absolute angles, so the count must grow at each tick: the first aims at 720 or
  // -720 degrees, the next at 1080 or -1080. With a fixed count the spirals would stop once they
  // reached the angle.
  ++spiralTurns_;
  for (const auto& [s, clockwise] : stage_.spirals)
    level_.maker().tween(s, {{Prop::Rotation, (clockwise ? 360.0 : -360.0) * spiralTurns_}}, 2000);
}

void Scenery::swayWaves(bool poseA) {
  // The poses below are written for exactly three waves; with any other number nothing sways.
  if (stage_.waves.size() != 3) return;
  const double cx = level_.maker().canvasW() / 2.0;
  const double a[3][2] = {{cx + 30, 470}, {cx - 40, 500}, {cx + 20, 510}};
  const double b[3][2] = {{cx - 30, 430}, {cx + 30, 520}, {cx - 30, 580}};
  for (int i = 0; i < 3; ++i) {
    const double* to = poseA ? a[i] : b[i];
    level_.maker().tween(stage_.waves[i], {{Prop::X, to[0]}, {Prop::Y, to[1]}}, 2000);
  }
}

void Scenery::raise() {
  // Each piece goes in front of those raised before it, so the last in the table's list ends on
  // top. Pieces that are null now are skipped.
  for (Piece p : level_.table().raisedEachTick)
    if (engine::ObjectPtr o = level_.piece(p)) o->toFront();
}

}  // namespace level
