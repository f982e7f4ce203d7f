// SPDX-License-Identifier: Zlib
// The little state that outlives one screen, owned by the app and handed to every scene.
#pragma once

#include <functional>
#include <optional>

#include "engine/types.h"

namespace kit {

struct GameState {
  // The level being played, or the one last played; set when a level's module loads.
  std::optional<int> level;
  // The score of the current attempt; 0 when a level scene is created.
  std::optional<int> score;
  // The copy of `score` that the outcome panels show, refreshed by timerS.
  std::optional<int> S;
  // The loaded level's score-transfer timer, every 100 ms, and the transfer (and success
  // check) it calls. Only the level that set them uses them; they stay here because the
  // shared state of the game is where its design keeps the level's timer and transfer,
  // and a level that goes clears them only when they are still its own.
  engine::TimerId timerS;
  std::function<void()> transferScore;
  // Only ever set to true: a level and the page "how" start their music while it is.
  bool replayBg = false;
  // Only ever set to true: the story screens and tutorial pages play their sound.
  bool replay = false;
};

}  // namespace kit
