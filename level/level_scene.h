// SPDX-License-Identifier: Zlib
// The LevelScene: one playable level built from its LevelSpec table. It runs the level's
// lifecycle and hands each concern to its part: the Assembly makes the objects, the
// Scenery moves them by itself, the Controls drive the hook and the walk, the Traffic the
// heads, the Catching catches and lands them, and the Referee keeps the score and ends the
// attempt. The table's features are called at fixed moments (level/feature.h).
#pragma once

#include <memory>
#include <vector>

#include "engine/runtime.h"
#include "kit/game_scene.h"
#include "level/catching.h"
#include "level/context.h"
#include "level/controls.h"
#include "level/feature.h"
#include "level/level_table.h"
#include "level/pieces.h"
#include "level/referee.h"
#include "level/scenery.h"
#include "level/traffic.h"

namespace level {

class LevelScene : public kit::GameScene {
 public:
  // A scene module of the level that `table` describes. The table must outlive it.
  LevelScene(engine::Runtime& rt, kit::Context context, const LevelSpec& table);
  ~LevelScene() override;

  // Sets `level` and `replayBg`, resets the level's flags and starts timerS.
  void load() override;
  // Makes every object but the PlayerSprite in the drawing order of the table (asserting
  // that each piece is made, by the level or by one of its features).
  void create() override;
  // Makes the PlayerSprite, not yet in the drawing order, at opacity 0.
  void willShow() override;
  // Callbacks, music, timers, sounds and touch handlers; then adds the PlayerSprite.
  void didShow() override;
  // Stops and releases the level's sounds.
  void willHide() override;
  // Cancels the timers (timerS too), takes the handlers away, releases the sounds.
  void destroy() override;

  // The table the level was built from.
  const LevelSpec& table() const { return table_; }
  // True while the bare Hook hangs on the line (no head on it).
  bool hookActive() const { return stage_.line.hookActive(); }
  // True while walking is allowed.
  bool movement() const { return stage_.line.movement(); }
  // Harmful heads caught in this attempt.
  int harmfulCount() const { return catching_.harmfulCount(); }
  // The channel of the level's music (none before it has been shown).
  engine::ChannelId musicChannel() const { return stage_.sounds.musicChannel; }

 private:
  void releaseSounds();

  const LevelSpec& table_;
  LevelContext context_;
  Stage stage_;
  FeatureList features_;
  Assembly assembly_;
  Scenery scenery_;
  Controls controls_;
  Traffic traffic_;
  Catching catching_;
  Referee referee_;
};

}  // namespace level
