// SPDX-License-Identifier: Zlib
// The one touch the game follows, made from whatever the player has: a mouse, fingers or
// keys. Keys act through the same touch handlers as a finger would, on objects the game
// names in a table; the app's trips to the background end the touch and stop the clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

union SDL_Event;

namespace engine {

class Runtime;

// A touch made for the player at the centre of the topmost drawn object of a name. It is
// made only when that object is the first that a finger there would reach, and its
// centre lies on the canvas: where a finger could not press the object, nothing happens.
struct TouchTarget {
  const char* object;
  // Only while no Overlay is shown.
  bool withoutOverlay = false;
};

// One row of the key table: while the key is held, a touch on the target is held.
struct KeyBinding {
  // The key as SDL names it: "Space", "Left", "Return", "Escape", "P".
  const char* key;
  TouchTarget target;
};

// What the keys and the return from the background touch. Rows of one key are tried in
// their order, and the first target that can be pressed takes the touch.
struct InputTable {
  std::vector<KeyBinding> keys;
  // Tapped (pressed and released) when the app comes back from the background; the
  // first that can be pressed.
  std::vector<TouchTarget> onReturn;
};

class Input {
 public:
  // Who holds the touch in progress.
  enum class Holder { None, Mouse, Finger, Key };

  explicit Input(Runtime& rt) : rt_(rt) {}
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Replaces the table. False, naming the first key that SDL does not know, and the table
  // is left as it was.
  bool setTable(const InputTable& table, std::string* error);

  // Window coordinates to canvas units.
  using ToCanvas = std::function<void(double wx, double wy, double* cx, double* cy)>;
  // Takes one event of the window: mouse buttons and motion, fingers, keys, the app's
  // trips to the background and the window's minimising, hiding, focus and return. A
  // finger makes one touch, the mouse one touch, a key one touch, never two at once; the
  // mouse events SDL makes from fingers and the finger events it makes from the mouse are
  // ignored, and so is a key's repeat. windowW and windowH are the window's size in
  // window coordinates (finger positions come as fractions of it).
  void handle(const SDL_Event& e, const ToCanvas& toCanvas, int windowW, int windowH);

  // True while the mouse holds a touch that the window lost the mouse during (its focus
  // went, or it was hidden): the window then cannot see the button's release, so it
  // tells the button's state with leftButton() once a frame.
  bool watchingButton() const { return holder_ == Holder::Mouse && mouseLost_; }
  // The left button's state seen from outside the window: once released, the touch
  // ends as a cancel.
  void leftButton(bool down);

  // The app goes to the background: the touch in progress ends as a cancel and the clock
  // and audio stop. Nothing happens when it is there already.
  void background();
  // The app is back: the clock and audio go on where they stopped, and the first target
  // of the return that can be pressed is tapped. Nothing happens when it was not away.
  void foreground();

  Holder holder() const { return holder_; }

 private:
  struct Bound {
    std::int32_t keycode;
    TouchTarget target;
  };
  // The point at the target's centre when it can be pressed there.
  bool reach(const TouchTarget& t, double* x, double* y) const;
  void begin(Holder who, double x, double y);
  void end(bool cancelled);
  void key(const SDL_Event& e);

  Runtime& rt_;
  std::vector<Bound> keys_;
  std::vector<TouchTarget> onReturn_;
  Holder holder_ = Holder::None;
  double x_ = 0, y_ = 0;  // where the touch in progress is
  std::int32_t heldKey_ = 0;
  bool mouseLost_ = false;
  // The fingers down, first one first.
  std::vector<std::int64_t> fingers_;
};

}  // namespace engine
