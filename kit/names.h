// SPDX-License-Identifier: Zlib
// Every scene of the game under the name by which the flow addresses it.
#pragma once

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

// The level scenes 0 to 5, in the order in which the all-levels removal removes them.
inline constexpr const char* kLevelScenes[6] = {"game scene",  "game scene1", "game scene2",
                                                "game scene3", "game scene4", "game scene5"};
// The tutorial page of each level 0 to 5 ("how" for the endless level).
inline constexpr const char* kTutorialPages[6] = {"how", "how1", "how2", "how3", "how4", "how5"};

}  // namespace kit
