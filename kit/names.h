// SPDX-License-Identifier: Zlib
// Every scene of the game under the name by which the flow addresses it.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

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

// The scenes shown only as an Overlay above another.
inline constexpr std::array<const char*, 5> kOverlays{kAbout, kPause, kDeath, kSuccess,
                                                      kSuccessFinal};

// Whether `scene` is shown only as an Overlay.
inline bool isOverlay(std::string_view scene) {
  return std::any_of(kOverlays.begin(), kOverlays.end(),
                     [scene](const char* o) { return scene == o; });
}

// Every scene of the game: the opening screens, the pages, the levels, the ending, then the
// Overlays.
inline const std::vector<std::string>& everyScene() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {kSplash, kMainMenu, kIntro, kChart};
    n.insert(n.end(), kTutorialPages.begin(), kTutorialPages.end());
    n.insert(n.end(), kLevelScenes.begin(), kLevelScenes.end());
    n.insert(n.end(), {kEpilogue, kCredits});
    n.insert(n.end(), kOverlays.begin(), kOverlays.end());
    return n;
  }();
  return names;
}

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
