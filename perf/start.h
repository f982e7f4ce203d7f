// SPDX-License-Identifier: Zlib
// Start-up as a player meets it, timed from outside: the game (pellwig) as a process from
// its start to its first presented frame, and the bare SDL program (pellwig-bare-start)
// opening a window of the same size and presenting one cleared frame, each ended there by
// the preloaded pellwig-first-frame.so. All three are looked for beside the running program.
#pragma once

#include <string>
#include <vector>

namespace perf {

// One process started and waited for: its wall time from start to end and its CPU time
// (user and system, every thread's) in ms, and what it wrote to standard output; ok when it
// reached its first frame and ended well.
struct Run {
  bool ok = false;
  double wallMs = 0, cpuMs = 0;
  std::string said;
};

class StartUp {
 public:
  // Runs the game and the bare program once each, not counted: the first reads the files
  // from the disk, and tells the window's size. False, with why, when either fails (no
  // display, say, or the programs not beside this one).
  bool ready(std::string* why);
  // One start of each, after ready().
  Run game() const;
  Run bare() const;
  // The window's size in pixels, as the game opened it.
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  std::string folder_;
  int w_ = 0, h_ = 0;
};

}  // namespace perf
