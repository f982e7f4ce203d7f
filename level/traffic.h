// SPDX-License-Identifier: Zlib
// The heads' traffic: every 1000 ms each swimmer and each shadow is launched from its start,
// or put back at its start at a new height once it has reached its exit. Crossings take a
// time drawn from the slot's travel, shortened by the score, or from the fast ranges above
// the table's threshold.
#pragma once

#include <functional>
#include <utility>

#include "level/context.h"
#include "level/feature.h"
#include "level/pieces.h"

namespace level {

class Traffic {
 public:
  // Moves the swimmers and shadows of `stage`, telling the features of every swimmer
  // launched or put back at its start; `bodies` makes the change a feature asks for at a
  // launch. The level, the stage and the features outlive it.
  Traffic(LevelContext& level, Stage& stage, const FeatureList& features,
          std::function<void(const BodyChange&)> bodies)
      : level_(level), stage_(stage), features_(features), bodies_(std::move(bodies)) {}

  // Starts the shadow tick, then the launch tick.
  void start();

 private:
  // Where the crossings of one object go, and how long they take.
  struct Lane {
    double startX, exitX;
    const IntRange& travel;
    const HeightRange& respawnHeight;
    const IntRange& fast;
  };
  void launchSwimmers();
  void launchShadows();
  // What one tick did to one object.
  enum class Step { Launched, Returned, OnItsWay };
  // One tick for one object: launched when it waits at its start, put back at its start
  // once it has reached its exit, else left on its way.
  Step step(const engine::ObjectPtr& obj, const Lane& lane);

  LevelContext& level_;
  Stage& stage_;
  const FeatureList& features_;
  std::function<void(const BodyChange&)> bodies_;
};

}  // namespace level
