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

}  // namespace kit
