// SPDX-License-Identifier: Zlib
// The monkey: a seeded, repeatable stream of random touches, keys and trips to the
// background played into the whole game headless on the fixed clock, with every rule of
// the watch checked after every frame. The same seed and screen give the same stream and
// the same game, so a failure is replayed by its seed and event number.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tools/monkey/watch.h"
#include "tools/scenario/scenario.h"

namespace monkey {

struct Config {
  std::uint32_t seed = 1;
  // The stream stops after this many events (touch phases, key presses and releases, trips
  // to the background and back).
  std::uint64_t events = 50000;
  // And, whichever comes first, after this much wall-clock time (0: no bound).
  double seconds = 0;
  // The screen in device pixels.
  int screenW = 1080, screenH = 1920;
  // The scene the game starts at.
  std::string start = "splashscreen";
  // The scenes the monkey may jump to between bursts; empty: every scene but the Overlays.
  std::vector<std::string> jumps;
  // Fails the run when a scene it may jump to was never shown.
  bool cover = false;
  // Called once the game is set up, before its first scene: tests register scenes of
  // their own here.
  std::function<void(scenario::Session&)> prepare;
  // Asked on every frame: a signal's number (SIGTERM, SIGINT) stops the run there.
  std::function<int()> stopRequested;
  // Each event from this number on is written to `trace` (when it is set).
  std::uint64_t traceFrom = UINT64_MAX;
  std::ostream* trace = nullptr;
};

// How a run went.
struct Report {
  // Events played and frames run, and the game's time at the end (ms).
  std::uint64_t events = 0, frames = 0;
  double gameMs = 0;
  double wallSeconds = 0;
  // The run stopped at the time bound before all its events were played, or at a signal
  // (its number).
  bool outOfTime = false;
  int signal = 0;
  // The broken rule, empty when every rule held; the event after which it was seen.
  std::string failure;
  std::uint64_t failedAt = 0;
  // The jumps made, and what the watch counted.
  std::uint64_t jumps = 0, deaths = 0, wins = 0;
  std::size_t mostRain = 0;
  std::map<std::string, std::uint64_t> framesShown, entries;
  // The buttons and pads pressed, by name.
  std::map<std::string, std::uint64_t> tapped;

  bool ok() const { return failure.empty(); }
};

// The command line that replays a run of `config` up to event `events`.
std::string replayLine(const Config& config, std::uint64_t events);

// Runs the monkey. A crash, an assertion or a sanitizer report ends the process; the
// handlers that guard() installs then name the seed and event.
Report run(const Config& config);

// Until the process ends, a crash, an assertion or a sanitizer report first writes the
// replay line of the event being played to standard error.
void guard();

// The report as a few lines of text: the figures and the frames each scene was shown.
void print(const Report& report, const Config& config, std::ostream& out);

}  // namespace monkey
