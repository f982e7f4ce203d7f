// Plain stand-ins for the screens around the levels: each shows its name and moves on by
// the same timers and touches, with the same sounds, as the screen it stands for.
#pragma once

#include <memory>
#include <string>

#include "app/game_state.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace screens {

// The font of the screens' texts.
constexpr const char* kFont = "GhoulFriAOE.ttf";

// Base of the stand-in screens.
class StandIn : public engine::Scene {
 public:
  StandIn(engine::Runtime& rt, app::GameState& state) : Scene(rt), state(state) {}

 protected:
  // The shared state (the screens set replay and replayBg when their modules load).
  app::GameState& state;

  // The centre of the canvas.
  double cx() const { return rt.canvasW() / 2.0; }
  double cy() const { return rt.canvasH() / 2.0; }

  // A 2000 × 3000 rectangle centred on the canvas in the fill given, named "background",
  // with the scene's name above it as the text "title". Neither takes a touch.
  std::shared_ptr<engine::Rect> addBackdrop(engine::Color fill,
                                            engine::Color titleFill = {0.9, 0.9, 0.9});

  // A sound of the screen and the channel it plays on (-1 while it plays on none).
  struct Track {
    std::string file;
    engine::SoundId sound = 0;
    int channel = -1;
  };
  // Loads a short sound (clip, narration) or a stream (music) into the track.
  void loadTrack(Track& t, const std::string& file, bool stream);
  // Plays the track on a free channel (loops 0 once, -1 for ever).
  void playTrack(Track& t, int loops);
  // Pauses the track's channel, if the track still plays there.
  void pauseTrack(const Track& t);
  // Stops the track's channel and releases its sound (if still held).
  void dropTrack(Track& t);
  // Removes this scene, then goes to `next`: each visit starts the screen from its
  // beginning. Call it last in a handler or timer of this scene.
  void leaveFor(const std::string& next);
};

// Each registers one stand-in under its scene name (or, for the pages, names).
void addSplash(engine::Scenes& scenes, app::GameState& state);
void addMenu(engine::Scenes& scenes, app::GameState& state);
void addAbout(engine::Scenes& scenes, app::GameState& state);
void addIntro(engine::Scenes& scenes, app::GameState& state);
void addChart(engine::Scenes& scenes, app::GameState& state);
// "how", the page of the endless level.
void addHow(engine::Scenes& scenes, app::GameState& state);
// "how1" to "how5".
void addTutorialPages(engine::Scenes& scenes, app::GameState& state);
void addEpilogue(engine::Scenes& scenes, app::GameState& state);
void addCredits(engine::Scenes& scenes, app::GameState& state);

}  // namespace screens
