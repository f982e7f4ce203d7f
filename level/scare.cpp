// SPDX-License-Identifier: Zlib
#include "level/scare.h"

#include "kit/style.h"
#include "sprites/sheets.h"

namespace level {

namespace {
using engine::Prop;

constexpr double kTickMs = 6000, kFadeMs = 3000;
// The face covers most of the canvas, a little below its centre.
constexpr double kFaceW = 910, kFaceH = 1360, kFaceBelowCentre = 100;
// Each onset sinks the face a little, each fade-out lifts it as much.
constexpr double kFaceDrift = 20;
// The static's frames are 110 x 195, drawn 880 x 1560.
constexpr double kStaticScale = 8;
constexpr double kStaticAlpha = 0.4, kFaceAlpha = 0.8, kLineAlpha = 0.5;
}  // namespace

ScareFeature::ScareFeature(LevelContext& level, const Scare& scare)
    : level_(level), scare_(scare) {}

void ScareFeature::created() {
  sound_ = level_.maker().loadSound(scare_.sound);
}

void ScareFeature::willShow() {
  const double cx = level_.maker().canvasW() / 2.0, cy = level_.maker().canvasH() / 2.0;
  face_ = level_.maker().image("ScareFace", {scare_.face, kFaceW, kFaceH}, cx,
                               cy + kFaceBelowCentre, kit::kUntinted);
  face_->alpha = 0;
  screenStatic_ =
      level_.maker().sprite("ScreenStatic", sprites::kStaticSheet, sprites::Static_UntitledSheet(),
                            sprites::Static_SheetAnimations());
  screenStatic_->setSequence("static");
  screenStatic_->x = cx;
  screenStatic_->y = cy;
  screenStatic_->xScale = screenStatic_->yScale = kStaticScale;
  screenStatic_->alpha = 0;
  screenStatic_->play();  // it plays all the time; only its alpha shows it
  level_.addPiece(Piece::ScareFace, face_);
  level_.addPiece(Piece::ScreenStatic, screenStatic_);
  if (scare_.ticksStart == ScareStart::WillShow) startTicks();
}

void ScareFeature::shown() {
  if (scare_.ticksStart == ScareStart::Shown) startTicks();
}

void ScareFeature::startTicks() {
  // The fade-out tick first: at every shared instant it runs before the onset tick.
  level_.maker().every(kTickMs, [this] { fadeOutTick(); });
  level_.maker().every(kTickMs, [this] { onsetTick(); });
}

bool ScareFeature::inBand() const {
  const int score = level_.score();
  for (const IntRange& band : scare_.bands)
    if (score >= band.lo && score <= band.hi) return true;
  return false;
}

ScareFeature::Pose ScareFeature::hidden() const {
  return {.staticAlpha = 0,
          .faceAlpha = 0,
          .faceY = level_.maker().canvasH() / 2.0 + kFaceBelowCentre,
          .endAlpha = 1};
}

void ScareFeature::fadeTo(const Pose& pose) {
  level_.maker().tween(screenStatic_, {{Prop::Alpha, pose.staticAlpha}}, kFadeMs);
  level_.maker().tween(face_, {{Prop::Alpha, pose.faceAlpha}, {Prop::Y, pose.faceY}}, kFadeMs);
  if (engine::ObjectPtr end = level_.endOfLine())
    level_.maker().tween(end, {{Prop::Alpha, pose.endAlpha}}, kFadeMs);
  if (engine::ObjectPtr line = level_.piece(Piece::FishingLine))
    level_.maker().tween(line, {{Prop::Alpha, pose.endAlpha}}, kFadeMs);
}

void ScareFeature::onsetTick() {
  if (!inBand()) {
    fadeTo(hidden());
    on_ = false;
    return;
  }
  // Before this tick's fades have moved anything: is the face fully hidden?
  const bool faceHidden = face_->alpha == 0;
  fadeTo({.staticAlpha = kStaticAlpha,
          .faceAlpha = kFaceAlpha,
          .faceY = face_->y + kFaceDrift,
          .endAlpha = kLineAlpha});
  on_ = true;
  if (faceHidden && soundAllowed_) playSound();
}

void ScareFeature::fadeOutTick() {
  // Cut, never resumed. The channel may have freed itself at the sound's end and be
  // another sound's by now: only our own sound is paused.
  if (on_ && level_.maker().plays(channel_, sound_)) level_.maker().pause(channel_);
  if (inBand())
    fadeTo({.staticAlpha = 0, .faceAlpha = 0, .faceY = face_->y - kFaceDrift, .endAlpha = 1});
  else
    fadeTo(hidden());
  on_ = false;
}

void ScareFeature::playSound() {
  // The sound cut at the last fade-out still holds its channel, paused: free it, so that
  // a long stay in a band does not use up every channel, and start the sound anew.
  if (level_.maker().plays(channel_, sound_)) level_.maker().stop(channel_);
  channel_ = level_.maker().play(sound_, 0);
}

void ScareFeature::hookMade(engine::Image& hook) {
  if (on_) hook.alpha = kLineAlpha;
}

void ScareFeature::died() {
  soundAllowed_ = false;
}

}  // namespace level
