// SPDX-License-Identifier: Zlib
// The rain of the rainy night: from the time the level has been shown, one drop on every
// frame, falling in the layer above every scene, so that it falls in front of the whole
// level and of any Overlay opened over it. A drop is gone at the end of its fall; the
// drops still falling go with the scene.
#pragma once

#include "level/feature.h"

namespace level {

class RainFeature : public Feature {
 public:
  // Rain as `rain` describes it, over `level`; both outlive the feature.
  RainFeature(LevelContext& level, const Rain& rain) : level_(level), rain_(rain) {}

  // Starts making a drop on every frame.
  void shown() override;

 private:
  void makeDrop();

  LevelContext& level_;
  const Rain& rain_;
};

}  // namespace level
