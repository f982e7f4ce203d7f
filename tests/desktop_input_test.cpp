// SPDX-License-Identifier: Zlib
// The desktop's input as the window hands it over: keys that press the game's objects as a
// finger would, the one touch shared by the mouse, the fingers and the keys, the twins SDL
// makes of them, a mouse release the window never saw, and the trips to the background.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness.h"
#include "tests/level_fixture.h"

namespace {

using engine::Phase;

SDL_Event keyEvent(Uint32 type, SDL_Keycode key, bool repeat = false, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event mouseEvent(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// A finger at a fraction of the 800 × 1200 screen.
SDL_Event fingerEvent(Uint32 type, SDL_FingerID id, double x, double y, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = static_cast<float>(x / 800);
  e.tfinger.y = static_cast<float>(y / 1200);
  return e;
}

SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event appEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// One touch phase as a handler saw it.
struct Seen {
  std::string object;
  Phase phase;
  double x, y;
  bool operator==(const Seen& o) const {
    return object == o.object && phase == o.phase && x == o.x && y == o.y;
  }
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
  static const char* const kPhases[] = {"began", "moved", "ended", "cancelled"};
  return os << s.object << " " << kPhases[static_cast<int>(s.phase)] << " at " << s.x << "," << s.y;
}

// A scene of three squares that record the phases they get, each taking the focus at
// "began" as a button does, with a key table of its own.
struct Squares : harness::Game {
  std::vector<Seen> seen;
  engine::DisplayObject* square[3] = {};

  Squares() {
    rt().scenes().add("squares", [this](engine::Runtime& r) {
      auto p = std::make_unique<harness::Probe>(r);
      p->onCreate = [this](harness::Probe& s) {
        const char* names[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) {
          auto o = s.make<engine::Rect>(100, 100);
          o->name = names[i];
          o->x = 200 + 200 * i;
          o->y = 300;
          engine::DisplayObject* raw = o.get();
          o->onTouch = [this, raw, &s](const engine::TouchEvent& e) {
            seen.push_back({raw->name, e.phase, e.x, e.y});
            if (e.phase == Phase::Began) s.runtime().touch().setFocus(raw->shared_from_this());
            if (e.phase == Phase::Ended || e.phase == Phase::Cancelled)
              s.runtime().touch().releaseFocus();
            return true;
          };
          square[i] = raw;
          s.add(o);
        }
      };
      return p;
    });
    start("squares");
    std::string error;
    const bool ok =
        rt().input().setTable({.keys = {{.key = "Space", .target = {.object = "A"}},
                                        {.key = "Return", .target = {.object = "missing"}},
                                        {.key = "Return", .target = {.object = "C"}},
                                        {.key = "Return", .target = {.object = "B"}},
                                        {.key = "Tab", .target = {.object = "B"}}},
                               .onReturn = {{.object = "missing"}, {.object = "B"}}},
                              &error);
    EXPECT_TRUE(ok) << error;
  }
  void send(const SDL_Event& e) { host().event(e); }
  // Hands the events over and runs the frame that delivers their touches.
  void sendAll(const std::vector<SDL_Event>& events) {
    for (const SDL_Event& e : events) send(e);
    frame();
  }
};

TEST(DesktopInput, AKeyHoldsATouchAtTheCentreOfItsObjectUntilItIsReleased) {
  Squares g;
  g.sendAll({keyEvent(SDL_KEYDOWN, SDLK_SPACE)});
  // Its repeats, and another key pressed meanwhile, start no touch of their own.
  g.sendAll({keyEvent(SDL_KEYDOWN, SDLK_SPACE, true), keyEvent(SDL_KEYDOWN, SDLK_TAB),
             keyEvent(SDL_KEYUP, SDLK_TAB), keyEvent(SDL_KEYDOWN, SDLK_SPACE, true)});
  EXPECT_EQ(g.seen, (std::vector<Seen>{{"A", Phase::Began, 200, 300}}));
  g.sendAll({keyEvent(SDL_KEYUP, SDLK_SPACE)});
  EXPECT_EQ(g.seen,
            (std::vector<Seen>{{"A", Phase::Began, 200, 300}, {"A", Phase::Ended, 200, 300}}));
  // The key's touch goes where a finger's would: to the object on top at that point.
  g.square[1]->x = 200;
  g.seen.clear();
  g.sendAll({keyEvent(SDL_KEYDOWN, SDLK_TAB), keyEvent(SDL_KEYUP, SDLK_TAB)});
  EXPECT_EQ(g.seen,
            (std::vector<Seen>{{"B", Phase::Began, 200, 300}, {"B", Phase::Ended, 200, 300}}));
  // A key held with Ctrl, Alt or the system key is a shortcut, not the game's.
  g.seen.clear();
  for (Uint16 mod : {KMOD_LCTRL, KMOD_RALT, KMOD_LGUI})
    g.sendAll({keyEvent(SDL_KEYDOWN, SDLK_SPACE, false, mod), keyEvent(SDL_KEYUP, SDLK_SPACE)});
  EXPECT_TRUE(g.seen.empty());
}

// Rows of one key are tried in order; a row whose object cannot be pressed by a finger
// at its centre passes on to the next, and with none left the key does nothing.
TEST(DesktopInput, AKeyPressesTheFirstOfItsObjectsThatAFingerCouldPress) {
  struct Case {
    const char* name;
    void (*change)(Squares&);
    const char* pressed;  // null: nothing
  };
  const Case cases[] = {
      {"all shown: the first that exists", [](Squares&) {}, "C"},
      {"C hidden", [](Squares& g) { g.square[2]->alpha = 0; }, "B"},
      {"C off the canvas", [](Squares& g) { g.square[2]->x = 860; }, "B"},
      {"C under A, which takes the touch there",
       [](Squares& g) {
         g.square[2]->x = 200;
         g.square[0]->toFront();
       },
       "B"},
      {"C and B hidden",
       [](Squares& g) {
         g.square[2]->alpha = 0;
         g.square[1]->alpha = 0;
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Squares g;
    c.change(g);
    g.sendAll({keyEvent(SDL_KEYDOWN, SDLK_RETURN), keyEvent(SDL_KEYUP, SDLK_RETURN)});
    if (!c.pressed) {
      EXPECT_TRUE(g.seen.empty());
      continue;
    }
    ASSERT_EQ(g.seen.size(), 2u);
    EXPECT_EQ(g.seen[0].object, c.pressed);
    EXPECT_EQ(g.seen[0].phase, Phase::Began);
    EXPECT_EQ(g.seen[1].phase, Phase::Ended);
  }
}

TEST(DesktopInput, AKeyNameSdlDoesNotKnowIsRefusedAndTheTableKept) {
  Squares g;
  std::string error;
  EXPECT_FALSE(g.rt().input().setTable(
      {.keys = {{.key = "Spcae", .target = {"B"}}}, .onReturn = {}}, &error));
  EXPECT_EQ(error, "no key is called \"Spcae\"");
  g.sendAll({keyEvent(SDL_KEYDOWN, SDLK_SPACE)});
  ASSERT_EQ(g.seen.size(), 1u);
  EXPECT_EQ(g.seen[0].object, "A");
}

// One touch at a time, whoever makes it; SDL's mouse made from a finger and its finger
// made from the mouse are not touches of their own.
TEST(DesktopInput, MouseFingersAndKeysNeverMakeTwoTouchesAtOnce) {
  Squares g;
  g.sendAll({mouseEvent(SDL_MOUSEBUTTONDOWN, 400, 310),
             fingerEvent(SDL_FINGERDOWN, 7, 600, 300),  // a finger joins: nothing
             keyEvent(SDL_KEYDOWN, SDLK_SPACE),         // a key joins: nothing
             mouseEvent(SDL_MOUSEMOTION, 420, 320), fingerEvent(SDL_FINGERUP, 7, 600, 300),
             keyEvent(SDL_KEYUP, SDLK_SPACE), mouseEvent(SDL_MOUSEBUTTONUP, 430, 330)});
  EXPECT_EQ(g.seen, (std::vector<Seen>{{"B", Phase::Began, 400, 310},
                                       {"B", Phase::Moved, 420, 320},
                                       {"B", Phase::Ended, 430, 330}}));
  g.seen.clear();
  // A finger's touch: the mouse and a second finger join it unheeded.
  g.sendAll({fingerEvent(SDL_FINGERDOWN, 1, 600, 300),
             mouseEvent(SDL_MOUSEBUTTONDOWN, 200, 300),  // the mouse joins: nothing
             fingerEvent(SDL_FINGERDOWN, 2, 200, 300),
             fingerEvent(SDL_FINGERMOTION, 2, 250, 300),  // not the finger that began it
             fingerEvent(SDL_FINGERMOTION, 1, 625, 300), mouseEvent(SDL_MOUSEBUTTONUP, 200, 300),
             fingerEvent(SDL_FINGERUP, 1, 625, 300), fingerEvent(SDL_FINGERUP, 2, 250, 300)});
  EXPECT_EQ(g.seen, (std::vector<Seen>{{"C", Phase::Began, 600, 300},
                                       {"C", Phase::Moved, 625, 300},
                                       {"C", Phase::Ended, 625, 300}}));
  g.seen.clear();
  // A key's touch: the mouse and fingers wait for its end.
  g.sendAll({keyEvent(SDL_KEYDOWN, SDLK_SPACE), mouseEvent(SDL_MOUSEBUTTONDOWN, 400, 300),
             mouseEvent(SDL_MOUSEBUTTONUP, 400, 300), fingerEvent(SDL_FINGERDOWN, 3, 600, 300),
             fingerEvent(SDL_FINGERUP, 3, 600, 300), keyEvent(SDL_KEYUP, SDLK_SPACE)});
  EXPECT_EQ(g.seen,
            (std::vector<Seen>{{"A", Phase::Began, 200, 300}, {"A", Phase::Ended, 200, 300}}));
  g.seen.clear();
  // The twins.
  g.sendAll({mouseEvent(SDL_MOUSEBUTTONDOWN, 400, 300, SDL_TOUCH_MOUSEID),
             mouseEvent(SDL_MOUSEBUTTONUP, 400, 300, SDL_TOUCH_MOUSEID),
             fingerEvent(SDL_FINGERDOWN, 4, 600, 300, SDL_MOUSE_TOUCHID),
             fingerEvent(SDL_FINGERUP, 4, 600, 300, SDL_MOUSE_TOUCHID)});
  EXPECT_TRUE(g.seen.empty());
}

// A finger's touch is that finger's: it ends when that finger lifts, whichever other
// fingers rest on the screen or land meanwhile, and those are ignored to their own lift.
TEST(DesktopInput, AFingersTouchEndsWhenThatFingerLiftsWhateverOthersRest) {
  struct Case {
    const char* name;
    std::vector<std::vector<SDL_Event>> frames;
    std::vector<Seen> seen;
  };
  const Case cases[] = {
      {"the touch's finger lifts first",
       {{fingerEvent(SDL_FINGERDOWN, 1, 600, 300), fingerEvent(SDL_FINGERDOWN, 2, 200, 300)},
        {fingerEvent(SDL_FINGERMOTION, 1, 625, 300), fingerEvent(SDL_FINGERUP, 1, 625, 300)},
        {fingerEvent(SDL_FINGERMOTION, 2, 400, 300), fingerEvent(SDL_FINGERUP, 2, 400, 300)}},
       {{"C", Phase::Began, 600, 300},
        {"C", Phase::Moved, 625, 300},
        {"C", Phase::Ended, 625, 300}}},
      {"the other finger lifts first",
       {{fingerEvent(SDL_FINGERDOWN, 1, 600, 300)},
        {fingerEvent(SDL_FINGERDOWN, 2, 200, 300)},
        {fingerEvent(SDL_FINGERUP, 2, 200, 300), fingerEvent(SDL_FINGERMOTION, 1, 610, 300)},
        {fingerEvent(SDL_FINGERUP, 1, 610, 300)}},
       {{"C", Phase::Began, 600, 300},
        {"C", Phase::Moved, 610, 300},
        {"C", Phase::Ended, 610, 300}}},
      {"a palm of three lands on a held touch and rests after it; the next finger begins one",
       {{fingerEvent(SDL_FINGERDOWN, 1, 600, 300)},
        {fingerEvent(SDL_FINGERDOWN, 2, 200, 300), fingerEvent(SDL_FINGERDOWN, 3, 250, 300),
         fingerEvent(SDL_FINGERDOWN, 4, 400, 300)},
        {fingerEvent(SDL_FINGERMOTION, 3, 260, 300), fingerEvent(SDL_FINGERUP, 1, 600, 300)},
        {fingerEvent(SDL_FINGERMOTION, 4, 410, 300)},
        {fingerEvent(SDL_FINGERDOWN, 5, 400, 300)},
        {fingerEvent(SDL_FINGERUP, 2, 200, 300), fingerEvent(SDL_FINGERUP, 5, 400, 300)},
        {fingerEvent(SDL_FINGERUP, 3, 250, 300), fingerEvent(SDL_FINGERUP, 4, 400, 300)}},
       {{"C", Phase::Began, 600, 300},
        {"C", Phase::Ended, 600, 300},
        {"B", Phase::Began, 400, 300},
        {"B", Phase::Ended, 400, 300}}},
      {"a palm of three rests first: its first finger makes the touch, the others nothing",
       {{fingerEvent(SDL_FINGERDOWN, 2, 200, 300), fingerEvent(SDL_FINGERDOWN, 3, 400, 300),
         fingerEvent(SDL_FINGERDOWN, 4, 600, 300)},
        {fingerEvent(SDL_FINGERUP, 3, 400, 300), fingerEvent(SDL_FINGERUP, 4, 600, 300)},
        {fingerEvent(SDL_FINGERUP, 2, 200, 300)}},
       {{"A", Phase::Began, 200, 300}, {"A", Phase::Ended, 200, 300}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Squares g;
    for (const auto& events : c.frames) g.sendAll(events);
    EXPECT_EQ(g.seen, c.seen);
  }
}

// A touch whose finger's lift was lost on the way (the platform no longer has that finger
// on the screen) ends as a cancel when the next finger lands, and that finger's touch
// begins; while the platform has it, or its lift is still waiting in SDL's queue, the new
// finger is ignored as any other would be.
TEST(DesktopInput, ATouchWhoseFingerLeftUnseenEndsAtTheNextFingerDown) {
  Squares g;
  std::vector<std::int64_t> onScreen;
  bool tells = true;
  g.rt().input().setFingersOnScreen([&](std::int64_t device, std::vector<std::int64_t>* fingers) {
    if (device != 1 || !tells) return false;
    *fingers = onScreen;
    return true;
  });
  onScreen = {1};
  g.sendAll({fingerEvent(SDL_FINGERDOWN, 1, 600, 300)});
  // Still on the screen, or the platform cannot tell: the new finger is ignored.
  onScreen = {1, 2};
  g.sendAll({fingerEvent(SDL_FINGERDOWN, 2, 200, 300), fingerEvent(SDL_FINGERUP, 2, 200, 300)});
  tells = false;
  onScreen = {3};
  g.sendAll({fingerEvent(SDL_FINGERDOWN, 3, 200, 300), fingerEvent(SDL_FINGERUP, 3, 200, 300)});
  tells = true;
  // Gone, but its lift waits behind the new finger's landing in SDL's queue.
  SDL_Event lift = fingerEvent(SDL_FINGERUP, 1, 600, 300);
  ASSERT_EQ(SDL_PushEvent(&lift), 1) << SDL_GetError();
  onScreen = {4};
  g.sendAll({fingerEvent(SDL_FINGERDOWN, 4, 200, 300)});
  SDL_FlushEvent(SDL_FINGERUP);
  EXPECT_EQ(g.seen, (std::vector<Seen>{{"C", Phase::Began, 600, 300}}));
  // Gone with no lift coming: the next finger down ends it and begins its own.
  onScreen = {5};
  g.sendAll({fingerEvent(SDL_FINGERDOWN, 5, 400, 300)});
  g.sendAll({fingerEvent(SDL_FINGERUP, 1, 600, 300), fingerEvent(SDL_FINGERUP, 5, 400, 300)});
  EXPECT_EQ(g.seen, (std::vector<Seen>{{"C", Phase::Began, 600, 300},
                                       {"C", Phase::Cancelled, 600, 300},
                                       {"B", Phase::Began, 400, 300},
                                       {"B", Phase::Ended, 400, 300}}));
}

// The window lost the mouse while its button was held: the release is not lost, it ends
// the touch as a cancel, and so does a press that shows the release went unseen.
TEST(DesktopInput, AReleaseTheWindowCouldNotSeeEndsTheTouchAsACancel) {
  Squares g;
  g.sendAll({mouseEvent(SDL_MOUSEBUTTONDOWN, 400, 300), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
  ASSERT_TRUE(g.rt().input().watchingButton());
  g.rt().input().leftButton(true);
  g.frame();
  EXPECT_EQ(g.seen.size(), 1u);
  g.rt().input().leftButton(false);
  g.frame();
  EXPECT_EQ(g.seen,
            (std::vector<Seen>{{"B", Phase::Began, 400, 300}, {"B", Phase::Cancelled, 400, 300}}));
  EXPECT_FALSE(g.rt().input().watchingButton());
  g.seen.clear();
  // A release seen after the focus went is a cancel too.
  g.sendAll({mouseEvent(SDL_MOUSEBUTTONDOWN, 400, 300), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
             mouseEvent(SDL_MOUSEBUTTONUP, 600, 300)});
  EXPECT_EQ(g.seen,
            (std::vector<Seen>{{"B", Phase::Began, 400, 300}, {"B", Phase::Cancelled, 400, 300}}));
  g.seen.clear();
  // A press while the mouse still holds a touch: the next press is taken.
  g.sendAll({mouseEvent(SDL_MOUSEBUTTONDOWN, 400, 300), mouseEvent(SDL_MOUSEBUTTONDOWN, 600, 300),
             mouseEvent(SDL_MOUSEBUTTONUP, 600, 300)});
  EXPECT_EQ(g.seen, (std::vector<Seen>{{"B", Phase::Began, 400, 300},
                                       {"B", Phase::Cancelled, 400, 300},
                                       {"C", Phase::Began, 600, 300},
                                       {"C", Phase::Ended, 600, 300}}));
  g.seen.clear();
  // A key held when the focus goes will have its release seen elsewhere.
  g.sendAll({keyEvent(SDL_KEYDOWN, SDLK_SPACE), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
             keyEvent(SDL_KEYUP, SDLK_SPACE)});
  EXPECT_EQ(g.seen,
            (std::vector<Seen>{{"A", Phase::Began, 200, 300}, {"A", Phase::Cancelled, 200, 300}}));
}

// Minimised, hidden or sent to the background: the touch ends as a cancel, the clock
// stops, and on return it goes on where it stopped with a tap on the first return target
// there is.
TEST(DesktopInput, TheBackgroundCancelsTheTouchAndStopsTheClockUntilTheReturn) {
  struct Case {
    const char* name;
    SDL_Event away, back;
  };
  const Case cases[] = {
      {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED)},
      {"hidden", windowEvent(SDL_WINDOWEVENT_HIDDEN), windowEvent(SDL_WINDOWEVENT_SHOWN)},
      {"background", appEvent(SDL_APP_WILLENTERBACKGROUND), appEvent(SDL_APP_DIDENTERFOREGROUND)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Squares g;
    g.sendAll({keyEvent(SDL_KEYDOWN, SDLK_SPACE)});
    const double t = g.rt().now();
    g.send(c.away);
    g.send(c.away);  // told twice: still one trip
    ASSERT_TRUE(g.rt().suspended());
    g.wait(1000);
    EXPECT_EQ(g.rt().now(), t);
    // Nothing starts a touch while away, and the key's release comes too late.
    g.sendAll({mouseEvent(SDL_MOUSEBUTTONDOWN, 600, 300), keyEvent(SDL_KEYUP, SDLK_SPACE),
               keyEvent(SDL_KEYDOWN, SDLK_SPACE)});
    EXPECT_EQ(g.seen.size(), 1u);
    g.send(c.back);
    EXPECT_FALSE(g.rt().suspended());
    g.frame();
    EXPECT_DOUBLE_EQ(g.rt().now(), t + engine::kFrameMs);
    EXPECT_EQ(g.seen, (std::vector<Seen>{{"A", Phase::Began, 200, 300},
                                         {"A", Phase::Cancelled, 200, 300},
                                         {"B", Phase::Began, 400, 300},
                                         {"B", Phase::Ended, 400, 300}}));
    // The mouse button that went down while away is not held on return.
    g.seen.clear();
    g.sendAll({mouseEvent(SDL_MOUSEBUTTONUP, 600, 300), mouseEvent(SDL_MOUSEBUTTONDOWN, 200, 300)});
    EXPECT_EQ(g.seen, (std::vector<Seen>{{"A", Phase::Began, 200, 300}}));
  }
}

TEST(DesktopInput, AReturnWithoutATripAwayTapsNothing) {
  Squares g;
  g.sendAll({windowEvent(SDL_WINDOWEVENT_RESTORED), windowEvent(SDL_WINDOWEVENT_SHOWN),
             appEvent(SDL_APP_DIDENTERFOREGROUND)});
  EXPECT_TRUE(g.seen.empty());
}

}  // namespace
