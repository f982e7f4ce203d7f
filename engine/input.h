// SPDX-License-Identifier: Zlib
// The one touch the game follows, made from whatever the player has: a mouse, fingers,
// keys or a game pad. Keys and the pad's buttons act through the same touch handlers as a
// finger would, on objects the game names in a table; the app's trips to the background
// end the touch and stop the clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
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

// One row of the pad table: while the button is held, a touch on the target is held.
struct PadBinding {
  // The button as SDL's game controller names it: "a", "b", "start", "dpleft", "dpright".
  // The left stick pushed well to a side is "dpleft" or "dpright" held.
  const char* button;
  TouchTarget target;
};

// What the keys, the pad's buttons and the return from the background touch. Rows of one
// key or button are tried in their order, and the first target that can be pressed takes
// the touch.
struct InputTable {
  std::vector<KeyBinding> keys;
  std::vector<PadBinding> pad = {};
  // Tapped (pressed and released) when the app comes back from the background; the
  // first that can be pressed.
  std::vector<TouchTarget> onReturn;
};

class Input {
 public:
  // Who holds the touch in progress.
  enum class Holder { None, Mouse, Finger, Key, Pad };

  explicit Input(Runtime& rt);
  // Lets go of every pad it took up.
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Replaces the table. False, naming the first key or button that SDL does not know, and
  // the table is left as it was.
  bool setTable(const InputTable& table, std::string* error);

  // Which fingers the platform says rest on a touch device's screen now, by id: false when
  // it cannot tell (a device it does not know). The fingers of a touch whose lift never
  // arrived are told apart by it.
  using FingersOnScreen =
      std::function<bool(std::int64_t device, std::vector<std::int64_t>* fingers)>;
  // Replaces where the fingers on the screen are asked of: SDL's own list on the desktop,
  // the page's touch events in the browser.
  void setFingersOnScreen(FingersOnScreen fingers) { fingersOnScreen_ = std::move(fingers); }

  // Window coordinates to canvas units.
  using ToCanvas = std::function<void(double wx, double wy, double* cx, double* cy)>;
  // Takes one event of the window: mouse buttons and motion, fingers, keys, game pads
  // (plugged in, pulled out, buttons and the left stick), the app's trips to the
  // background and the window's minimising, hiding, focus and return. A finger makes one
  // touch, the mouse one touch, a key or a pad's button one touch, never two at once. A
  // finger's touch is that finger's alone: it ends when that finger lifts, whatever other
  // fingers rest; a finger that lands while a touch is held is ignored to its own end; a
  // touch whose finger the platform no longer has on the screen, its lift lost on the way,
  // ends as a cancel when the next finger lands, which then begins its own. The
  // mouse events SDL makes from fingers and the finger events it makes from the mouse are
  // ignored, and so is a key's repeat. A pad plugged in is taken up (SDL's game controller
  // subsystem must be on for its events to come); one pulled out lets go of the touch it
  // held, as a cancel. windowW and windowH are the window's size in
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
  // A pad's button (SDL's number, or the stick's side as the D-pad's) went down or up.
  void padButton(std::int32_t pad, int button, bool down);
  void padStick(std::int32_t pad, int value);
  void padAdded(int deviceIndex);
  void padRemoved(std::int32_t pad);

  Runtime& rt_;
  std::vector<Bound> keys_;
  std::vector<TouchTarget> onReturn_;
  Holder holder_ = Holder::None;
  double x_ = 0, y_ = 0;  // where the touch in progress is
  std::int32_t heldKey_ = 0;
  struct PadBound {
    int button;
    TouchTarget target;
  };
  std::vector<PadBound> padRows_;
  // The pads taken up, by SDL's instance id, and where each one's left stick points (-1
  // left, 0 between, 1 right).
  struct Pad {
    std::int32_t id;
    int stick = 0;
  };
  std::vector<Pad> pads_;
  std::int32_t heldPad_ = -1;
  int heldButton_ = -1;
  bool mouseLost_ = false;
  // The finger that holds the touch, and its device.
  std::int64_t finger_ = 0;
  std::int64_t fingerDevice_ = 0;
  FingersOnScreen fingersOnScreen_;
  // True when the finger that holds the touch has gone from the screen with no lift on the
  // way.
  bool fingerLost() const;
};

}  // namespace engine
