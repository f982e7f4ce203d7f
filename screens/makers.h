// SPDX-License-Identifier: Zlib
// The game's two makers, as the splash screen writes them and the credits thank them.
#pragma once

namespace screens {

// The first maker, written under the monogram on the splash screen.
inline constexpr const char* kFirstName = "Mara Quillon";
// The second maker, whose initial is the splash screen's monogram.
inline constexpr const char* kSecondName = "Teo Brandt";

}  // namespace screens
