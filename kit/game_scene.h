// SPDX-License-Identifier: Zlib
// The base of every scene of the game: the shared state, the flow it reports to, the
// scene's maker (kit/maker.h), and what screens, panels and levels all make of it
// (buttons, the shade of an Overlay).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/runtime.h"
#include "engine/scene.h"
#include "kit/game_state.h"
#include "kit/maker.h"
#include "kit/outcome.h"
#include "kit/style.h"

namespace kit {

// What every scene module is given when it is registered.
struct Context {
  GameState& state;
  Flow& flow;
};

// How a button looks at rest and while it is pressed.
struct ButtonLook {
  engine::Color rest = kUntinted;
  engine::Color pressed = kPressTint;
};

class GameScene : public engine::Scene {
 public:
  GameScene(engine::Runtime& runtime, Context context)
      : Scene(runtime), state(context.state), maker(runtime, *this), flow_(context.flow) {}

 protected:
  // The state shared between scenes.
  GameState& state;
  // The scene's maker: everything made through it belongs to this scene. The scene hands
  // it to its parts, which make through it directly.
  Maker maker;

  // Tells the flow what happened, under this scene's name; the flow takes the road once
  // the frame's handlers have run.
  void report(Outcome what) { flow_.report(name(), what); }

  // Makes `button` a button. Touch began: it takes the touch focus and the pressed tint.
  // Touch ended, wherever the finger is lifted: it runs `steps` (which report), then
  // gives the focus back; when the flow takes no road from the scene any more (it has
  // left the scene, or taken one from it in this frame), it only takes its resting tint
  // again. Touch cancelled: it takes its resting tint again and gives the
  // focus back; nothing else happens. A touch that began before this scene was created
  // (a finger held down while an Overlay opened) does nothing to its end. Every phase
  // is reported handled.
  void makeButton(const engine::ObjectPtr& button, std::function<void()> steps,
                  ButtonLook look = {});

  // The OverlayShade, added at the top of the drawing order (an Overlay adds it first): a
  // rectangle centred on the canvas that covers all of it whatever its shape (at least
  // 2000 × 3000), in the fill and alpha given. It reports every phase of every touch as
  // handled, so nothing reaches the scene below; `onEnded` (if any) runs when a touch that
  // began while the Overlay was up ends on it, or on an object above it without a handler.
  std::shared_ptr<engine::Rect> addShade(engine::Color fill, double alpha,
                                         std::function<void()> onEnded = {});

  // A sound of the scene and the channel it plays on (kit/maker.h).
  using Track = Maker::Track;

 private:
  Flow& flow_;
};

}  // namespace kit
