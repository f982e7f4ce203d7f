// SPDX-License-Identifier: Zlib
// The hook limit: the attempt has so many hooks; every landing uses one, whatever was
// caught, and the count shows under the target. The last hook used with the score below
// the target loses the attempt at the next score-transfer tick.
#pragma once

#include <memory>

#include "engine/display.h"
#include "level/feature.h"

namespace level {

class HookLimitFeature : public Feature {
 public:
  // The count starts full when the level's module is loaded.
  HookLimitFeature(LevelContext& level, const HookLimit& limit);

  // The caption "hooks left:" (HooksLeftCaption).
  engine::ObjectPtr make(Piece p) override;
  // Makes the HooksLeftLabel with the full count, hidden.
  void willShow() override;
  // Adds the label; it fades in over 500 ms when the curtain lifts, 2000 ms later.
  void shown() override;
  // Uses a hook, while any is left, and shows the count (never below 0).
  BodyChange landing() override;
  // Won at the target while a hook count is left; lost with no hook left below the
  // target; else the attempt goes on (the level's own check does not decide).
  Verdict verdict() override;

  // The hooks left.
  int hooksLeft() const { return hooks_; }

 private:
  LevelContext& level_;
  int hooks_;
  std::shared_ptr<engine::Text> label_;
};

}  // namespace level
