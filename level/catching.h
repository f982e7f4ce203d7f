// SPDX-License-Identifier: Zlib
// Catching and landing: a swimmer that touches the bare Hook is caught (hidden, its head on
// the line, the line reeling itself in); once the line is back at rest the head is landed:
// points, a catch sound and a voice, or a heart lost, the screen flashed dark red and the
// player darkened; then a bare Hook hangs on the line again.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "level/context.h"
#include "level/feature.h"
#include "level/pieces.h"

namespace level {

class Catching {
 public:
  // The features hear of every catch, landing and Hook made again; at the fourth harmful
  // landing `died` runs as its last step. The level, stage and features outlive it.
  Catching(LevelContext& level, Stage& stage, const FeatureList& features,
           std::function<void()> died)
      : level_(level), stage_(stage), features_(features), died_(std::move(died)) {}

  // Resets the catch for a new attempt: no head on the line, no harmful head caught.
  void reset();
  // Gives every swimmer its catch handler.
  void attach();
  void detach();
  // Starts the landing check (every 10 ms).
  void start();
  // Makes the change a feature asks for to the contact body of a swimmer of the stage: the
  // body taken away, or given back as the swimmer was made (with its catch handler once the
  // handlers are attached) when it has none.
  void change(const BodyChange& c);

  // Harmful heads caught in this attempt.
  int harmfulCount() const { return harmfulCount_; }

 private:
  // The place in the stage's swimmers of `s`, one of them.
  size_t indexOf(const Swimmer& s) const;
  void setHandler(size_t i);
  void catchHead(const Swimmer& s);
  void landingCheck();
  void scoreLanding();
  // Costs a heart; true at the fourth harmful landing.
  bool hurtLanding();

  LevelContext& level_;
  Stage& stage_;
  const FeatureList& features_;
  std::function<void()> died_;
  // The head on the line.
  bool scoring_ = false, harmfulCatch_ = false, hugeVoice_ = false;
  double catchMultiplier_ = 1;
  int harmfulCount_ = 0;
  bool attached_ = false;
};

}  // namespace level
