// SPDX-License-Identifier: Zlib
// The level's objects and how they are made: the Stage that the parts of a level share
// (its objects, the state of its line, its sounds), and the Assembly that makes each piece
// of the table's drawing order.
#pragma once

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "engine/display.h"
#include "level/context.h"
#include "level/level_table.h"

namespace level {

// The line's height at rest and at the bottom; the Hook's y (its top edge) with them.
inline constexpr double kLineRest = 140, kLineBottom = 1100;
inline constexpr double kHookRest = 200, kHookBottom = 1160;

// A whole-number height drawn from the range on the runtime's canvas.
int drawHeight(engine::Runtime& rt, const HeightRange& range);

// The contact body of a slot's swimmer: a circle of its radius in its category, meeting only
// the Hook.
engine::BodyDef swimmerBody(const SwimmerSlot& slot);

// A dark silhouette of the level and its slot.
struct Shadow {
  const ShadowSlot* slot = nullptr;
  engine::ObjectPtr obj;
};

// The flags that tie the hook, the walk and the catch together.
struct LineState {
  // The bare Hook hangs on the line, and a press may drop it (no head on the line).
  bool hookActive = true;
  // A release may start a reel-in (no head on the line).
  bool pullDown = true;
  // Walking is allowed (the hook at rest).
  bool movement = true;
  // The DropPad, the left WalkPad and the right WalkPad have been pressed in this attempt.
  bool pressed = false, walkedLeft = false, walkedRight = false;
  // The drop and the reel-in of the line and the Hook, while they run.
  engine::TweenId dropLine, dropHook, reelLine, reelHook;
};

// The sounds loaded when the level has been shown (the walking sound at each walk), and
// the channels of the music and the walk.
struct Sounds {
  engine::SoundId music, reel, hurt, catchSound, bonus, walk;
  std::array<engine::SoundId, 3> praise;
  engine::ChannelId musicChannel, walkChannel;
};

// What the parts of a level share. An object a table leaves out is null.
struct Stage {
  engine::ObjectPtr sky, water, nightShade, rod, dropPad, leftButton, rightButton;
  engine::ObjectPtr line, leftPad, rightPad, pauseButton, hurtFlash, curtain;
  // The bare Hook, or the caught image in its place: one of them at a time.
  std::shared_ptr<engine::Image> hook, caught;
  engine::BodyId hookBody;
  std::shared_ptr<engine::Sprite> player;
  std::vector<engine::ObjectPtr> hearts, headerTexts, waves;
  std::shared_ptr<engine::Text> scoreLabel;
  // Every spiral, and whether it turns clockwise.
  std::vector<std::pair<engine::ObjectPtr, bool>> spirals;
  // In the order of the table's slots.
  std::vector<Swimmer> swimmers;
  std::vector<Shadow> shadows;
  // The pieces the level's features made.
  std::vector<std::pair<Piece, engine::ObjectPtr>> extras;
  LineState state;
  Sounds sounds;

  // Whatever hangs at the end of the line.
  engine::ObjectPtr endOfLine() const { return caught ? caught : hook; }
  // The object that stands for a piece now, or null (for a piece of several objects, such
  // as the Swimmers, null too).
  engine::ObjectPtr piece(Piece p) const;
};

// Makes the level's objects into its Stage.
class Assembly {
 public:
  // Makes into `stage` through the level's makers; both outlive it.
  Assembly(LevelContext& level, Stage& stage) : level_(level), stage_(stage) {}

  // The objects of a piece that the level itself makes, bottom first, kept in the Stage;
  // none for the PlayerSprite (made when shown) and for the features' pieces.
  std::vector<engine::ObjectPtr> make(Piece p);
  // A bare Hook hanging at rest from the line at x, with its contact body.
  std::shared_ptr<engine::Image> makeHook(double x);
  // The PlayerSprite standing beside the rod, hidden.
  void makePlayer();

 private:
  std::vector<engine::ObjectPtr> spirals(const std::vector<Spiral>& list, const char* name,
                                         engine::Color tint);
  std::shared_ptr<engine::Rect> pad(const char* name, double w, double h, double x, double y);

  LevelContext& level_;
  Stage& stage_;
};

}  // namespace level
