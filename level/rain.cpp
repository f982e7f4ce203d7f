// SPDX-License-Identifier: Zlib
#include "level/rain.h"

#include <memory>

#include "kit/style.h"

namespace level {

void RainFeature::shown() {
  level_.maker().onFrame([this] { makeDrop(); });
}

void RainFeature::makeDrop() {
  const double x = rain_.columnStep * level_.maker().random(0, rain_.columns - 1);
  const double fallMs = rain_.stepMs * level_.maker().random(0, rain_.steps - 1);
  std::shared_ptr<engine::Image> drop =
      level_.maker().image("RainDrop", rain_.drop, x, 0, kit::kUntinted);
  drop->yScale = rain_.yScale;
  drop->alpha = rain_.alpha;
  drop->rotation = rain_.rotation;
  if (fallMs <= 0) return;  // a fall of no time is over at once: the drop is gone as made
  level_.maker().addOnTop(drop);
  engine::DisplayObject* d = drop.get();  // the tween holds the drop: no cycle
  level_.maker().tween(drop,
                       {{engine::Prop::X, x + rain_.fallX},
                        {engine::Prop::Y, rain_.fallToY},
                        {engine::Prop::Alpha, rain_.fallAlpha}},
                       fallMs, [d] { d->removeSelf(); });
}

}  // namespace level
