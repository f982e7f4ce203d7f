// SPDX-License-Identifier: Zlib
// A headless session of the game on a chosen screen, driven by script lines: the core
// of the scenario tool, and the harness of the game's tests.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "app/game.h"
#include "engine/headless.h"

namespace scenario {

// Reads --screen's value, "1080x1920": empty when it is a screen the renderer draws (set
// into *w and *h), else the message that refuses it, naming the limit it is beyond.
std::string readScreen(const std::string& text, std::uint64_t* w, std::uint64_t* h);

// Catches SIGTERM and SIGINT for a tool that runs for long, headless. Called before SDL
// starts: SDL installs its own handlers only where none is set, and turns the signals into
// a quit event that a headless run never reads.
void catchStopSignals();
// The signal caught since catchStopSignals(), 0 while none was.
int stopSignal();

// Why the renderer cannot draw a screen of w × h device pixels or the canvas its shape
// gives, naming the limit; empty when it can.
std::string screenProblem(std::uint64_t w, std::uint64_t h);

class Session {
 public:
  // A screen of screenW × screenH device pixels, the canvas by its shape, every scene of
  // the game registered under its name. The asset folder and the audio driver are those of
  // `host` (its screen, canvas and seed are set from the other arguments). Throws
  // std::invalid_argument for a screen that screenProblem() refuses.
  Session(int screenW, int screenH, std::uint32_t seed = 1, engine::HeadlessConfig host = {});

  engine::Headless& host() { return *host_; }
  engine::Runtime& rt() { return host_->rt(); }
  kit::GameState& state() { return game_->state(); }
  // What scenes are built with, for tests that register scenes of their own.
  kit::Context context() { return game_->context(); }

  // Goes to the scene as the game would; false when there is no scene of that name.
  bool start(const std::string& scene);
  // The whole screen as one JSON object (time, canvas, scene, overlay, state, objects,
  // audio).
  nlohmann::json dump();
  // Runs one script line; false with a message when the line is bad or fails. `wait`
  // takes a whole number of ms up to a day; `shot` and `dump` fail when the file cannot be
  // written whole.
  bool run(const std::string& line, std::string* error);
  // Runs a whole script; a byte-order mark before its first line is skipped. Returns the
  // exit code: 0, 1 when a picture, font or sound could not be decoded as the game came to
  // use it (naming it: the game stops there too), 2 for a bad line (naming it), a line
  // longer than kMaxLineBytes or a script that cannot be read, 3 when a shot or dump
  // cannot be written, and
  // 128 + the signal's number when stopRequested gives one (checked before every line and
  // on every frame of a wait).
  int runScript(std::istream& script, std::ostream& err);
  // The signal that asks the run to stop, 0 while none has: the tool's signal handlers.
  std::function<int()> stopRequested;

 private:
  // Before the host: the scenes refer to the game's state and flow until the runtime
  // that holds them is gone.
  std::unique_ptr<app::Game> game_;
  std::unique_ptr<engine::Headless> host_;
};

// The object as the dump shows it.
nlohmann::json describe(const engine::DisplayObject& obj, const std::string& scene);

}  // namespace scenario
