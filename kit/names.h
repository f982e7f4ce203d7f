// SPDX-License-Identifier: Zlib
// Every scene of the game under the name by which the flow addresses it.
#pragma once

#include <array>

#include "kit/story.h"

namespace kit {

inline constexpr const char* kSplash = "splashscreen";
inline constexpr const char* kMainMenu = "mainMenue";
// The Overlay above the main menu.
inline constexpr const char* kAbout = "about";
inline constexpr const char* kIntro = "intro";
inline constexpr const char* kChart = "chart";
inline constexpr const char* kEpilogue = "epi";
inline constexpr const char* kCredits = "end";

// The Overlays above a level.
inline constexpr const char* kPause = "pause";
inline constexpr const char* kDeath = "death scene";
inline constexpr const char* kSuccess = "success";
inline constexpr const char* kSuccessFinal = "successFinal";

// One name of every row of the story, by level number.
using StoryNames = std::array<const char*, kStory.size()>;
constexpr StoryNames storyNames(const char* StoryLevel::*name) {
  StoryNames out{};
  for (std::size_t n = 0; n < kStory.size(); ++n) out[n] = kStory[n].*name;
  return out;
}

// The level scenes by number, in the order in which the all-levels removal removes them.
inline constexpr StoryNames kLevelScenes = storyNames(&StoryLevel::scene);
// The tutorial page of each level ("how" for the endless level).
inline constexpr StoryNames kTutorialPages = storyNames(&StoryLevel::page);

// The objects that keys act on (app/controls.cpp), under the names the scenes that make
// them give them.
// A level's: the touch area that holds the hook down, the two walk areas, the pause button.
inline constexpr const char* kDropPad = "DropPad";
inline constexpr const char* kWalkPadLeft = "WalkPad left";
inline constexpr const char* kWalkPadRight = "WalkPad right";
inline constexpr const char* kPauseButton = "pause button";
// The shade under every Overlay.
inline constexpr const char* kOverlayShade = "OverlayShade";
// The main menu's first button, and the panels' first buttons.
inline constexpr const char* kPlayButton = "Play button";
inline constexpr const char* kRestartButton = "Restart button";
inline constexpr const char* kNextButton = "Next button";
inline constexpr const char* kContinueButton = "Continue button";
// The background of the intro and the chart, which takes their tap anywhere.
inline constexpr const char* kTapAnywhere = "background";

}  // namespace kit
