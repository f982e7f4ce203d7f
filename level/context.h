// SPDX-License-Identifier: Zlib
// What the parts of a level and its features see of the level scene: its table and score,
// its objects as pieces of the drawing order, the scene's own makers, so that every
// object, timer, tween, body and sound they make belongs to the scene and goes with it,
// and what they do with them (cancel, pause, play, stop, focus), so that a part or a
// feature needs nothing beside it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/contacts.h"
#include "engine/display.h"
#include "engine/timers.h"
#include "engine/tweens.h"
#include "kit/game_state.h"
#include "level/level_table.h"

namespace level {

// One swimmer of the level: its slot, its image in the water and its contact body.
struct Swimmer {
  const SwimmerSlot* slot = nullptr;
  engine::ObjectPtr obj;
  engine::BodyId body;
};

// The level scene as its parts and features use it. Everything made through it belongs to
// the scene: removing the scene cancels, removes and releases it.
class LevelContext {
 public:
  virtual ~LevelContext() = default;

  // The canvas the level is drawn on, in canvas units.
  virtual int canvasW() const = 0;
  virtual int canvasH() const = 0;
  // A whole number drawn from lo to hi, both ends included, from the game's random numbers.
  virtual int random(int lo, int hi) = 0;
  // The table the level is built from.
  virtual const LevelSpec& table() const = 0;
  // The state shared between scenes (the score of the attempt, S, timerS, ...).
  virtual kit::GameState& state() = 0;
  // The score of the attempt (0 before the scene is created).
  virtual int score() const = 0;

  // A picture of the scene centred at (x, y), not yet in the drawing order.
  virtual std::shared_ptr<engine::Image> image(const std::string& name, const Picture& pic,
                                               double x, double y, engine::Color tint) = 0;
  // A filled rectangle of the scene centred at (x, y), not yet in the drawing order.
  virtual std::shared_ptr<engine::Rect> rect(const std::string& name, double w, double h, double x,
                                             double y, engine::Color fill) = 0;
  // A line of text in the game's font centred at (x, y), not yet in the drawing order.
  virtual std::shared_ptr<engine::Text> text(const std::string& name, const std::string& line,
                                             double size, double x, double y,
                                             engine::Color fill) = 0;
  // A figure of a sprite sheet at the first frame of its first sequence, not playing and
  // not yet in the drawing order.
  virtual std::shared_ptr<engine::Sprite> sprite(
      const std::string& name, const char* sheetFile, const engine::SheetData& sheet,
      const std::vector<engine::Sequence>& sequences) = 0;
  // Adds an object at the top of the drawing order.
  virtual void add(const engine::ObjectPtr& obj) = 0;
  // Adds the object of a piece at the top of the drawing order; piece() finds it from then
  // on (the re-insertion tick raises it if the table says so).
  virtual void addPiece(Piece p, const engine::ObjectPtr& obj) = 0;

  // Timers, tweens, bodies and sounds of the scene.
  virtual engine::TimerId after(double ms, std::function<void()> fn) = 0;
  virtual engine::TimerId every(double ms, std::function<void()> fn) = 0;
  // Calls fn on every frame, after the tweens have moved, until the scene is destroyed.
  virtual engine::ListenerId onFrame(std::function<void()> fn) = 0;
  // A tween of the scene; `done` runs once at its end (not when it is cancelled, nor when
  // the scene goes first).
  virtual engine::TweenId tween(const engine::ObjectPtr& obj, const engine::Targets& to, double ms,
                                std::function<void()> done = {}) = 0;
  // Stops a tween, or every tween of an object, where it is; a tween already over is left.
  virtual void cancel(engine::TweenId tween) = 0;
  virtual void cancelTweensOn(const engine::ObjectPtr& obj) = 0;
  // Holds a tween where it is.
  virtual void pause(engine::TweenId tween) = 0;
  // Cancels or holds a timer.
  virtual void cancel(engine::TimerId timer) = 0;
  virtual void pause(engine::TimerId timer) = 0;
  // Adds an object at the top of the layer above every scene and every Overlay.
  virtual void addOnTop(const engine::ObjectPtr& obj) = 0;

  virtual engine::BodyId addBody(const engine::ObjectPtr& obj, engine::BodyDef def) = 0;
  // Takes a body out of the contacts (its handler with it).
  virtual void removeBody(engine::BodyId body) = 0;
  // Calls fn with the other body at every contact of `body`; null: no longer.
  virtual void onContact(engine::BodyId body, std::function<void(engine::BodyId)> fn) = 0;
  virtual engine::SoundId loadSound(const std::string& file) = 0;
  virtual engine::SoundId loadStream(const std::string& file) = 0;
  // Plays a sound on a free channel (loops 0 once, -1 for ever).
  virtual engine::ChannelId play(engine::SoundId sound, int loops) = 0;
  // Whether `channel` plays (or holds, paused) `sound` now.
  virtual bool plays(engine::ChannelId channel, engine::SoundId sound) const = 0;
  // Holds a channel where it is, or stops it for good.
  virtual void pause(engine::ChannelId channel) = 0;
  virtual void stop(engine::ChannelId channel) = 0;
  // Releases a loaded sound.
  virtual void release(engine::SoundId sound) = 0;

  // The touch focus: the object that takes every touch until it is released, or null.
  virtual engine::ObjectPtr focus() const = 0;
  virtual void setFocus(const engine::ObjectPtr& obj) = 0;
  virtual void releaseFocus() = 0;

  // The object that stands for a piece of the drawing order now (for Hook: the bare Hook or
  // the caught image in its place), or null.
  virtual engine::ObjectPtr piece(Piece p) const = 0;
  // Whatever hangs at the end of the line: the bare Hook, or the caught image.
  engine::ObjectPtr endOfLine() const { return piece(Piece::Hook); }
  // The swimmers, in the order of the table's slots.
  virtual const std::vector<Swimmer>& swimmers() const = 0;
};

}  // namespace level
