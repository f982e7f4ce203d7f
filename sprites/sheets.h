// SPDX-License-Identifier: Zlib
// The frame tables and animation sequences of the two sprite sheets: the player
// ("Untitled_Pellwig.png") and the screen static ("Untitled_UntitledSheet.png").
#pragma once

#include <vector>

#include "engine/sheet.h"

namespace sprites {

// The player's frames: 1 to 3 the walking steps, 4 the standing pose.
const engine::SheetData& Pellwig_Data();
// "Pellwig Backing", "Pellwig Walking" and "Pellwig Standing".
const std::vector<engine::Sequence>& Pellwig_SheetAnimations();
// The four untrimmed frames of screen static.
const engine::SheetData& Static_UntitledSheet();
// "static".
const std::vector<engine::Sequence>& Static_SheetAnimations();

// The sheet image files.
inline constexpr const char* kPellwigSheet = "Untitled_Pellwig.png";
inline constexpr const char* kStaticSheet = "Untitled_UntitledSheet.png";

}  // namespace sprites
