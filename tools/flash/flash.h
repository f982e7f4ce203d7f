// SPDX-License-Identifier: Zlib
// Flash analysis of drawn frames by the broadcast guidance on flashing images: a part of the
// screen flashes when its luminance makes a pair of opposing changes of 0.10 or more of the
// full range (the darker state below 0.80), more than three times in one second; the
// combined area of the parts that flash in the same second must stay under a quarter of
// the screen. Frames come from the headless runtime on its 30 fps clock; the screen is cut
// into square cells of canvas units, each cell's luminance the mean of its pixels' relative
// luminance.
#pragma once

#include <string>
#include <vector>

namespace scenario {
class Session;
}

namespace flash {

// A change of at least this much relative luminance (0 to 1) counts...
constexpr double kChange = 0.10;
// ...when the darker of its two states lies below this.
constexpr double kDarker = 0.80;
// More opposing changes than this in one second make a part flash (more than three
// flashes, each a pair of changes).
constexpr int kMostChangesASecond = 6;
// The combined area that may flash in one second, a share of the screen.
constexpr double kMostArea = 0.25;
constexpr int kFramesASecond = 30;

// The luminance of every cell of every frame: frames[f][row * cols + col].
struct Cells {
  int cols = 0, rows = 0;
  std::vector<std::vector<double>> frames;
};

// What the analysis finds in a clip.
struct Figures {
  // The largest share of the screen flashing in any one second, and the frame that second
  // begins at.
  double worstArea = 0;
  int worstFrom = 0;
  // The most opposing changes any one cell makes in one second.
  int mostChanges = 0;
};

// The frames at which a luminance series makes its opposing changes: each time it has moved
// kChange or more from the last turn, against the direction of the change before (where
// the darker state is below kDarker).
std::vector<int> changes(const std::vector<double>& lum);

// Analyses the cells' frames, one second at a time (every run of kFramesASecond + 1
// frames, so every 30 changes between frames).
Figures analyse(const Cells& cells);

// Draws the session's screen now and appends it as the next frame of each of `into`, in
// cells of the matching size of `cellUnits`, canvas units square (those at the right and
// bottom edges may be smaller).
void readFrame(scenario::Session& s, const std::vector<double>& cellUnits,
               std::vector<Cells>* into);

// A stretch of play to analyse: its name, and how a session on a screen is brought to the
// moment it begins (false, with a message, when it cannot be).
struct Clip {
  std::string name;
  bool (*reach)(scenario::Session& s, std::string* why);
};

// The clips the game's flashes are checked on: each scare's worst second (levels 3, 4 and
// 5, the static fully up over the face), level 1's lightning and the hurt flash.
const std::vector<Clip>& clips();

// Plays a clip's frames from its beginning on a screen of w × h pixels for `seconds`,
// reading them into cells of each size given; false, with a message, when the clip cannot
// be reached.
bool record(const Clip& clip, int w, int h, double seconds, const std::vector<double>& cellUnits,
            std::vector<Cells>* out, std::string* why);

}  // namespace flash
