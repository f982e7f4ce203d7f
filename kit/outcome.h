// SPDX-License-Identifier: Zlib
// What a scene reports when something happens that leads elsewhere. The scene does its own
// steps (pauses its sounds, releases the touch focus); the flow takes the road at the end
// of the frame's handlers.
#pragma once

#include <string>

namespace kit {

enum class Outcome {
  // A screen has run its course (its timer, or an accepted tap); an Overlay's shade was
  // touched where that closes it.
  Done,
  // The main menu's buttons.
  Play,
  About,
  // A level's pause button.
  Pause,
  // The buttons of the panels above a level.
  Restart,
  Next,
  MainMenu,
  // A level's outcome: the attempt is lost, or its target reached.
  Died,
  Won,
};

// A readable name of an outcome ("Main Menu"), for logs and test names.
const char* name(Outcome what);

// The game's roads between scenes. Scenes never go anywhere themselves: they report what
// happened, and the flow makes the requests (go to, show and hide the Overlay, remove).
class Flow {
 public:
  virtual ~Flow() = default;
  // `scene` reports `what`, from a handler or timer of that scene. The road is taken later
  // in the same frame, once every handler has run, so the scene is still whole when this
  // returns.
  virtual void report(const std::string& scene, Outcome what) = 0;
  // Whether a report from `scene` now would be taken; a button whose scene the flow no
  // longer listens to does nothing.
  virtual bool takes(const std::string& scene) const {
    (void)scene;
    return true;
  }
};

}  // namespace kit
