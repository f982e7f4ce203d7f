// SPDX-License-Identifier: Zlib
// The record that tells one level from another: plain data, one const table per level.
// Every field has the value that most levels share (the endless level's), so a table names
// only what its level changes. The LevelScene builds everything of a level from its table.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/types.h"
#include "kit/heads.h"
#include "kit/style.h"

namespace level {

// A height on the canvas, counted from the top edge or as a distance above the bottom
// edge (so "H - 250" follows the canvas height).
struct CanvasY {
  int value = 0;
  bool fromBottom = false;
  // The height on a canvas `canvasH` high.
  int at(int canvasH) const { return fromBottom ? canvasH - value : value; }
};

// A height `v` from the top edge.
constexpr CanvasY top(int v) {
  return {.value = v, .fromBottom = false};
}
// A height `d` above the bottom edge (H - d).
constexpr CanvasY aboveBottom(int d) {
  return {.value = d, .fromBottom = true};
}

// A range of whole numbers, both ends included.
struct IntRange {
  int lo = 0, hi = 0;
};

// A range of heights, both ends included. A band with `deepest` set is shifted up as a
// whole, keeping its width, when its lower end would lie below that height: on a tall
// canvas the heads meant to swim just above the walk buttons would otherwise swim below
// anything the hook can reach.
struct HeightRange {
  CanvasY lo{}, hi{};
  int deepest = 0;  // 0: follows the canvas all the way down
};

// The heights a range gives on a canvas `canvasH` high.
inline IntRange heightsOn(const HeightRange& r, int canvasH) {
  const int lo = r.lo.at(canvasH), hi = r.hi.at(canvasH);
  const int past = r.deepest > 0 && hi > r.deepest ? hi - r.deepest : 0;
  return {.lo = lo - past, .hi = hi - past};
}

// The deepest centre at which a head is still sure to meet the hook at the bottom of its
// drop: the hook's circle (radius 40) is centred 1210 down, a head's (radius 78) reaches it
// from 1328, and 1300 leaves it well inside.
inline constexpr int kDeepestCatch = 1300;

// The lanes most heads swim in: from 500 down to 250 above the bottom edge.
inline constexpr HeightRange kLanes{.lo = top(500), .hi = aboveBottom(250)};
// The same lanes ending 270 above the bottom edge.
inline constexpr HeightRange kLanesHigh{.lo = top(500), .hi = aboveBottom(270)};

// An image file drawn at a size in canvas units.
using Picture = kit::Picture;

// The head that a swimmer carries, from the game's catalogue of heads (kit/heads.h).
using SwimmerKind = kit::HeadKind;

// One of the seven swimmer places of a level, keyed by its contact category (2 to 128).
// It crosses from startX to exitX (left to right when startX is the smaller) and is put
// back at startX at a height drawn from respawnHeight after every crossing.
struct SwimmerSlot {
  unsigned category = 0;
  const SwimmerKind* kind = nullptr;
  // What the swimmer shows while it swims; none: its kind's own image.
  Picture image{};
  // Mirrored horizontally; the caught image is mirrored and turned the same way.
  bool mirrored = false;
  double rotation = 0;
  engine::Color tint = kit::kUntinted;
  double startX = 0, exitX = 0;
  // Whole milliseconds from which a crossing's duration is drawn.
  IntRange travel{.lo = 3000, .hi = 6000};
  HeightRange firstHeight = kLanes, respawnHeight = kLanes;
  double bodyRadius = 78;
  // Where the swimmer is made, when not at startX.
  std::optional<double> madeAtX{};

  // The picture the swimmer shows while it swims.
  const Picture& swimming() const { return image.file ? image : kind->caught; }
};

// A dark silhouette crossing the water: no contact body, never hidden, never caught.
struct ShadowSlot {
  Picture image{};
  double opacity = 1;
  double startX = -95, exitX = 1500;
  IntRange travel{.lo = 3000, .hi = 10000};
  HeightRange firstHeight = kLanesHigh, respawnHeight = kLanes;
};

// A spiral image turned by the spiral spin.
struct Spiral {
  Picture image{};
  double x = 0, y = 0;
  bool clockwise = true;
};

// The tint of every tinted object; kit::kUntinted draws an image in its own colours.
struct Palette {
  engine::Color sky = kit::kUntinted, water = kit::kUntinted;
  engine::Color nightShade{0.15, 0.15, 0.15};
  engine::Color skySpirals = kit::kUntinted, waterSpirals = kit::kUntinted;
  engine::Color waves = kit::kUntinted;
  engine::Color rodAndLine{0.2, 0.2, 0.2};
  engine::Color hook = kit::kUntinted, caught = kit::kUntinted;
  engine::Color hearts = kit::kUntinted, pauseButton = kit::kUntinted;
  // The walk-button images when made, while walking is blocked, when it is unblocked.
  engine::Color walkButtonsMade = kit::kUntinted;
  engine::Color walkButtonsBlocked{0.5, 0.5, 0.5};
  engine::Color walkButtonsUnblocked{1, 1, 1};
  // Every text of the level's header (and of its own texts, such as the hooks left).
  engine::Color texts{0.3, 0.4, 0.41};
  // The player when made, and after harmful landings 1, 2 and 3.
  engine::Color player = kit::kUntinted;
  std::array<engine::Color, 3> playerHurt{{{0.9, 0.7, 0.7}, {0.7, 0.5, 0.5}, {0.5, 0.3, 0.3}}};
  engine::Color hurtFlash{0.3, 0, 0};
  engine::Color fadeCurtain{1, 1, 1};
};

// What a text of the header shows.
enum class HeaderContent { Caption, Score, Target };

// One text in the upper left: a caption, the score or the target, anchored at its left
// edge (anchorX 0) or its centre (0.5), its middle at y.
struct HeaderText {
  HeaderContent content = HeaderContent::Caption;
  const char* name = nullptr;
  // The text of a caption.
  const char* caption = nullptr;
  double x = 0, y = 0, anchorX = 0.5;
  double size = 80;
};

// The parts of a level's drawing order. Hook stands for whatever hangs at the end of the
// line (the bare Hook, or the caught image in its place). The last group of parts is made
// by a level's features, not by the LevelScene itself.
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
  // Made by a level's features.
  HooksLeftCaption,
  HooksLeftLabel,
  ScareFace,
  ScreenStatic,
  LightningFlash,
};

// Only so many landings in an attempt: every landing uses a hook, a drop that catches
// nothing uses none. The count is shown under the target; when the last hook is used with
// the score below the target, the attempt is lost.
struct HookLimit {
  int hooks = 20;
};

// When the scare's two ticks start counting.
enum class ScareStart { WillShow, Shown };

// The scare: every 6 s two ticks look at the score; while it lies in one of the bands (both
// ends included) screen static and a large face fade in over the level, the end of the line
// turns half transparent and the sound plays as the face comes up from hidden; outside the
// bands everything fades back out and the sound is cut.
struct Scare {
  std::array<IntRange, 2> bands{};
  // The face's image, drawn 910 x 1360.
  const char* face = nullptr;
  // Played once as the face comes up from hidden.
  const char* sound = nullptr;
  ScareStart ticksStart = ScareStart::WillShow;
};

// Rain over the whole screen, drawn above every scene and every Overlay: from the time the
// level has been shown, one drop on every frame. A drop starts on the top edge at
// x = columnStep x k (k drawn from 0 to columns - 1) and falls by fallX to fallToY, its
// alpha going to fallAlpha, in j x stepMs (j drawn from 0 to steps - 1); it is gone at the
// end of its fall.
struct Rain {
  Picture drop{.file = "rain.png", .width = 20, .height = 100};
  double yScale = 2, alpha = 0.2, rotation = 20;
  int columns = 49;
  double columnStep = 20;
  double fallX = -200, fallToY = 3000, fallAlpha = 1;
  int steps = 65;
  double stepMs = 100 / 1.5;
};

// A pale flash over the level (the LightningFlash, a piece of its drawing order), made
// dark when the scene is created. From then on, two timers: every brightenEveryMs it goes
// to brightAlpha, every fadeEveryMs back to 0, each change over changeMs.
struct Lightning {
  engine::Color colour{0.8, 0.8, 1};
  double width = 800, height = 2000;
  double brightenEveryMs = 10000, brightAlpha = 0.3;
  double fadeEveryMs = 6000;
  double changeMs = 1000;
};

// The giant harmful head (MegaHead) in the slot of `category`: it pulses between alphas 1 and
// dimAlpha (two timers every pulseMs) while it is free, plays its own catch sound when hooked, is
// hidden for the rest of a crossing on which it was hooked, and loses its contact body at
// the landing of that catch until its next launch.
struct MegaHead {
  unsigned category = 64;
  const char* catchSound = "mega.wav";
  double dimAlpha = 0.5, pulseMs = 3000;
};

// The twists a level may take, each off unless its table sets it. Any level takes any set;
// each is built by its own feature, named by its row in level/features.cpp.
struct Features {
  std::optional<HookLimit> hookLimit{};
  std::optional<Scare> scare{};
  std::optional<Rain> rain{};
  std::optional<Lightning> lightning{};
  std::optional<MegaHead> megaHead{};
};

// Every parameter of one level.
struct LevelSpec {
  // The value given to the shared `level` when the module is loaded, 0 to 5; the level is
  // registered under the scene name of its number (kit::kLevelScenes).
  int number = 0;
  // The score that wins the level; none in an endless level.
  std::optional<int> targetScore{};
  // Streamed and looped from the time the scene has been shown.
  const char* music = nullptr;
  // Drawn 0 to 3 at a scoring landing: 0 the first, 1 the second, 2 or 3 the third.
  std::array<const char*, 3> praiseVoices{"Excellent.wav", "Magnificent.wav", "Amazing.wav"};
  // Played instead at the landing of a kind that calls for it; null when none is loaded.
  const char* bonusVoice = "It's gonna be huge.wav";
  // One per contact category 2 to 128, in the order in which the launch tick walks them.
  std::vector<SwimmerSlot> swimmerSlots{};
  // Categories of the swimmers in drawing order, bottom first.
  std::vector<unsigned> swimmerDrawOrder{64, 128, 2, 4, 32, 8, 16};
  std::vector<ShadowSlot> shadowSlots{};
  Palette palette{};
  std::vector<Spiral> skySpirals{};
  // Above this score every crossing draws from the fast ranges; none: never.
  std::optional<int> fastThreshold{};
  IntRange fastSwimmerTravel{.lo = 800, .hi = 2000}, fastShadowTravel{.lo = 1000, .hi = 3000};
  std::vector<HeaderText> headerTexts{};
  // Added to the canvas centre y in the drop-time test of a press.
  double centreTestOffset = 0;
  // The objects made at creation, bottom first (the PlayerSprite joins when shown).
  std::vector<Piece> drawingOrder{};
  // Moved to the top of the drawing order, in this order, every raisePeriodMs (0.001:
  // every frame).
  std::vector<Piece> raisedEachTick{Piece::Hook, Piece::FadeCurtain};
  double raisePeriodMs = 0.001;
  Features features{};
};

// The six water spirals, the same in every level.
const std::vector<Spiral>& waterSpirals();

}  // namespace level
