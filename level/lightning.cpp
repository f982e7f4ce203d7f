// SPDX-License-Identifier: Zlib
#include "level/lightning.h"

namespace level {

// Builds the flash as a piece of the drawing order, then lets two repeating timers tween its
// alpha; created() relies on the flash_ that make() leaves behind.
engine::ObjectPtr LightningFeature::make(Piece p) {
  if (p != Piece::LightningFlash) return nullptr;
  flash_ = level_.maker().rect("LightningFlash", lightning_.width, lightning_.height,
                               level_.maker().canvasW() / 2.0, level_.maker().canvasH() / 2.0,
                               lightning_.colour);
  flash_->alpha = 0;
  return flash_;
}

void LightningFeature::created() {
  // A drawing order without the LightningFlash leaves flash_ empty, and then no timers start.
  if (!flash_) return;
  level_.maker().every(lightning_.brightenEveryMs, [this] {
    level_.maker().tween(flash_, {{engine::Prop::Alpha, lightning_.brightAlpha}},
                         lightning_.changeMs);
  });
  level_.maker().every(lightning_.fadeEveryMs, [this] {
    level_.maker().tween(flash_, {{engine::Prop::Alpha, 0}}, lightning_.changeMs);
  });
}

}  // namespace level
