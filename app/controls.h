// SPDX-License-Identifier: Zlib
// What the keys press and what the return from the background opens: every key acts as a
// finger on one of the game's objects, so every rule of the game holds for it.
#pragma once

#include "engine/input.h"

namespace app {

// Space holds the DropPad (the hook goes down while it is held), the arrows hold the
// WalkPads, Escape and P press the pause button, Escape touches the veil of a panel (which
// closes the pause and about panels) and a phone's Back button does as Escape does, Enter presses
// the first of Play, Restart, Next and Continue that is shown. Back from the background, a level in
// play is paused as its pause button would pause it. A game pad's A does what Space and then
// Enter do, B what Escape does, Start what P does, the D-pad (or left stick) what the arrows do.
const engine::InputTable& inputTable();

}  // namespace app
