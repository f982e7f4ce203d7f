// Screens built from a table of pictures, rectangles and texts placed on the canvas, with
// the white curtain through which they fade in: the tutorial pages and the credits.
#pragma once

#include <memory>
#include <vector>

#include "engine/display.h"
#include "engine/scene.h"
#include "kit/game_scene.h"

namespace screens {

// A coordinate that follows the canvas: a share of its width (for x) or height (for y)
// plus a fixed offset. at(530) is a fixed 530, centre(10) is cx + 10 (or cy + 10),
// edge(-350) is W - 350, and share(0.25, -50) is cx / 2 - 50.
struct Coord {
  double share = 0;
  double plus = 0;
};
constexpr Coord at(double value) {
  return {.share = 0, .plus = value};
}
constexpr Coord centre(double offset = 0) {
  return {.share = 0.5, .plus = offset};
}
constexpr Coord edge(double offset) {
  return {.share = 1, .plus = offset};
}
constexpr Coord share(double part, double offset) {
  return {.share = part, .plus = offset};
}

enum class Look { Picture, Rectangle, Line };

// One object of a table screen, centred on its place.
struct Piece {
  // The object's name, as tests and the scenario tool's dumps see it.
  const char* name;
  Look look;
  // A picture's file, or a line's text; unused by a rectangle.
  const char* content = "";
  // A picture's or rectangle's size in canvas units.
  double w = 0, h = 0;
  // A line's font size.
  double size = 0;
  Coord x, y;
  // A picture's tint, or the fill of a rectangle or line.
  engine::Color colour = kit::kUntinted;
  double alpha = 1;
  // A line's font.
  const char* font = kit::kFont;
};

// Base of the screens built from tables.
class TableScreen : public kit::GameScene {
 public:
  using GameScene::GameScene;

 protected:
  // The canvas position of a coordinate along x or y.
  double onX(Coord c) const { return c.share * rt.canvasW() + c.plus; }
  double onY(Coord c) const { return c.share * rt.canvasH() + c.plus; }

  // Makes the piece and adds it at the top of the drawing order.
  engine::ObjectPtr addPiece(const Piece& piece);

  // Adds the ScreenCurtain at the top of the drawing order: a white 3000 × 3000 rectangle
  // at (cx + 30, cy) without a touch handler, which lifts (alpha to 0 over 2000 ms) 10 ms
  // after this call. Call it at creation, after every other object.
  void addCurtain();
};

// Registers the tutorial pages "how" and "how1" to "how5".
void addTutorialPages(engine::Scenes& scenes, kit::Context context);
// Registers the epilogue "epi".
void addEpilogue(engine::Scenes& scenes, kit::Context context);
// Registers the credits "end".
void addCredits(engine::Scenes& scenes, kit::Context context);

}  // namespace screens
