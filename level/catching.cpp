// SPDX-License-Identifier: Zlib
#include "level/catching.h"

#include <cassert>

#include "kit/heads.h"

namespace level {

namespace {
using engine::Prop;
}  // namespace

void Catching::reset() {
  harmfulCatch_ = false;
  harmfulCount_ = 0;
}

void Catching::setHandler(size_t i) {
  // The handler keeps the index and looks the swimmer up at each contact. The other body is
  // ignored: hang() in catchHead decides whether the touch counts.
  level_.maker().onContact(stage_.swimmers[i].body,
                           [this, i](engine::BodyId) { catchHead(stage_.swimmers[i]); });
}

void Catching::attach() {
  // Remembered so that change() can give a handler to a body made later.
  attached_ = true;
  for (size_t i = 0; i < stage_.swimmers.size(); ++i)
    if (stage_.swimmers[i].obj) setHandler(i);
}

void Catching::detach() {
  attached_ = false;
  for (const Swimmer& s : stage_.swimmers)
    if (s.obj) level_.maker().onContact(s.body, nullptr);
}

size_t Catching::indexOf(const Swimmer& s) const {
  // Pointer arithmetic, so `s` must be the stage's own element, never a copy. An address before
  // the array wraps to a huge index, which the assert also catches.
  const auto i = static_cast<size_t>(&s - stage_.swimmers.data());
  assert(i < stage_.swimmers.size() && "a swimmer of this level");
  return i;
}

void Catching::change(const BodyChange& c) {
  if (!c.swimmer) return;
  const size_t i = indexOf(*c.swimmer);
  Swimmer& mine = stage_.swimmers[i];
  if (!c.give) {
    level_.maker().removeBody(mine.body);
    // The emptied id is what lets a later give build a new body; a give while one exists does
    // nothing.
    mine.body = {};
  } else if (!mine.body) {
    mine.body = level_.maker().addBody(mine.obj, swimmerBody(*mine.slot));
    if (attached_) setHandler(i);
  }
}

void Catching::start() {
  // The timer runs on after detach(), so a head already on the line can still land.
  level_.maker().every(10, [this] { landingCheck(); });
}

void Catching::catchHead(const Swimmer& s) {
  // When the line refuses the head, nothing below may change, or the catch already hanging would
  // lose its values.
  if (!stage_.line.hang(s)) return;
  const SwimmerKind& k = *s.slot->kind;
  scoring_ = !k.harmful;
  s.obj->alpha = 0;
  // Features hear of the catch before harmfulCount_ rises, so harmfulCount() does not yet include
  // this head.
  for (const auto& f : features_) f->caught(s);
  harmfulCatch_ = k.harmful;
  hugeVoice_ = k.bonusVoice;
  if (k.harmful)
    ++harmfulCount_;
  else
    catchMultiplier_ = k.multiplier.value_or(0);
}

void Catching::scoreLanding() {
  // Whole points: 50 x 1.1 is 55.
  kit::GameState& state = level_.state();
  state.score = level_.score() + kit::points(catchMultiplier_);
  const Sounds& sounds = stage_.sounds;
  level_.maker().play(sounds.catchSound, 0);
  if (!hugeVoice_) {
    const int r = level_.maker().random(0, 3);
    // Draws 0 and 1 pick their own voice, 2 and 3 both pick the third.
    const engine::SoundId v = sounds.praise[r < 2 ? r : 2];
    if (v) level_.maker().play(v, 0);
  } else if (sounds.bonus) {
    level_.maker().play(sounds.bonus, 0);
  }
}

bool Catching::hurtLanding() {
  level_.maker().play(stage_.sounds.hurt, 0);
  stage_.hurtFlash->alpha = 0.5;
  level_.maker().tween(stage_.hurtFlash, {{Prop::Alpha, 0}}, 2000);
  if (harmfulCount_ == 4) return true;
  // Counts 1, 2, 3 remove hearts 2, 1, 0 and take hurt tints 0, 1, 2. The fourth landing has
  // returned above, with no heart left to index.
  if (harmfulCount_ >= 1 && harmfulCount_ <= 3) {
    // Hearts go from the right.
    const size_t heart = static_cast<size_t>(3 - harmfulCount_);
    if (heart < stage_.hearts.size()) stage_.hearts[heart]->removeSelf();
    if (stage_.player) stage_.player->tint = level_.table().palette.playerHurt[harmfulCount_ - 1];
  }
  return false;
}

void Catching::landingCheck() {
  if (!stage_.line.readyToLand()) return;
  for (const auto& f : features_) change(f->landing());
  if (!harmfulCatch_ && scoring_) scoreLanding();
  // hurtLanding() has effects and runs only for a harmful catch. Its result waits here until the
  // hook is back.
  const bool dead = harmfulCatch_ && hurtLanding();
  // A bare Hook hangs on the line again, at every landing, the fatal one too.
  engine::Image& hook = stage_.line.land();
  for (const auto& f : features_) f->hookMade(hook);
  harmfulCatch_ = false;
  if (dead && died_) died_();
}

}  // namespace level
