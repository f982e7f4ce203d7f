// SPDX-License-Identifier: Zlib
#include "level/mega_head.h"

namespace level {

// Follows the MegaHead through its crossing with two flags: free_ falls at the catch and rises on
// the return, hasBody_ falls at a landing after the catch and rises at the next launch. Landing
// and launch only describe the body's change in what they return.
const Swimmer* MegaHeadFeature::head() const {
  for (const Swimmer& s : level_.swimmers())
    if (s.obj && isMega(s)) return &s;
  return nullptr;
}

void MegaHeadFeature::created() {
  hasBody_ = true;
}

void MegaHeadFeature::pulse(double alpha, engine::TweenId& latest) {
  const Swimmer* s = head();
  // The timers keep ticking after a catch, so this test stops them from fading the hidden head
  // back in.
  if (!free_ || !s) return;
  latest = level_.maker().tween(s->obj, {{engine::Prop::Alpha, alpha}}, mega_.pulseMs);
}

void MegaHeadFeature::shown() {
  if (mega_.catchSound) sound_ = level_.maker().loadSound(mega_.catchSound);
  level_.maker().every(mega_.pulseMs, [this] { pulse(mega_.dimAlpha, dimming_); });
  level_.maker().every(mega_.pulseMs, [this] { pulse(1, brightening_); });
}

void MegaHeadFeature::caught(const Swimmer& s) {
  if (!isMega(s)) return;
  if (sound_) level_.maker().play(sound_, 0);
  // The hidden head stays at alpha 0: the pulse stops where it is, for good.
  level_.maker().pause(dimming_);
  level_.maker().pause(brightening_);
  free_ = false;
}

BodyChange MegaHeadFeature::landing() {
  // hasBody_ makes a second landing in the same crossing change nothing.
  if (free_ || !hasBody_) return {};
  hasBody_ = false;
  return {.swimmer = head(), .give = false};
}

BodyChange MegaHeadFeature::launched(const Swimmer& s) {
  if (!isMega(s) || hasBody_) return {};
  hasBody_ = true;
  return {.swimmer = &s, .give = true};
}

void MegaHeadFeature::returned(const Swimmer& s) {
  if (isMega(s)) free_ = true;
}

}  // namespace level
