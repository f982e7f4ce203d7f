// SPDX-License-Identifier: Zlib
// The base of every scene of the game: the shared state, the flow it reports to, and the
// few things that screens, panels and levels all make (pictures, texts, buttons, the shade
// of an Overlay, sounds that know their channel).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/runtime.h"
#include "engine/scene.h"
#include "kit/game_state.h"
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
      : Scene(runtime), state(context.state), flow_(context.flow) {}

 protected:
  // The state shared between scenes.
  GameState& state;

  // Tells the flow what happened, under this scene's name; the flow takes the road once
  // the frame's handlers have run.
  void report(Outcome what) { flow_.report(name(), what); }

  // The centre of the canvas.
  double cx() const { return rt.canvasW() / 2.0; }
  double cy() const { return rt.canvasH() / 2.0; }

  // An image of the scene centred at (x, y), not yet in the drawing order.
  std::shared_ptr<engine::Image> image(const std::string& name, const std::string& file, double w,
                                       double h, double x, double y,
                                       engine::Color tint = kUntinted);
  // A filled rectangle of the scene centred at (x, y), not yet in the drawing order.
  std::shared_ptr<engine::Rect> rect(const std::string& name, double w, double h, double x,
                                     double y, engine::Color fill);
  // A single line of text centred at (x, y), not yet in the drawing order.
  std::shared_ptr<engine::Text> text(const std::string& name, const std::string& line, double size,
                                     double x, double y, engine::Color fill,
                                     const char* font = kFont);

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

  // A sound of the scene and the channel it plays on.
  struct Track {
    engine::SoundId sound;
    engine::ChannelId channel;
  };
  // Loads a short sound (a clip, a voice) or a stream (music, narration) into the track.
  void loadTrack(Track& t, const std::string& file, bool stream);
  // Plays the track on a free channel (loops 0 once, -1 for ever).
  void playTrack(Track& t, int loops);
  // True while the track's channel still holds its sound (playing or paused).
  bool trackOn(const Track& t) const;
  // Pauses the track's channel if it still holds the track: a channel freed when the
  // sound ended may by then hold another scene's sound.
  void pauseTrack(const Track& t);
  // Stops the track's channel and releases its sound (if still held).
  void dropTrack(Track& t);

 private:
  Flow& flow_;
};

}  // namespace kit
