// SPDX-License-Identifier: Zlib
// The twists a table names, built in a fixed order.
#include "level/feature.h"
#include "level/hook_limit.h"
#include "level/lightning.h"
#include "level/mega_head.h"
#include "level/rain.h"
#include "level/scare.h"

namespace level {

FeatureList makeFeatures(const Features& features, LevelContext& level) {
  FeatureList out;
  if (features.hookLimit)
    out.push_back(std::make_unique<HookLimitFeature>(level, *features.hookLimit));
  if (features.scare) out.push_back(std::make_unique<ScareFeature>(level, *features.scare));
  if (features.rain) out.push_back(std::make_unique<RainFeature>(level, *features.rain));
  if (features.lightning)
    out.push_back(std::make_unique<LightningFeature>(level, *features.lightning));
  if (features.megaHead)
    out.push_back(std::make_unique<MegaHeadFeature>(level, *features.megaHead));
  return out;
}

bool featureMakes(const Features& features, Piece p) {
  switch (p) {
    case Piece::HooksLeftCaption:
    case Piece::HooksLeftLabel:
      return features.hookLimit.has_value();
    case Piece::ScareFace:
    case Piece::ScreenStatic:
      return features.scare.has_value();
    case Piece::LightningFlash:
      return features.lightning.has_value();
    default:
      return false;
  }
}

}  // namespace level
