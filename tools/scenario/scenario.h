// A headless session of the game on a chosen screen, driven by script lines: the core
// of the scenario tool, and the harness of the game's tests.
#pragma once

#include <istream>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "app/game.h"
#include "engine/headless.h"

namespace scenario {

class Session {
 public:
  // A screen of screenW × screenH device pixels, the canvas by its shape, every scene of
  // the game registered under its name.
  Session(int screenW, int screenH, std::uint32_t seed = 1);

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
  // Runs one script line; false with a message when the line is bad or fails.
  bool run(const std::string& line, std::string* error);
  // Runs a whole script; returns the exit code (0, or 2 for a bad line, naming it).
  int runScript(std::istream& script, std::ostream& err);

 private:
  // Before the host: the scenes refer to the game's state and flow until the runtime
  // that holds them is gone.
  std::unique_ptr<app::Game> game_;
  std::unique_ptr<engine::Headless> host_;
};

// The object as the dump shows it.
nlohmann::json describe(const engine::DisplayObject& obj, const std::string& scene);

}  // namespace scenario
