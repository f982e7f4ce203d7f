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
  level_.runtime().contacts().setHandler(
      stage_.swimmers[i].body, [this, i](engine::BodyId) { catchHead(stage_.swimmers[i]); });
}

void Catching::attach() {
  attached_ = true;
  for (size_t i = 0; i < stage_.swimmers.size(); ++i)
    if (stage_.swimmers[i].obj) setHandler(i);
}

void Catching::detach() {
  attached_ = false;
  engine::Contacts& contacts = level_.runtime().contacts();
  for (const Swimmer& s : stage_.swimmers)
    if (s.obj) contacts.setHandler(s.body, nullptr);
}

size_t Catching::indexOf(const Swimmer& s) const {
  const auto i = static_cast<size_t>(&s - stage_.swimmers.data());
  assert(i < stage_.swimmers.size() && "a swimmer of this level");
  return i;
}

void Catching::takeBody(const Swimmer& s) {
  Swimmer& mine = stage_.swimmers[indexOf(s)];
  level_.runtime().contacts().remove(mine.body);
  mine.body = {};
}

void Catching::giveBody(const Swimmer& s) {
  const size_t i = indexOf(s);
  Swimmer& mine = stage_.swimmers[i];
  if (mine.body) return;
  mine.body = level_.addBody(mine.obj, swimmerBody(*mine.slot));
  if (attached_) setHandler(i);
}

void Catching::start() {
  level_.every(10, [this] { landingCheck(); });
}

void Catching::catchHead(const Swimmer& s) {
  if (!stage_.hook) return;  // only the bare Hook catches
  engine::Runtime& rt = level_.runtime();
  const SwimmerKind& k = *s.slot->kind;
  LineState& st = stage_.state;
  st.hookActive = false;
  scoring_ = !k.harmful;
  // The drop stops where it is; the line reels itself in from there.
  rt.tweens().cancel(st.dropLine);
  const double h = stage_.line->height;
  level_.tween(stage_.line, {{Prop::Height, kLineRest}}, h);
  const double hookY = stage_.hook->y;
  rt.contacts().remove(stage_.hookBody);
  stage_.hookBody = {};
  stage_.hook->removeSelf();
  stage_.hook.reset();
  // The head takes the Hook's place, turned as its swimmer is, and rises with the line.
  stage_.caught =
      level_.image("CaughtImage", k.caught, stage_.line->x, hookY, level_.table().palette.caught);
  if (s.slot->mirrored) stage_.caught->xScale = -1;
  stage_.caught->rotation = s.slot->rotation;
  level_.add(stage_.caught);
  level_.tween(stage_.caught, {{Prop::Y, kHookRest}}, h);
  s.obj->alpha = 0;
  for (const auto& f : features_) f->caught(s);
  harmfulCatch_ = k.harmful;
  hugeVoice_ = k.bonusVoice;
  st.pullDown = false;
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
  level_.play(sounds.catchSound, 0);
  if (!hugeVoice_) {
    const int r = level_.runtime().random().range(0, 3);
    const engine::SoundId v = sounds.praise[r < 2 ? r : 2];
    if (v) level_.play(v, 0);
  } else if (sounds.bonus) {
    level_.play(sounds.bonus, 0);
  }
}

bool Catching::hurtLanding() {
  level_.play(stage_.sounds.hurt, 0);
  stage_.hurtFlash->alpha = 0.5;
  level_.tween(stage_.hurtFlash, {{Prop::Alpha, 0}}, 2000);
  if (harmfulCount_ == 4) return true;
  if (harmfulCount_ >= 1 && harmfulCount_ <= 3) {
    // Hearts go from the right.
    const size_t heart = static_cast<size_t>(3 - harmfulCount_);
    if (heart < stage_.hearts.size()) stage_.hearts[heart]->removeSelf();
    if (stage_.player) stage_.player->tint = level_.table().palette.playerHurt[harmfulCount_ - 1];
  }
  return false;
}

void Catching::landingCheck() {
  LineState& st = stage_.state;
  if (stage_.line->height != kLineRest || st.hookActive) return;
  for (const auto& f : features_) f->landing();
  st.movement = true;
  if (!harmfulCatch_ && scoring_) scoreLanding();
  const bool dead = harmfulCatch_ && hurtLanding();
  // A bare Hook hangs on the line again, at every landing, the fatal one too.
  if (stage_.caught) stage_.caught->removeSelf();
  stage_.caught.reset();
  stage_.hook = assembly_.makeHook(stage_.line->x + 2);
  level_.add(stage_.hook);
  for (const auto& f : features_) f->hookMade(*stage_.hook);
  st.hookActive = true;
  harmfulCatch_ = false;
  st.movement = true;
  st.pullDown = true;
  if (dead && died_) died_();
}

}  // namespace level
