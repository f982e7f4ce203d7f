// SPDX-License-Identifier: Zlib
#include "level/referee.h"

#include <string>

namespace level {

namespace {
using engine::Phase;
}  // namespace

// The timer calls whatever function state.transferScore holds at that tick, not this Referee
// directly, so an emptied function simply makes the tick do nothing. Clearing over_ lets verdicts
// be reached again after a reload.
void Referee::load() {
  kit::GameState& state = level_.state();
  over_ = false;
  state.transferScore = [this] { transferScore(); };
  timerS_ = level_.maker().every(100, [&state] {
    if (state.transferScore) state.transferScore();
  });
  state.timerS = timerS_;
}

void Referee::unload() {
  kit::GameState& state = level_.state();
  level_.maker().cancel(timerS_);
  // The shared state is cleared only while it still holds this Referee's timer. If another timer
  // has been stored there, that timer and its transferScore stay in place.
  if (state.timerS == timerS_) {
    state.timerS = {};
    state.transferScore = nullptr;
  }
}

void Referee::start() {
  level_.maker().every(100, [this] {
    if (stage_.scoreLabel) stage_.scoreLabel->setText(std::to_string(level_.score()));
  });
}

void Referee::attach() {
  if (stage_.pauseButton)
    stage_.pauseButton->onTouch = [this](const engine::TouchEvent& e) { return menuEvent(e); };
}

void Referee::detach() {
  if (stage_.pauseButton) stage_.pauseButton->onTouch = nullptr;
}

void Referee::pauseMusic() {
  const Sounds& sounds = stage_.sounds;
  if (level_.maker().plays(sounds.musicChannel, sounds.music))
    level_.maker().pause(sounds.musicChannel);
}

void Referee::transferScore() {
  // S is copied before the over_ check, so it keeps following the score after die(), which leaves
  // timerS running.
  level_.state().S = level_.score();
  if (over_) return;
  Verdict verdict = Verdict::LevelDecides;
  // The first feature in list order that answers anything but LevelDecides settles the tick. A
  // GoOn from a feature therefore also keeps the target score from being looked at.
  for (const auto& f : features_) {
    verdict = f->verdict();
    if (verdict != Verdict::LevelDecides) break;
  }
  if (verdict == Verdict::LevelDecides) {
    const std::optional<int>& target = level_.table().targetScore;
    // Reaching the target is enough: with a target of 100, a score of 99 goes on and 100 wins.
    // Without a target the level goes on until something else ends it.
    verdict = target && level_.score() >= *target ? Verdict::Won : Verdict::GoOn;
  }
  if (verdict == Verdict::Won) endAtTransfer(kit::Outcome::Won);
  if (verdict == Verdict::Lost) endAtTransfer(kit::Outcome::Died);
}

void Referee::endAtTransfer(kit::Outcome what) {
  over_ = true;
  if (what == kit::Outcome::Died)
    for (const auto& f : features_) f->died();
  level_.maker().releaseFocus();
  pauseMusic();
  level_.maker().pause(timerS_);
  report_(what);
}

void Referee::die() {
  over_ = true;
  for (const auto& f : features_) f->died();
  level_.maker().releaseFocus();
  stopPlay_();
  pauseMusic();
  report_(kit::Outcome::Died);
}

bool Referee::menuEvent(const engine::TouchEvent& e) {
  // Ended reports Pause wherever the touch is released, as its position is not looked at. Every
  // phase returns true, moves included.
  if (e.phase == Phase::Began) {
    level_.maker().setFocus(stage_.pauseButton);
  } else if (e.phase == Phase::Ended) {
    level_.maker().releaseFocus();
    report_(kit::Outcome::Pause);
  } else if (e.phase == Phase::Cancelled) {
    level_.maker().releaseFocus();  // a cancelled press opens nothing
  }
  return true;
}

}  // namespace level
