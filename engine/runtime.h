// SPDX-License-Identifier: Zlib
// The runtime: one clock and everything that runs on it, advanced one frame at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/contacts.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/pictures.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/timers.h"
#include "engine/touch.h"
#include "engine/tweens.h"

namespace engine {

// The frame time of the fixed 30 fps clock.
constexpr double kFrameMs = 1000.0 / 30.0;
// The longest step: after a long gap (a resume, a stalled machine) the clock goes on by
// this much, so the game takes up where it was instead of racing through the gap.
constexpr double kMaxStepMs = 100;

struct RuntimeConfig {
  int canvasW = 800, canvasH = 1200;
  std::string assetDir;
  std::uint32_t seed = 1;
};

class Runtime {
 public:
  explicit Runtime(const RuntimeConfig& config);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  int canvasW() const { return canvasW_; }
  int canvasH() const { return canvasH_; }
  double now() const { return clock_.now(); }
  const Clock& clock() const { return clock_; }
  Timers& timers() { return timers_; }
  Tweens& tweens() { return tweens_; }
  Audio& audio() { return audio_; }
  Contacts& contacts() { return contacts_; }
  Touches& touch() { return touch_; }
  // The mouse, fingers and keys of a window, made into the one touch.
  Input& input() { return input_; }
  Scenes& scenes() { return scenes_; }
  Assets& assets() { return assets_; }
  // The one owner of every picture the scenes draw, from its file to its texture.
  Pictures& pictures() { return pictures_; }
  Random& random() { return random_; }
  // Objects outside any scene, drawn above all scenes.
  Group& topLayer() { return *top_; }
  // Measures a text in this runtime's fonts (the scenes' texts use it).
  const TextMeasure& textMeasure() const { return measure_; }

  // Calls fn on every frame (step 4) until its owner is cleared.
  ListenerId onFrame(std::function<void()> fn, ScopeId owner);
  size_t frameListenerCount() const;
  // Number of frame listeners the owner holds, for leak checks.
  size_t frameListenerCount(ScopeId owner) const;

  // A new lifetime for things to belong to.
  ScopeId newScope() { return nextScope_++; }
  // Ends everything the scope owns: timers, tweens, frame listeners, bodies, sounds and
  // channels, and objects it made outside its scene.
  void clearScope(ScopeId scope);

  // Queues fn to run once in this frame's step, after every handler of the frame (touches,
  // timers, tweens, frame listeners, contacts) and before the frame is drawn, in the order
  // queued. What a queued action queues runs at the same point of the same frame. Queued
  // outside a step (a test calling a handler), it runs in the next step.
  void queue(std::function<void()> fn);
  // The number of queued actions not yet run.
  size_t queuedCount() const { return queued_.size(); }

  // One frame: input, timers, tweens and sprite animation, frame listeners, contacts, then
  // the queued actions. Does nothing while suspended. The clock advances by dtMs, at most
  // kMaxStepMs; by nothing when dtMs is negative or not a number.
  void step(double dtMs = kFrameMs);
  // Everything drawn, bottom first.
  std::vector<const Group*> layers() const;
  // The layers that take touches, topmost first: the layer above the scenes, then the
  // scenes' own.
  std::vector<const Group*> touchLayers() const;

  // The message naming the first picture, font or sound that could not be decoded when
  // the game came to use it; empty while every file has decoded. The game cannot go on
  // without it, as it cannot start without it.
  std::string brokenAsset() const {
    const std::string file = assets_.brokenFile();
    return file.empty() ? audio_.lastError() : file;
  }

  // The app went to the background: the clock stops and audio falls silent.
  void suspend();
  void wake();
  bool suspended() const { return suspended_; }

 private:
  struct Listener {
    ListenerId id;
    ScopeId owner;
    std::function<void()> fn;
    bool dead;
  };

  int canvasW_, canvasH_;
  Clock clock_;
  Timers timers_;
  Tweens tweens_;
  Audio audio_;
  Contacts contacts_;
  Touches touch_;
  Input input_;
  Assets assets_;
  Pictures pictures_;
  Random random_;
  std::shared_ptr<Group> top_;
  TextMeasure measure_;
  std::vector<Listener> listeners_;
  std::vector<std::function<void()>> queued_;
  void runQueued();
  std::uint64_t nextListener_ = 1;
  ScopeId nextScope_ = 1;
  bool suspended_ = false;
  // Declared last: scenes are destroyed first, while everything they own still exists.
  Scenes scenes_;
};

}  // namespace engine
