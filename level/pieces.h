// SPDX-License-Identifier: Zlib
// The level's objects and how they are made: the Stage that the parts of a level share
// (its objects, its line, its sounds), and the Assembly that makes each piece
// of the table's drawing order.
#pragma once

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "engine/display.h"
#include "level/context.h"
#include "level/fishing_line.h"
#include "level/level_table.h"

namespace level {

// Gives a text of the level header of `size` units the dark edge, in a shade of its own
// colour, that keeps it readable over the sky and the spirals turning through it.
void outlineHeaderText(engine::Text& text, double size);

// A whole-number height drawn from the range on the runtime's canvas.
int drawHeight(LevelContext& level, const HeightRange& range);

// The contact body of a slot's swimmer: a circle of its radius in its category, meeting only
// the Hook.
engine::BodyDef swimmerBody(const SwimmerSlot& slot);

// A dark silhouette of the level and its slot.
struct Shadow {
  const ShadowSlot* slot = nullptr;
  engine::ObjectPtr obj;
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
  // A stage of the level `level`, which outlives it; nothing is made yet.
  explicit Stage(LevelContext& level) : line(level) {}

  engine::ObjectPtr sky, water, nightShade, rod, dropPad, leftButton, rightButton;
  engine::ObjectPtr leftPad, rightPad, pauseButton, hurtFlash, curtain;
  // The water's deepest band carried on below the water picture on a canvas taller than it;
  // null on a canvas the picture reaches the bottom of.
  std::shared_ptr<engine::Rect> deepWater;
  // The line, the Hook and what hangs in its place: their one owner.
  FishingLine line;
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
  Sounds sounds;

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
  // The PlayerSprite standing beside the rod, hidden.
  void makePlayer();

 private:
  std::vector<engine::ObjectPtr> spirals(const std::vector<Spiral>& list, const char* name,
                                         engine::Color tint);
  std::shared_ptr<engine::Rect> pad(const char* name, double w, double h, double x, double y);
  // The deep water under the water picture, when the canvas reaches below the picture, kept
  // in the colour the picture's bottom shows under the NightShade at every frame.
  void makeDeepWater();

  LevelContext& level_;
  Stage& stage_;
};

}  // namespace level
