// SPDX-License-Identifier: Zlib
// A test game played with the keyboard or with a game pad: keys pressed and released a
// frame apart, as a player's are, and a virtual pad through SDL's game controller
// interface, whose events reach the game as the window hands them on; and the keys and
// pad buttons that do the same thing, one row a pair.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

namespace desktopinput {

inline SDL_Event keyEvent(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  return e;
}

inline SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// A game whose keys are pressed and released a frame apart.
template <class Base>
struct Keys : Base {
  using Base::Base;
  void keyDown(SDL_Keycode k) {
    this->host().event(keyEvent(SDL_KEYDOWN, k));
    this->frame();
  }
  void keyUp(SDL_Keycode k) {
    this->host().event(keyEvent(SDL_KEYUP, k));
    this->frame();
  }
  void press(SDL_Keycode k) {
    keyDown(k);
    keyUp(k);
  }
  void window(Uint8 what) { this->host().event(windowEvent(what)); }
  std::string current() { return this->rt().scenes().currentName(); }
};

// Asks for a WithPad game whose pad is not plugged in yet.
struct Unplugged {};

// A game with a virtual pad plugged in.
template <class Base>
struct WithPad : Base {
  template <class... Args>
  explicit WithPad(Args&&... args) : WithPad(Unplugged{}, std::forward<Args>(args)...) {
    plug();
  }
  template <class... Args>
  explicit WithPad(Unplugged, Args&&... args) : Base(std::forward<Args>(args)...) {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  ~WithPad() {
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    pump();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  WithPad(const WithPad&) = delete;
  WithPad& operator=(const WithPad&) = delete;

  void plug() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "virtual pad";
    index_ = SDL_JoystickAttachVirtualEx(&d);
    ASSERT_GE(index_, 0) << SDL_GetError();
    pump();
  }
  void unplug() {
    SDL_JoystickDetachVirtual(index_);
    index_ = -1;
    pump();
    this->frame();
  }
  // The pad as the game opened it: null until the game has taken it up.
  SDL_Joystick* joystick() {
    return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index_));
  }
  void set(SDL_GameControllerButton b, bool down) {
    SDL_Joystick* j = joystick();
    ASSERT_NE(j, nullptr) << "the game has not taken the pad up";
    SDL_JoystickSetVirtualButton(j, b, down ? SDL_PRESSED : SDL_RELEASED);
    pump();
    this->frame();
  }
  void hold(SDL_GameControllerButton b) { set(b, true); }
  void letGo(SDL_GameControllerButton b) { set(b, false); }
  void press(SDL_GameControllerButton b) {
    hold(b);
    letGo(b);
  }
  void stick(Sint16 x) {
    SDL_JoystickSetVirtualAxis(joystick(), SDL_CONTROLLER_AXIS_LEFTX, x);
    pump();
    this->frame();
  }
  // Hands every event SDL has made to the game, as the window's loop does.
  void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) this->host().event(e);
  }
  std::string current() { return this->rt().scenes().currentName(); }

  int index_ = -1;
};

// A key and the pad button that does what it does.
struct Twin {
  const char* name;
  SDL_Keycode key;
  SDL_GameControllerButton button;
};

// Holds the hook down; where there is none, taps a screen that takes a tap anywhere.
inline constexpr Twin kHold{"Space/A", SDLK_SPACE, SDL_CONTROLLER_BUTTON_A};
// Presses the first button of the panel shown; on the pad, where a panel is shown.
inline constexpr Twin kEnter{"Return/A", SDLK_RETURN, SDL_CONTROLLER_BUTTON_A};
// Pauses, and closes the pause and about panels.
inline constexpr Twin kBack{"Escape/B", SDLK_ESCAPE, SDL_CONTROLLER_BUTTON_B};
// Pauses.
inline constexpr Twin kPause{"P/Start", SDLK_p, SDL_CONTROLLER_BUTTON_START};
inline constexpr Twin kWalkLeft{"Left/D-pad left", SDLK_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT};
inline constexpr Twin kWalkRight{"Right/D-pad right", SDLK_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};

// Which of a twin's two a player uses.
enum class Device { Keyboard, Pad };

inline std::ostream& operator<<(std::ostream& os, Device d) {
  return os << (d == Device::Keyboard ? "Keyboard" : "Pad");
}

// A game played with one device through the twins: the pad is plugged in, and used, only
// when it is the device.
template <class Base>
struct Player : WithPad<Keys<Base>> {
  using Pad = WithPad<Keys<Base>>;
  template <class... Args>
  explicit Player(Device d, Args&&... args)
      : Pad(Unplugged{}, std::forward<Args>(args)...), device(d) {
    if (device == Device::Pad) this->plug();
  }
  void hold(const Twin& t) {
    if (device == Device::Keyboard)
      this->keyDown(t.key);
    else
      Pad::hold(t.button);
  }
  void letGo(const Twin& t) {
    if (device == Device::Keyboard)
      this->keyUp(t.key);
    else
      Pad::letGo(t.button);
  }
  void press(const Twin& t) {
    hold(t);
    letGo(t);
  }

  const Device device;
};

}  // namespace desktopinput
