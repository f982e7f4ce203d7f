// SPDX-License-Identifier: Zlib
// How an attempt goes and ends: timerS copies the score into S every 100 ms and makes the
// success check, the ScoreLabel follows the score, the pause button asks for the pause
// Overlay, and the attempt is lost or won. The level does its own steps (the focus given
// back, its music and timerS paused, its handlers taken away) and then reports the outcome.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "kit/outcome.h"
#include "level/context.h"
#include "level/feature.h"
#include "level/pieces.h"

namespace level {

class Referee {
 public:
  // `report` tells the flow what happened; `features` may decide the attempt at a score
  // transfer; `stopPlay` takes the hook's and the walk's handlers away.
  Referee(LevelContext& level, Stage& stage, const FeatureList& features,
          std::function<void(kit::Outcome)> report, std::function<void()> stopPlay)
      : level_(level),
        stage_(stage),
        features_(features),
        report_(std::move(report)),
        stopPlay_(std::move(stopPlay)) {}

  // When the module is loaded: defines the score transfer and starts timerS.
  void load();
  // Starts the score text's refresh (every 100 ms).
  void start();
  // Gives the pause button its touch handler.
  void attach();
  void detach();
  // When the module goes: cancels timerS.
  void unload();

  // The fourth harmful landing: the focus is given back, the hook and the walk stop
  // answering, the music pauses, and the death is reported. timerS goes on.
  void die();

 private:
  void transferScore();
  // Ends the attempt at a score transfer: the focus given back, the music and timerS
  // paused, the outcome reported.
  void endAtTransfer(kit::Outcome what);
  bool menuEvent(const engine::TouchEvent& e);
  void pauseMusic();

  LevelContext& level_;
  Stage& stage_;
  const FeatureList& features_;
  std::function<void(kit::Outcome)> report_;
  std::function<void()> stopPlay_;
  engine::TimerId timerS_;
  // The attempt has been lost or won: no further verdict.
  bool over_ = false;
};

}  // namespace level
