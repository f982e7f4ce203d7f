// SPDX-License-Identifier: Zlib
// What the screens around the levels are built from: a const table of the objects each
// shows (kind, file or text, size, where it starts, where it comes to rest, tint) and a
// table of timed moves, laid out on a canvas of any shape.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/runtime.h"
#include "kit/game_scene.h"
#include "kit/names.h"

namespace screens {

// A place along one side of the canvas: a share of the canvas's width (for x) or height
// (for y) plus a fixed number of canvas units. "H - 300" is {1, -300}, "cx + 30" is
// {0.5, 30}, a plain 200 is {0, 200}.
struct Along {
  double share = 0;
  double plus = 0;
  // The place on a side `extent` long.
  double on(double extent) const { return share * extent + plus; }
};

// `v` units from the left or top edge; also a plain value (an alpha, a height).
constexpr Along at(double v) {
  return {.share = 0, .plus = v};
}
// `d` units from the centre: cx + d or cy + d.
constexpr Along fromCentre(double d) {
  return {.share = 0.5, .plus = d};
}
// `d` units from the right or bottom edge: W + d or H + d (d is negative inside).
constexpr Along fromEnd(double d) {
  return {.share = 1, .plus = d};
}
// `d` units from a share of the side: share × W + d.
constexpr Along fromShare(double share, double d) {
  return {.share = share, .plus = d};
}

enum class Shape { Image, Rect, Text };

// One row of a screen's object table. Images and rectangles are `width` × `height`; a
// text is one line of `text` in `font` at `size`. The anchor point (0..1 of the object's
// width and height, centre by default) is placed at (x, y).
struct ScreenObject {
  const char* name;
  Shape shape;
  // The picture of an image, or the line of a text.
  const char* file = nullptr;
  const char* text = nullptr;
  const char* font = kit::kFont;
  double width = 0, height = 0;
  double size = 0;
  // Where it is made.
  Along x, y;
  // The height it slides to when a move sends it to rest; none: it stays where it is.
  std::optional<Along> restY = std::nullopt;
  double anchorX = 0.5, anchorY = 0.5;
  double rotation = 0;
  // The fill of a rectangle or a text, the tint of an image.
  engine::Color tint = kit::kUntinted;
  double alpha = 1;
  // A text's outline round its letters, in canvas units, in its fill times outlineShade.
  double outline = 0, outlineShade = 0.25;
  // An image that stays where it is made: only the part of its picture the canvas shows is
  // held.
  bool still = false;
  // A figure standing on the canvas's foot: how far below its anchor point its feet end,
  // in units of its size (the picture's clear margin left out). Where the canvas is too
  // short to show them kFeetMargin above its bottom, the figure is drawn smaller about its
  // top, which stays where it is.
  std::optional<double> feet = std::nullopt;
};

// A screen's backdrop: a 2000 × 3000 rectangle of `fill` on the canvas's centre, wider and
// taller than any canvas, named as the object that takes a tap anywhere.
constexpr ScreenObject backdrop(engine::Color fill) {
  return {.name = kit::kTapAnywhere,
          .shape = Shape::Rect,
          .width = 2000,
          .height = 3000,
          .x = fromCentre(0),
          .y = fromCentre(0),
          .tint = fill};
}

// One tween of a move: one property of the named object to a target over `ms`.
struct Move {
  const char* object;
  engine::Prop prop = engine::Prop::Y;
  // Whether the target is the object's resting place (its row's restY); else `to`.
  bool toRest = false;
  Along to = {};
  double ms = 0;
  // Only while the property is exactly at this place (the hanging head's bob); none: always.
  std::optional<Along> onlyFrom = std::nullopt;
};

// A timer of a screen: after `atMs` (and, if `forever`, every `atMs` after that) it starts
// its moves, in order, in one instant.
struct Cue {
  double atMs;
  bool forever = false;
  std::vector<Move> moves;
};

// The least room a screen keeps between a line of text and a side of the canvas, and
// between a line and a picture beside it on the same line.
inline constexpr double kTextMargin = 16;
inline constexpr double kTextGap = 12;
// The least room below a standing figure's feet.
inline constexpr double kFeetMargin = 12;

// The scale a standing figure of row r (one with feet) is drawn at on a canvas canvasH
// units high: below 1 where its feet would come closer than kFeetMargin to the canvas's
// foot, 1 where they do not.
double feetScale(const ScreenObject& r, double canvasH);

// The base of the screens built from tables.
class Screen : public kit::GameScene {
 public:
  using GameScene::GameScene;

 protected:
  // Makes the table's objects and adds them to the drawing order, bottom first. The
  // table must outlive the scene (a const table of the screen's file). A line of text
  // wider than its room (inside the canvas by kTextMargin, and kTextGap clear of a picture
  // that starts and rests on its height beside it) is drawn narrower, to fit.
  void build(std::span<const ScreenObject> table);
  // The object made from the row of that name. Asserts that there is one.
  const engine::ObjectPtr& object(std::string_view name) const;
  // Starts a timer for each cue, counted from now. The cues, too, must outlive the scene.
  void startCues(std::span<const Cue> cues);
  // Starts one move now (nothing when its guard does not hold).
  void run(const Move& move);
  // A place on this canvas: x across its width, y down its height.
  double xAt(Along a) const { return a.on(rt.canvasW()); }
  double yAt(Along a) const { return a.on(rt.canvasH()); }

 private:
  const ScreenObject& row(std::string_view name) const;
  // Draws the standing figure of row r smaller about its top where its feet would fall
  // off the canvas's foot (feetScale).
  void keepFeetInView(const ScreenObject& r, engine::DisplayObject& o) const;
  // Narrows the line of text row `i` to its room, among the objects made from the table.
  void fit(size_t i, const std::vector<engine::ObjectPtr>& made) const;
  // The value of a target or guard for one property: positions follow the canvas side.
  double valueFor(engine::Prop prop, Along a) const;

  std::span<const ScreenObject> table_;
};

}  // namespace screens
