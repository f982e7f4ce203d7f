// SPDX-License-Identifier: Zlib
// The font and the tints that the screens, panels and levels share.
#pragma once

#include "engine/types.h"

namespace kit {

// Every text of the game is set in this font, unless a screen names another.
inline constexpr const char* kFont = "GhoulFriAOE.ttf";

// An image drawn in its own colours.
inline constexpr engine::Color kUntinted{1, 1, 1};
inline constexpr engine::Color kBlack{0, 0, 0};
// The tint a button takes while it is pressed.
inline constexpr engine::Color kPressTint{0.5, 0.5, 0.5};
// The fills of the outcome panels' heading and of their other texts.
inline constexpr engine::Color kHeadingFill{0.8, 0.6, 0.61};
inline constexpr engine::Color kTextFill{0.6, 0.7, 0.71};

}  // namespace kit
