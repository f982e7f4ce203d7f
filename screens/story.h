// SPDX-License-Identifier: Zlib
// The story screens: a tall picture of story text rising slowly up a dark screen from
// below its bottom edge, while a narration and a music play, until the screen moves on
// by itself (or, where the story allows it, a tap skips it). Each story is one table.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/scene.h"
#include "kit/game_scene.h"
#include "kit/names.h"
#include "screens/layout.h"

namespace screens {

// The names of the rows that every story's object table has: the background that takes
// the taps, the picture that rises (its resting place is where it rises to) and the white
// curtain above everything.
inline constexpr const char* kStoryBackground = kit::kTapAnywhere;
inline constexpr const char* kStoryScroll = "StoryScroll";
inline constexpr const char* kScreenCurtain = "ScreenCurtain";

// The black background of a story, which takes its taps.
inline constexpr ScreenObject kStoryBlack = backdrop(kit::kBlack);

// The story's picture, 1000 × 5000, its top edge starting at the canvas's bottom edge and
// rising towards -10000.
constexpr ScreenObject storyScroll(const char* file) {
  return {.name = kStoryScroll,
          .shape = Shape::Image,
          .file = file,
          .width = 1000,
          .height = 5000,
          .x = fromCentre(0),
          .y = fromEnd(0),
          .restY = at(-10000),
          .anchorY = 0};
}

// Everything one story screen shows and does, all times counted from its creation.
struct StorySpec {
  const char* sceneName;
  // Its objects, bottom first, with the three rows named above among them.
  std::span<const ScreenObject> objects;
  // Its moves: the curtain lifting, the picture rising to its resting place.
  std::span<const Cue> cues;
  // A short sound, played once at `narrationAtMs`.
  const char* narration;
  double narrationAtMs = 10;
  // A stream, opened and played when the screen is created: looped for ever, or once.
  const char* music;
  bool musicLoops = true;
  // A tap ending anywhere skips the story from this time on; none: nothing skips it.
  std::optional<double> tapFromMs = std::nullopt;
  // The row of the hint that pulses from `hintFromMs` on: each `hintPulseMs` it fades in
  // to `hintAlpha` or out to 0, in turn. Null: the story has no hint.
  const char* hint = nullptr;
  double hintFromMs = 0;
  double hintAlpha = 0;
  double hintPulseMs = 1000;
  // When the story moves on by itself, unless it was skipped.
  double advanceMs = 145000;
};

// A story screen run by its table. It reports Done when it moves on, after pausing its
// narration and music; it plays its sounds only while the shared `replay` is set, which
// loading its module sets.
class StoryScroll : public Screen {
 public:
  // `table` must outlive the scene (a const table of the screen's file).
  StoryScroll(engine::Runtime& runtime, kit::Context context, const StorySpec& table)
      : Screen(runtime, context), table_(table) {}

  // Sets `replay`; the story has not been skipped yet.
  void load() override;
  // Builds the objects, loads the narration, starts every timer, then opens the music and
  // plays it.
  void create() override;
  // Stops both sounds and releases them.
  void willHide() override;
  // Stops both sounds and releases them, if still held.
  void destroy() override;

  // True once a tap has skipped the story.
  bool skipped() const { return skipped_; }

 private:
  // Pauses the narration and the music, then reports Done.
  void leave();

  const StorySpec& table_;
  bool skipped_ = false;
  bool hintEnabled_ = false;
  Track narration_, music_;
};

// Registers a story screen under its table's scene name. `table` must outlive the registry.
void addStory(engine::Scenes& scenes, kit::Context context, const StorySpec& table);

}  // namespace screens
