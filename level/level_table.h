// The record that tells one level from another: plain data, one const table per level.
// The LevelScene builds everything of a level from its table.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/types.h"

namespace level {

// A height on the canvas, counted from the top edge or as a distance above the bottom
// edge (so "H - 250" follows the canvas height).
struct CanvasY {
  int value;
  bool fromBottom;
  // The height on a canvas `canvasH` high.
  int at(int canvasH) const { return fromBottom ? canvasH - value : value; }
};

// A height `v` from the top edge.
constexpr CanvasY top(int v) {
  return {v, false};
}
// A height `d` above the bottom edge (H - d).
constexpr CanvasY aboveBottom(int d) {
  return {d, true};
}

// A range of whole numbers, both ends included.
struct IntRange {
  int lo, hi;
};

// A range of heights, both ends included.
struct HeightRange {
  CanvasY lo, hi;
};

// An image file drawn at a size in canvas units.
struct Picture {
  const char* file;
  double width, height;
};

// The head that a swimmer carries: the image shown on the line when it is caught, the
// points it brings (50 x multiplier, none for a harmful head), whether landing it costs a
// heart, and whether its landing plays the level's bonus voice instead of a praise voice.
struct SwimmerKind {
  const char* name;
  Picture caught;
  std::optional<double> multiplier;
  bool harmful;
  bool bonusVoice;
};

// One of the seven swimmer places of a level, keyed by its contact category (2 to 128).
// It crosses from startX to exitX (left to right when startX is the smaller) and is put
// back at startX at a height drawn from respawnHeight after every crossing.
struct SwimmerSlot {
  unsigned category;
  const SwimmerKind* kind;
  // What the swimmer shows while it swims (the kind's own image in most levels).
  Picture image;
  // Mirrored horizontally; the caught image is mirrored and turned the same way.
  bool mirrored;
  double rotation;
  engine::Color tint;
  double startX, exitX;
  // Whole milliseconds from which a crossing's duration is drawn.
  IntRange travel;
  HeightRange firstHeight, respawnHeight;
  double bodyRadius;
  // Where the swimmer is made, when not at startX.
  std::optional<double> madeAtX;
};

// A dark silhouette crossing the water: no contact body, never hidden, never caught.
struct ShadowSlot {
  Picture image;
  double opacity;
  double startX, exitX;
  IntRange travel;
  HeightRange firstHeight, respawnHeight;
};

// A spiral image turned by the spiral spin.
struct Spiral {
  Picture image;
  double x, y;
  bool clockwise;
};

// The tint of every tinted object; {1, 1, 1} draws an image in its own colours.
struct Palette {
  engine::Color sky, water, nightShade;
  engine::Color skySpirals, waterSpirals, waves;
  engine::Color rodAndLine, hook, caught;
  engine::Color hearts, pauseButton;
  // The walk-button images when made, while walking is blocked, when it is unblocked.
  engine::Color walkButtonsMade, walkButtonsBlocked, walkButtonsUnblocked;
  engine::Color texts;
  // The player when made, and after harmful landings 1, 2 and 3.
  engine::Color player;
  engine::Color playerHurt[3];
  engine::Color hurtFlash, fadeCurtain;
};

// What a text of the header shows.
enum class HeaderContent { Caption, Score, Target };

// One text in the upper left: a caption, the score or the target, anchored at its left
// edge (anchorX 0) or its centre (0.5), its middle at y.
struct HeaderText {
  HeaderContent content;
  const char* name;
  const char* caption;
  double x, y, anchorX;
  double size;
};

// The parts of a level's drawing order. Hook stands for whatever hangs at the end of the
// line (the bare Hook, or the caught image in its place). The last group of parts is made
// by a level's own module, not by the LevelScene itself.
enum class Piece {
  Sky,
  Water,
  NightShade,
  SkySpirals,
  WaterSpirals,
  Rod,
  Shadows,
  Swimmers,
  DropPad,
  LeftButton,
  RightButton,
  FishingLine,
  LeftWalkPad,
  RightWalkPad,
  Hearts,
  HeaderTexts,
  Waves,
  PauseButton,
  HurtFlash,
  PlayerSprite,
  Hook,
  FadeCurtain,
  // Made by a level's own module.
  LightningFlash,
  ScareFace,
  ScreenStatic,
  HooksLeftCaption,
  HooksLeftLabel,
};

// Every parameter of one level.
struct LevelSpec {
  // The value given to the shared `level` when the module is loaded.
  int number;
  const char* sceneName;
  // The score that wins the level; none in an endless level.
  std::optional<int> targetScore;
  // Streamed and looped from the time the scene has been shown.
  const char* music;
  // Drawn 0 to 3 at a scoring landing: 0 the first, 1 the second, 2 or 3 the third.
  const char* praiseVoices[3];
  // Played instead at the landing of a kind that calls for it; null when none is loaded.
  const char* bonusVoice;
  // By contact category, 2 to 128.
  std::vector<SwimmerSlot> swimmerSlots;
  // Categories of the swimmers in drawing order, bottom first.
  std::vector<unsigned> swimmerDrawOrder;
  std::vector<ShadowSlot> shadowSlots;
  Palette palette;
  std::vector<Spiral> skySpirals;
  // Above this score every crossing draws from the fast ranges; none: never.
  std::optional<int> fastThreshold;
  IntRange fastSwimmerTravel, fastShadowTravel;
  // Landings allowed in an attempt; none: no limit.
  std::optional<int> hooksLimit;
  std::vector<HeaderText> headerTexts;
  // Added to the canvas centre y in the drop-time test of a press.
  double centreTestOffset;
  // Whether a cancelled touch on the DropPad reels the hook in like a release.
  bool reelInOnCancel;
  // The objects made at creation, bottom first (the PlayerSprite joins when shown).
  std::vector<Piece> drawingOrder;
  // Moved to the top of the drawing order, in this order, every raisePeriodMs.
  std::vector<Piece> raisedEachTick;
  double raisePeriodMs;
  // The weather of the rainy level.
  bool rain, lightning;
  // Score bands (both ends included), face image and sound of the scare; none: no scare.
  std::vector<std::pair<int, int>> scareBands;
  const char* scareFaceImage;
  const char* scareSound;
};

// The six water spirals, the same in every level.
const std::vector<Spiral>& waterSpirals();

}  // namespace level
