// SPDX-License-Identifier: Zlib
// The rules a running game keeps whatever the player does, checked after every frame: one
// Overlay at most, a score that never falls within an attempt, hearts, hooks and rain
// within their bounds, no scene made but the one shown and its Overlay, nothing left
// behind by a scene once it is gone, and the same
// counts of live things whenever the game comes back to the same scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "engine/runtime.h"
#include "kit/game_state.h"

namespace monkey {

// The most rain drops that may fall at once (a drop a frame, each falling at most about
// four seconds, with room to spare).
inline constexpr std::size_t kMaxRainDrops = 130;
// The hooks of the hook-limited level.
inline constexpr int kMaxHooks = 20;

// The level's number of a level scene's name, or -1.
int levelNumber(const std::string& scene);

// The live things of a runtime, counted.
struct Census {
  std::size_t timers = 0, tweens = 0, listeners = 0, bodies = 0, sounds = 0, channels = 0;
  // Objects drawn (the scenes shown and the layer above them) and those with a touch handler.
  std::size_t objects = 0, handlers = 0;

  bool operator==(const Census& o) const;
  bool operator!=(const Census& o) const { return !(*this == o); }
  // "timers 12, tweens 3, ..." for a message.
  std::string describe() const;
};

// Counts what lives in the runtime now.
Census census(engine::Runtime& rt);

// Watches one game: call check() after every frame.
class Watch {
 public:
  // The game's runtime and the state its scenes share; both outlive the watch.
  Watch(engine::Runtime& rt, const kit::GameState& state);

  // Checks every rule after a frame; returns the first one broken, described, or empty.
  std::string check();
  // The game has just been taken to `scene` afresh, every other scene removed and no
  // frame run since: the counts of live things must be those of the first such arrival
  // there (with the shared state's flags as they were then). Returns the difference, or
  // empty.
  std::string arrived(const std::string& scene);

  // The scenes and Overlays seen so far, each with the number of frames it was shown.
  const std::map<std::string, std::uint64_t>& framesShown() const { return shown_; }
  // How many times each scene was entered afresh (created), by whatever road.
  const std::map<std::string, std::uint64_t>& entries() const { return entries_; }
  // The attempts at a level that were lost or won (the death or a success panel opened).
  std::uint64_t deaths() const { return deaths_; }
  std::uint64_t wins() const { return wins_; }
  // The most rain drops seen at once.
  std::size_t mostRain() const { return mostRain_; }

 private:
  // A lifetime of a scene (its module's or its created scene's), seen alive.
  struct Life {
    std::string scene;
    // The module's own lifetime, or that of one creation of the scene.
    bool module;
    // The lifetime of the module it belongs to (itself, for a module).
    engine::ScopeId moduleScope;
    // The objects it made that were seen drawn, and their addresses.
    std::vector<std::weak_ptr<engine::DisplayObject>> objects = {};
    std::unordered_set<const engine::DisplayObject*> seen = {};
    // Notes an object drawn now.
    void note(engine::DisplayObject& o);
    // Forgets the objects that are gone.
    void forget();
  };
  // What one walk through the drawn objects saw.
  struct Sight {
    std::size_t shades = 0, rain = 0, hearts = 0;
    // The texts of the hooks left and of the score.
    std::optional<std::string> hooks, scoreLabel;
  };
  std::string checkLives();
  std::string checkEnded(engine::ScopeId scope, Life& life);
  std::string checkObjects(Sight* sight);
  std::string checkAttempt(const Sight& sight);

  engine::Runtime& rt_;
  const kit::GameState& state_;
  std::uint64_t frame_ = 0;
  std::map<engine::ScopeId, Life> lives_;
  // The scene scope of each scene of sceneNames() created at the last frame (or none), and
  // the lifetimes alive now.
  std::vector<engine::ScopeId> created_;
  std::vector<engine::ScopeId> alive_;
  // The attempt under way: the level scene's scope, the score, hearts and hooks left.
  engine::ScopeId attempt_ = engine::kNoScope;
  int score_ = 0;
  std::size_t hearts_ = 0;
  std::optional<int> hooks_;
  std::string overlay_;
  // The census at the first arrival at each scene, by the scene and the shared flags.
  std::map<std::tuple<std::string, std::optional<int>, bool, bool>, Census> arrivals_;
  std::map<std::string, std::uint64_t> shown_, entries_;
  std::uint64_t deaths_ = 0, wins_ = 0;
  std::size_t mostRain_ = 0;
};

}  // namespace monkey
