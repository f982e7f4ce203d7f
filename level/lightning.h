// SPDX-License-Identifier: Zlib
// The lightning of the rainy night: the LightningFlash, a pale rectangle over the whole
// level, made dark with the scene; from the scene's creation one timer brightens it and
// another darkens it again, each change taking its time. Where both fall due in one
// instant, the change that goes farther from the flash's present alpha shows.
#pragma once

#include <memory>

#include "engine/display.h"
#include "level/feature.h"

namespace level {

class LightningFeature : public Feature {
 public:
  // Lightning as `lightning` describes it, over `level`; both outlive the feature.
  LightningFeature(LevelContext& level, const Lightning& lightning)
      : level_(level), lightning_(lightning) {}

  // The LightningFlash (its piece), centred on the canvas, dark.
  engine::ObjectPtr make(Piece p) override;
  // Starts the brightening timer, then the darkening one.
  void created() override;

 private:
  LevelContext& level_;
  const Lightning& lightning_;
  std::shared_ptr<engine::Rect> flash_;
};

}  // namespace level
