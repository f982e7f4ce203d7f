// SPDX-License-Identifier: Zlib
#include "engine/input.h"

#include <SDL.h>

#include <algorithm>

#include "engine/page.h"
#include "engine/runtime.h"

namespace engine {

namespace {

// The left stick's push (of 32767) that holds a side, and the one below which it lets go:
// a stick resting a little off centre, or wobbling at the threshold, walks no one.
constexpr int kStickHold = 16000;
constexpr int kStickLetGo = 8000;

#ifndef __EMSCRIPTEN__
// The fingers SDL has down on a device it knows.
bool sdlFingersOnScreen(std::int64_t device, std::vector<std::int64_t>* fingers) {
  // False means that the device is not known and nothing can be told; true with an empty list
  // means that no finger is down.
  bool known = false;
  for (int i = 0, n = SDL_GetNumTouchDevices(); i < n && !known; ++i)
    known = SDL_GetTouchDevice(i) == device;
  if (!known) return false;
  fingers->clear();
  for (int i = 0, n = SDL_GetNumTouchFingers(device); i < n; ++i)
    if (const SDL_Finger* f = SDL_GetTouchFinger(device, i)) fingers->push_back(f->id);
  return true;
}
#endif

}  // namespace

Input::Input(Runtime& rt) : rt_(rt) {
#ifdef __EMSCRIPTEN__
  // SDL in the browser keeps its fingers from the same events that may lose a lift; the
  // page's own list of touches does not.
  pageWatchTouches();
  fingersOnScreen_ = [](std::int64_t, std::vector<std::int64_t>* fingers) {
    return pageFingersOnScreen(fingers);
  };
#else
  fingersOnScreen_ = sdlFingersOnScreen;
#endif
}

// Tells whether the finger holding the touch has gone without its lift being seen. Whatever leaves
// this in doubt gives false: another holder, a device that cannot be asked, or a lift still in the
// queue.
bool Input::fingerLost() const {
  if (holder_ != Holder::Finger || !fingersOnScreen_) return false;
  std::vector<std::int64_t> on;
  if (!fingersOnScreen_(fingerDevice_, &on)) return false;
  if (std::find(on.begin(), on.end(), finger_) != on.end()) return false;
  // The platform's list is of now, and the finger's lift may be waiting behind this event.
  SDL_Event waiting[64];
  // Peeking leaves the lifts in the queue, so handle() still gets them in their turn.
  const int n = SDL_PeepEvents(waiting, 64, SDL_PEEKEVENT, SDL_FINGERUP, SDL_FINGERUP);
  for (int i = 0; i < n; ++i)
    if (waiting[i].tfinger.touchId == fingerDevice_ && waiting[i].tfinger.fingerId == finger_)
      return false;
  return true;
}

Input::~Input() {
  for (const Pad& p : pads_) SDL_GameControllerClose(SDL_GameControllerFromInstanceID(p.id));
}

// Both lists are built aside and swapped in only when every name is known, so a bad table leaves
// the previous bindings whole. Every row must name a real key or button.
bool Input::setTable(const InputTable& table, std::string* error) {
  std::vector<Bound> keys;
  for (const KeyBinding& k : table.keys) {
    const SDL_Keycode code = SDL_GetKeyFromName(k.key);
    if (code == SDLK_UNKNOWN) {
      if (error) *error = std::string("no key is called \"") + k.key + "\"";
      return false;
    }
    keys.push_back({code, k.target});
  }
  std::vector<PadBound> pad;
  for (const PadBinding& b : table.pad) {
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(b.button);
    if (button == SDL_CONTROLLER_BUTTON_INVALID) {
      if (error) *error = std::string("no pad button is called \"") + b.button + "\"";
      return false;
    }
    pad.push_back({button, b.target});
  }
  keys_ = std::move(keys);
  padRows_ = std::move(pad);
  onReturn_ = table.onReturn;
  return true;
}

// Finds the canvas point where a tap would land on the target, and refuses when the tap would not
// reach it. When several objects share the name, the last one visited counts. The point may be
// written even when the answer is false, so callers use it only on true.
bool Input::reach(const TouchTarget& t, double* x, double* y) const {
  if (t.withoutOverlay && rt_.scenes().overlay()) return false;
  ObjectPtr found;
  for (const Group* g : rt_.layers())
    g->forEach([&](DisplayObject& o) {
      if (o.name == t.object) found = o.shared_from_this();
    });
  if (!found) return false;
  found->worldCentre(x, y);
  if (*x < 0 || *y < 0 || *x > rt_.canvasW() || *y > rt_.canvasH()) return false;
  // The first taker not yet removed decides: if it is another object lying at the same point, the
  // target counts as covered.
  for (const ObjectPtr& o : Touches::takersAt(rt_.touchLayers(), *x, *y))
    if (!o->removed()) return o == found;
  return false;
}

// Callers make sure that nothing holds the touch, and afterwards note which key, button or finger
// it belongs to.
void Input::begin(Holder who, double x, double y) {
  holder_ = who;
  x_ = x;
  y_ = y;
  mouseLost_ = false;
  rt_.touch().queue({Phase::Began, x, y});
}

// Ends the touch at the last known point, so a caller that knows a newer one stores it in x_ and
// y_ first. Without a holder it does nothing, which lets background() call it freely.
void Input::end(bool cancelled) {
  if (holder_ == Holder::None) return;
  rt_.touch().queue({cancelled ? Phase::Cancelled : Phase::Ended, x_, y_});
  holder_ = Holder::None;
  heldKey_ = 0;
  heldPad_ = -1;
  heldButton_ = -1;
  mouseLost_ = false;
}

// A report that the button is up while a press is being watched means the release went unseen, so
// the touch is cancelled rather than ended as a tap.
void Input::leftButton(bool down) {
  if (watchingButton() && !down) end(true);
}

// Several events can report the same departure, such as minimized and then hidden; the first one
// acts and the rest find the runtime suspended. The held touch is cancelled before the runtime
// stops.
void Input::background() {
  if (rt_.suspended()) return;
  end(true);
  rt_.suspend();
}

void Input::foreground() {
  if (!rt_.suspended()) return;
  rt_.wake();
  // The first target within reach gets one whole tap and the others none. Both phases are queued
  // at once and holder_ stays None, so real input can begin a touch straight afterwards.
  for (const TouchTarget& t : onReturn_) {
    double x, y;
    if (!reach(t, &x, &y)) continue;
    rt_.touch().queue({Phase::Began, x, y});
    rt_.touch().queue({Phase::Ended, x, y});
    break;
  }
}

void Input::key(const SDL_Event& e) {
  const SDL_Keycode code = e.key.keysym.sym;
  // Releases are handled before the checks for repeats and shortcuts, so letting go of the key
  // while Ctrl is down still ends its touch.
  if (e.type == SDL_KEYUP) {
    if (holder_ == Holder::Key && code == heldKey_) end(false);
    return;
  }
  // A key's repeat is the same press; a shortcut with Ctrl, Alt or the system key is not
  // the game's.
  if (e.key.repeat || (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))) return;
  if (holder_ != Holder::None || rt_.suspended()) return;
  // One key may have several rows: the first whose target can be reached now wins, so the table's
  // order is the priority.
  for (const Bound& b : keys_) {
    double x, y;
    if (b.keycode != code || !reach(b.target, &x, &y)) continue;
    begin(Holder::Key, x, y);
    heldKey_ = code;
    return;
  }
}

void Input::padButton(std::int32_t pad, int button, bool down) {
  if (!down) {
    // Pad and button must both match, so a release on a second pad does not end the first one's
    // touch.
    if (holder_ != Holder::Pad || heldPad_ != pad || heldButton_ != button) return;
    // A pad pulled out lets its buttons go before it is reported gone: that is no press.
    SDL_GameController* gc = SDL_GameControllerFromInstanceID(pad);
    end(!gc || !SDL_GameControllerGetAttached(gc));
    return;
  }
  if (holder_ != Holder::None || rt_.suspended()) return;
  for (const PadBound& b : padRows_) {
    double x, y;
    if (b.button != button || !reach(b.target, &x, &y)) continue;
    begin(Holder::Pad, x, y);
    heldPad_ = pad;
    heldButton_ = button;
    return;
  }
}

// Turns the stick's position into presses of the left and right D-pad buttons, so the table's rows
// for those serve the stick too.
void Input::padStick(std::int32_t pad, int value) {
  const auto it =
      std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == pad; });
  if (it == pads_.end()) return;
  // Between the two thresholds the side stays as it was. From rest, 12000 does nothing; after
  // 17000 has held the right side, 12000 keeps it and 7000 lets go.
  int side = it->stick;
  if (value <= -kStickHold)
    side = -1;
  else if (value >= kStickHold)
    side = 1;
  else if (value > -kStickLetGo && value < kStickLetGo)
    side = 0;
  if (side == it->stick) return;
  const auto dpad = [](int s) {
    return s < 0 ? SDL_CONTROLLER_BUTTON_DPAD_LEFT : SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
  };
  // The old side is released before the new one is pressed, because padButton() ignores a press
  // while a touch is held. A stick thrown from 17000 to -17000 thus lifts right and then presses
  // left.
  if (it->stick != 0) padButton(pad, dpad(it->stick), false);
  it->stick = side;
  if (side != 0) padButton(pad, dpad(side), true);
}

void Input::padAdded(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // A device index shifts as devices come and go; the instance id stays with the pad and is what
  // later events carry.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // A pad reported twice is opened once, to match the single close that each entry of pads_ gets.
  if (std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; })) return;
  if (SDL_GameControllerOpen(deviceIndex)) pads_.push_back({id});
}

void Input::padRemoved(std::int32_t pad) {
  const auto it =
      std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == pad; });
  if (it == pads_.end()) return;
  // Cancelled while the pad is still listed, since no release of its button can be counted on
  // after this.
  if (holder_ == Holder::Pad && heldPad_ == pad) end(true);
  SDL_GameControllerClose(SDL_GameControllerFromInstanceID(pad));
  pads_.erase(it);
}

void Input::handle(const SDL_Event& e, const ToCanvas& toCanvas, int windowW, int windowH) {
  double x, y;
  switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      background();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      foreground();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          background();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          foreground();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The release of a held mouse button may now go elsewhere; a held key's or pad
          // button's will.
          if (holder_ == Holder::Mouse) mouseLost_ = true;
          if (holder_ == Holder::Key || holder_ == Holder::Pad) end(true);
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(e);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device `which` is a device index, for a removed one an instance id.
      padAdded(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      padRemoved(e.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      padButton(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) padStick(e.caxis.which, e.caxis.value);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also makes mouse events out of touches; those are skipped, as the finger events below
      // already carry them.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (rt_.suspended()) break;
      // A press while the mouse still holds a touch: its release was lost on the way.
      if (holder_ == Holder::Mouse) end(true);
      if (holder_ != Holder::None) break;
      toCanvas(e.button.x, e.button.y, &x, &y);
      begin(Holder::Mouse, x, y);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || holder_ != Holder::Mouse) break;
      toCanvas(e.motion.x, e.motion.y, &x, &y);
      // Remembered so that a touch cancelled later, without a position of its own, ends where the
      // pointer last was.
      x_ = x;
      y_ = y;
      rt_.touch().queue({Phase::Moved, x, y});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (holder_ != Holder::Mouse) break;
      // After a lost focus the release's position is not taken: the touch is cancelled at the last
      // point known.
      if (!mouseLost_) {
        toCanvas(e.button.x, e.button.y, &x_, &y_);
      }
      end(mouseLost_);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The reverse case: touches that SDL makes out of the mouse are left to the mouse events.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      // The touch is the finger's that began it; other fingers rest or land unheeded.
      const std::int64_t id = e.tfinger.fingerId;
      const bool holds =
          holder_ == Holder::Finger && id == finger_ && e.tfinger.touchId == fingerDevice_;
      if (e.type == SDL_FINGERDOWN) {
        if (holds || rt_.suspended()) break;
        // A new finger shows up a lost lift: the old touch is cancelled here, so the new finger
        // can take over instead of being ignored for good.
        if (fingerLost()) end(true);
        if (holder_ != Holder::None) break;
        // Finger positions run from 0 to 1 across the window: 0.5 in a window 800 wide is 400, the
        // unit toCanvas also gets for the mouse.
        toCanvas(e.tfinger.x * windowW, e.tfinger.y * windowH, &x, &y);
        begin(Holder::Finger, x, y);
        finger_ = id;
        fingerDevice_ = e.tfinger.touchId;
      } else if (!holds) {
        break;
      } else if (e.type == SDL_FINGERUP) {
        // Written straight into x_ and y_, so that end() finishes the touch where the finger
        // lifted.
        toCanvas(e.tfinger.x * windowW, e.tfinger.y * windowH, &x_, &y_);
        end(false);
      } else {
        toCanvas(e.tfinger.x * windowW, e.tfinger.y * windowH, &x, &y);
        x_ = x;
        y_ = y;
        rt_.touch().queue({Phase::Moved, x, y});
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace engine
