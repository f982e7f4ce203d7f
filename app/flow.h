// SPDX-License-Identifier: Zlib
// The game's roads between scenes in one place: what each scene's outcome leads to, where
// Restart and Next lead by level, and the all-levels removal. Scenes report what happened
// (kit::Outcome); only this file makes the four requests of the scene manager.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/runtime.h"
#include "engine/scene.h"
#include "kit/game_state.h"
#include "kit/outcome.h"
#include "kit/story.h"

namespace app {

// A road out of a level: the level scene to remove, then the scene to go to.
struct Road {
  const char* remove;
  const char* to;
};

// Restart on the pause and death panels: level n's scene, then its own tutorial page.
// Empty for a level that is not a row of the story (or none played yet).
std::optional<Road> restartRoad(std::optional<int> level, kit::Story story = kit::kStory);
// Next on the success panel: level n's scene, then the page of level n + 1. Only a level
// whose win leads to the next page has one; empty otherwise (level 0 has no target, the
// last level ends with Continue).
std::optional<Road> nextRoad(std::optional<int> level, kit::Story story = kit::kStory);

// The all-levels removal: removes every level scene of the story in order. At most one of
// them is loaded, so this removes the level that was played.
void removeAllLevels(engine::Scenes& scenes, kit::Story story = kit::kStory);

// The flow of the game: takes each reported outcome down its road.
class Flow : public kit::Flow {
 public:
  // Reads `state.level` for Restart, Next and a level's win; the level roads are those of
  // `story`, which outlives the flow. Each scene the runtime shows from now on has the
  // assets expect the scene it leads to (ahead()), so the flow outlives the runtime's
  // showing scenes, as the game's does the runtime.
  Flow(engine::Runtime& rt, const kit::GameState& state, kit::Story story = kit::kStory);
  ~Flow() override;
  Flow(const Flow&) = delete;
  Flow& operator=(const Flow&) = delete;
  // Queues the road from `scene` on `what` on the runtime: its requests are made in order
  // after the frame's handlers and before it is drawn. Out of one showing of a scene only
  // the first road of a frame is taken: what it reports after that in the same frame is
  // dropped, and so is whatever it reports once it is no longer shown (destroyed by an
  // earlier road, left behind, or an Overlay fading out).
  void report(const std::string& scene, kit::Outcome what) override;
  // True when a report from `scene` now would be taken: the scene is the current one or
  // the Overlay shown (not fading out), and no road out of this showing of it was
  // reported in this frame.
  bool takes(const std::string& scene) const override;
  // Makes the requests of the road from `scene` on `what` now. An outcome with no road
  // from that scene is a fault of the game: it asserts, and does nothing in a release
  // build.
  void follow(const std::string& scene, kit::Outcome what);
  // The scene that `scene` leads to when it runs its course or the player goes on (the
  // menu's Play, a level's win, a panel's Next), or null: the flow has its pictures decoded
  // while `scene` plays.
  const char* ahead(const std::string& scene) const;
  // Has each road wait while a scene it leads to still has files on their way (the browser's
  // page brings them in parts): arrived(scene) is asked as the road comes to be taken and
  // again at every frame, and the road is taken at the first frame that finds its scene's
  // files in. The scene that reported goes on meanwhile; a road from a showing no longer
  // shown is dropped, and an outcome reported again while its road waits is one road.
  // Without a call no road waits.
  void waitForFiles(std::function<bool(const std::string&)> arrived);
  // The roads waiting for files, oldest first: how many.
  size_t waiting() const { return waiting_.size(); }

 private:
  // One road: who reports, on what, and its requests in order.
  struct Row;
  // A road reported: from which showing of which scene, on what.
  using Road = std::tuple<std::string, kit::Outcome, engine::ScopeId>;
  // The scene the road from `scene` on `what` goes to or shows: null for a road that goes
  // to none (back to the scene below), none for no road.
  std::optional<const char*> leadsTo(const std::string& scene, kit::Outcome what) const;
  // Takes the road if its showing is still shown, now or, while the files of the scene it
  // leads to are on their way, once they are in.
  void carryOut(const Road& road);
  engine::Runtime& rt_;
  kit::Story story_;
  std::vector<Row> rows_;
  const kit::GameState& state_;
  // The showings (scene scopes) that reported a road in frame takenFrame_.
  std::uint64_t takenFrame_ = 0;
  std::vector<engine::ScopeId> taken_;
  std::function<bool(const std::string&)> arrived_;
  std::vector<Road> waiting_;
};

}  // namespace app
