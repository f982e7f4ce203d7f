// SPDX-License-Identifier: Zlib
#include "level/hook_limit.h"

#include <string>

#include "level/pieces.h"

namespace level {

namespace {
// The caption sits under the target, centred; the count follows it, by its left edge.
constexpr double kCaptionX = 115, kCaptionSize = 50;
constexpr double kLabelX = 230, kLabelSize = 60;
constexpr double kTextsY = 215;
// The label fades in with the curtain's lift.
constexpr double kFadeInAfterMs = 2000, kFadeInMs = 500;
}  // namespace

HookLimitFeature::HookLimitFeature(LevelContext& level, const HookLimit& limit)
    : level_(level), hooks_(limit.hooks) {}

engine::ObjectPtr HookLimitFeature::make(Piece p) {
  if (p != Piece::HooksLeftCaption) return nullptr;
  auto caption = level_.maker().text("HooksLeftCaption", "hooks left:", kCaptionSize, kCaptionX,
                                     kTextsY, level_.table().palette.texts);
  outlineHeaderText(*caption, kCaptionSize);
  return caption;
}

void HookLimitFeature::willShow() {
  label_ = level_.maker().text("HooksLeftLabel", std::to_string(hooks_), kLabelSize, kLabelX,
                               kTextsY, level_.table().palette.texts);
  label_->anchorX = 0;
  label_->alpha = 0;
  outlineHeaderText(*label_, kLabelSize);
}

void HookLimitFeature::shown() {
  level_.addPiece(Piece::HooksLeftLabel, label_);
  level_.maker().after(kFadeInAfterMs, [this] {
    level_.maker().tween(label_, {{engine::Prop::Alpha, 1}}, kFadeInMs);
  });
}

BodyChange HookLimitFeature::landing() {
  // A hook still down when the attempt ended may land one more head under the panel; it
  // uses no hook that is not there.
  if (hooks_ > 0) --hooks_;
  label_->setText(std::to_string(hooks_));
  return {};
}

Verdict HookLimitFeature::verdict() {
  const std::optional<int>& target = level_.table().targetScore;
  const bool reached = target && level_.score() >= *target;
  if (reached && hooks_ >= 0) return Verdict::Won;
  if (!reached && hooks_ == 0) return Verdict::Lost;
  return Verdict::GoOn;
}

}  // namespace level
