// SPDX-License-Identifier: Zlib
#include "kit/outcome.h"

namespace kit {

// Maps each outcome to a string literal, so the returned pointer stays valid for the whole run.
const char* name(Outcome what) {
  switch (what) {
    case Outcome::Done:
      return "Done";
    case Outcome::Play:
      return "Play";
    case Outcome::About:
      return "About";
    case Outcome::Pause:
      return "Pause";
    case Outcome::Restart:
      return "Restart";
    case Outcome::Next:
      return "Next";
    case Outcome::MainMenu:
      return "Main Menu";
    case Outcome::Died:
      return "Died";
    case Outcome::Won:
      return "Won";
  }
  // Reached only by a value outside the enumerators, as each has its case.
  return "?";
}

}  // namespace kit
