// SPDX-License-Identifier: Zlib
#include "tools/monkey/monkey.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iomanip>
#include <optional>
#include <sstream>

#include "kit/names.h"
#include "level/level_scene.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace monkey {

namespace {

// What the crash handlers write: the replay line up to the event being played.
char gReplayPrefix[1024] = "";
std::atomic<std::uint64_t> gEvent{0};
std::atomic<bool> gReported{false};

// Writes the replay line with async-signal-safe calls only.
void reportCrash(const char* what) {
  if (gReported.exchange(true) || gReplayPrefix[0] == 0) return;
  char number[24];
  int n = 0;
  std::uint64_t e = gEvent.load();
  do {
    number[n++] = static_cast<char>('0' + e % 10);
    e /= 10;
  } while (e && n < 23);
  char line[1200];
  size_t len = 0;
  auto put = [&](const char* s, size_t k) {
    k = std::min(k, sizeof line - len);
    std::memcpy(line + len, s, k);
    len += k;
  };
  put("\nmonkey: ", 9);
  put(what, std::strlen(what));
  put(" at event ", 10);
  for (int i = n - 1; i >= 0; --i) put(&number[i], 1);
  put("; replay: ", 10);
  put(gReplayPrefix, std::strlen(gReplayPrefix));
  for (int i = n - 1; i >= 0; --i) put(&number[i], 1);
  put("\n", 1);
  [[maybe_unused]] const ssize_t w = write(STDERR_FILENO, line, len);
}

void onSignal(int sig) {
  reportCrash(sig == SIGABRT ? "aborted (an assertion?)" : "crashed");
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

#if defined(__SANITIZE_ADDRESS__)
void onSanitizerDeath() {
  reportCrash("a sanitizer report");
}
#endif

// A quoted argument for the replay line.
std::string shellWord(const std::string& s) {
  return s.find_first_of(" \"'") == std::string::npos ? s : "\"" + s + "\"";
}

SDL_Event blank(Uint32 type) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  return e;
}

// The keys a desktop player presses, as SDL names them.
const char* const kKeys[] = {"Space",  "Left",         "Right",   "Escape", "P",
                             "Return", "Keypad Enter", "AC Back", "A"};

// An object the player could touch now: its name, whether it is an invisible touch area,
// its centre and its half size on the canvas. (No reference to it: the monkey must not
// keep alive what a scene lets go.)
struct Taker {
  std::string name;
  bool area;
  double x, y, halfW, halfH;
};

class Run {
 public:
  explicit Run(const Config& c)
      : cfg_(c),
        session_(c.screenW, c.screenH, c.seed),
        watch_(session_.rt(), session_.state()),
        rng_(c.seed ^ 0x6d6f6e6bU) {
    session_.rt().audio().setJournalLimit(256);
    jumps_ = c.jumps;
    if (jumps_.empty())
      for (const std::string& s : kit::everyScene())
        if (!kit::isOverlay(s)) jumps_.push_back(s);
  }

  Report go() {
    const auto t0 = std::chrono::steady_clock::now();
    wallStart_ = t0;
    if (cfg_.prepare) cfg_.prepare(session_);
    if (!session_.start(cfg_.start)) {
      report_.failure = "there is no scene \"" + cfg_.start + "\"";
      return report_;
    }
    watch_.arrived(cfg_.start);
    frames(1);
    while (!done_) {
      if (burstLeft_ == 0) {
        burstLeft_ = uniform(10, 150);
        if (chance(0.7)) jump();
        if (done_) break;
      }
      --burstLeft_;
      act();
    }
    report_.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (cfg_.cover && report_.ok() && !report_.outOfTime && !report_.signal)
      for (const std::string& s : jumps_)
        if (!watch_.framesShown().count(s)) {
          report_.failure = "the run never reached \"" + s + "\"";
          report_.failedAt = events_;
          break;
        }
    report_.events = events_;
    report_.gameMs = session_.rt().now();
    report_.deaths = watch_.deaths();
    report_.wins = watch_.wins();
    report_.mostRain = watch_.mostRain();
    report_.framesShown = watch_.framesShown();
    report_.entries = watch_.entries();
    return report_;
  }

 private:
  // The stream's own draws, apart from the game's, the same on every platform.
  int uniform(int lo, int hi) { return rng_.range(lo, hi); }
  double real(double lo, double hi) { return lo + (hi - lo) * rng_.range(0, kSteps - 1) / kSteps; }
  bool chance(double p) { return real(0, 1) < p; }
  engine::Runtime& rt() { return session_.rt(); }
  double W() { return rt().canvasW(); }
  double H() { return rt().canvasH(); }

  // Runs n frames, checking every rule after each.
  void frames(int n) {
    for (int i = 0; i < n && !done_; ++i) {
      session_.host().frame();
      ++report_.frames;
      const std::string problem = watch_.check();
      if (!problem.empty()) fail(problem);
      if (cfg_.stopRequested && !done_)
        if (const int sig = cfg_.stopRequested()) {
          report_.signal = sig;
          done_ = true;
        }
      if ((report_.frames & 63) == 0 && cfg_.seconds > 0) {
        const double spent =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
        if (spent > cfg_.seconds) {
          report_.outOfTime = true;
          done_ = true;
        }
      }
    }
  }

  void fail(const std::string& problem) {
    report_.failure = problem;
    report_.failedAt = events_;
    done_ = true;
  }

  // Takes the next event number; false when the stream is over.
  bool next(const std::string& what) {
    if (done_) return false;
    if (events_ >= cfg_.events) {
      done_ = true;
      return false;
    }
    ++events_;
    gEvent = events_;
    if (cfg_.trace && events_ >= cfg_.traceFrom) {
      const engine::Scenes& s = rt().scenes();
      *cfg_.trace << "event " << events_ << " t=" << std::fixed << std::setprecision(1)
                  << rt().now() << " " << s.currentName()
                  << (s.overlay() ? " / " + s.overlayName() : std::string()) << ": " << what
                  << "\n";
    }
    return true;
  }

  static std::string at(double x, double y) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(1) << x << " " << y;
    return s.str();
  }

  bool touch(engine::Phase p, double x, double y) {
    static const char* const names[] = {"down", "move", "up", "cancel"};
    if (!next(std::string(names[static_cast<int>(p)]) + " " + at(x, y))) return false;
    session_.host().touch(p, x, y);
    return true;
  }

  bool sdl(const SDL_Event& e, const std::string& what) {
    if (!next(what)) return false;
    session_.host().event(e);
    return true;
  }

  // Frames between two phases of a touch.
  int gap() {
    const double r = real(0, 1);
    if (r < 0.25) return 0;
    if (r < 0.8) return uniform(1, 3);
    if (r < 0.97) return uniform(4, 30);
    return uniform(31, 90);
  }

  // A random place: mostly on the canvas, sometimes beside it, now and then far off.
  std::pair<double, double> place() {
    if (chance(0.85)) return {real(0, W()), real(0, H())};
    if (chance(0.1)) return {real(-1e7, 1e7), real(-1e7, 1e7)};
    return {real(-300, W() + 300), chance(0.5) ? real(-300, 0) : real(H(), H() + 300)};
  }

  std::vector<Taker> takers() {
    std::vector<Taker> out;
    for (const engine::Group* g : rt().touchLayers())
      g->forEach([&](engine::DisplayObject& o) {
        if (!o.onTouch || !(o.touchArea || o.worldAlpha() > 0)) return;
        double cx, cy;
        o.worldCentre(&cx, &cy);
        if (cx < 0 || cy < 0 || cx > W() || cy > H()) return;
        out.push_back({o.name, o.touchArea, cx, cy, std::abs(o.width * o.xScale) / 2,
                       std::abs(o.height * o.yScale) / 2});
      });
    return out;
  }

  // Ends a touch: mostly lifted, sometimes cancelled; where it began or elsewhere.
  void finish(double x, double y) {
    if (chance(0.1)) std::tie(x, y) = place();
    touch(chance(0.85) ? engine::Phase::Ended : engine::Phase::Cancelled, x, y);
  }

  // A press on a button or pad found among the drawn objects.
  void tapTaker() {
    const std::vector<Taker> list = takers();
    if (list.empty()) return scribble();
    const Taker& t = list[static_cast<size_t>(uniform(0, static_cast<int>(list.size()) - 1))];
    ++report_.tapped[t.name];
    double x = t.x, y = t.y;
    if (chance(0.5)) {
      x += real(-0.4, 0.4) * 2 * t.halfW;
      y += real(-0.4, 0.4) * 2 * t.halfH;
    }
    if (!touch(engine::Phase::Began, x, y)) return;
    // The hook and the walk want holds; buttons quick taps.
    const bool pad = t.area;
    const int hold = pad && chance(0.7) ? uniform(10, 100) : gap();
    if (chance(0.2)) {
      frames(hold / 2);
      if (!touch(engine::Phase::Moved, x + real(-20, 20), y + real(-20, 20))) return;
      frames(hold - hold / 2);
    } else {
      frames(hold);
    }
    finish(x, y);
    frames(gap());
  }

  // A touch at random places: began, a few moves, ended or cancelled.
  void scribble() {
    auto [x, y] = place();
    if (!touch(engine::Phase::Began, x, y)) return;
    frames(gap());
    for (int moves = uniform(0, 4); moves > 0 && !done_; --moves) {
      std::tie(x, y) = place();
      if (!touch(engine::Phase::Moved, x, y)) return;
      frames(gap());
    }
    finish(x, y);
    frames(gap());
  }

  void idle() {
    const double r = real(0, 1);
    frames(r < 0.75 ? uniform(1, 30) : r < 0.97 ? uniform(30, 300) : uniform(300, 1800));
  }

  // A key pressed and released as the window hands it over, now and then with a repeat or
  // a modifier held.
  void key() {
    const char* name = kKeys[uniform(0, static_cast<int>(std::size(kKeys)) - 1)];
    SDL_Event down = blank(SDL_KEYDOWN);
    down.key.keysym.sym = SDL_GetKeyFromName(name);
    if (chance(0.05)) down.key.keysym.mod = KMOD_LALT;
    if (!sdl(down, std::string("key down ") + name)) return;
    const int hold = chance(0.6) ? uniform(10, 90) : gap();
    frames(hold / 2);
    if (chance(0.2)) {
      SDL_Event again = down;
      again.key.repeat = 1;
      if (!sdl(again, std::string("key repeat ") + name)) return;
    }
    frames(hold - hold / 2);
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    sdl(up, std::string("key up ") + name);
    frames(gap());
  }

  // The mouse as the window sees it, in screen pixels; now and then the window loses the
  // mouse during the press, or SDL hands over a twin made from a finger.
  void mouse() {
    const auto pixel = [&] {
      return std::make_pair(uniform(-50, cfg_.screenW + 50), uniform(-50, cfg_.screenH + 50));
    };
    auto [px, py] = pixel();
    SDL_Event down = blank(SDL_MOUSEBUTTONDOWN);
    down.button.button = chance(0.05) ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
    down.button.which = chance(0.05) ? SDL_TOUCH_MOUSEID : 0;
    down.button.x = px;
    down.button.y = py;
    if (!sdl(down, "mouse down " + at(px, py))) return;
    frames(gap());
    bool lost = false;
    for (int moves = uniform(0, 3); moves > 0 && !done_; --moves) {
      std::tie(px, py) = pixel();
      SDL_Event m = blank(SDL_MOUSEMOTION);
      m.motion.x = px;
      m.motion.y = py;
      if (!sdl(m, "mouse move " + at(px, py))) return;
      frames(gap());
    }
    if (chance(0.1)) {
      SDL_Event f = blank(SDL_WINDOWEVENT);
      f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
      if (!sdl(f, "focus lost")) return;
      lost = true;
      frames(gap());
    }
    if (lost && chance(0.5)) {
      // Released outside the window: the window sees the button up from outside.
      if (!next("mouse released outside")) return;
      rt().input().leftButton(false);
    } else {
      SDL_Event up = down;
      up.type = SDL_MOUSEBUTTONUP;
      up.button.x = px;
      up.button.y = py;
      if (!sdl(up, "mouse up " + at(px, py))) return;
    }
    frames(gap());
  }

  // One or two fingers, in fractions of the screen.
  void fingers() {
    const int count = chance(0.3) ? 2 : 1;
    for (int f = 0; f < count; ++f) {
      SDL_Event d = blank(SDL_FINGERDOWN);
      d.tfinger.touchId = 1;
      d.tfinger.fingerId = f + 1;
      d.tfinger.x = static_cast<float>(real(-0.05, 1.05));
      d.tfinger.y = static_cast<float>(real(-0.05, 1.05));
      if (!sdl(d, "finger " + std::to_string(f + 1) + " down")) return;
      frames(gap());
    }
    for (int f = count; f > 0 && !done_; --f) {
      SDL_Event m = blank(SDL_FINGERMOTION);
      m.tfinger.touchId = 1;
      m.tfinger.fingerId = f;
      m.tfinger.x = static_cast<float>(real(0, 1));
      m.tfinger.y = static_cast<float>(real(0, 1));
      if (!sdl(m, "finger " + std::to_string(f) + " moves")) return;
      frames(gap());
      SDL_Event u = m;
      u.type = SDL_FINGERUP;
      if (!sdl(u, "finger " + std::to_string(f) + " up")) return;
      frames(gap());
    }
  }

  // The app goes to the background (or the window is minimised), now and then in the
  // middle of a press, and comes back.
  void away() {
    const bool minimise = chance(0.5);
    const bool pressed = chance(0.4);
    double x = 0, y = 0;
    if (pressed) {
      std::tie(x, y) = place();
      if (!touch(engine::Phase::Began, x, y)) return;
      frames(gap());
    }
    SDL_Event go = blank(minimise ? SDL_WINDOWEVENT : SDL_APP_DIDENTERBACKGROUND);
    go.window.event = SDL_WINDOWEVENT_MINIMIZED;
    if (!sdl(go, minimise ? "minimised" : "to the background")) return;
    frames(uniform(1, 60));
    SDL_Event back = blank(minimise ? SDL_WINDOWEVENT : SDL_APP_DIDENTERFOREGROUND);
    back.window.event = SDL_WINDOWEVENT_RESTORED;
    if (!sdl(back, minimise ? "restored" : "back from the background")) return;
    frames(gap());
    // A direct touch held while the app was away ends as the platform ends it.
    if (pressed) touch(engine::Phase::Cancelled, x, y);
    frames(gap());
  }

  // In a level: the hook held down for a while over open water, then let go, as a player
  // fishes.
  void fish() {
    const double x = real(0.1, 0.9) * W(), y = real(0.15, 0.8) * H();
    if (!touch(engine::Phase::Began, x, y)) return;
    frames(uniform(5, 90));
    finish(x, y);
    frames(uniform(0, 45));
  }

  void act() {
    const engine::Scenes& scenes = rt().scenes();
    if (!scenes.overlay() && levelNumber(scenes.currentName()) >= 0 && chance(0.3)) return fish();
    const double r = real(0, 1);
    if (r < 0.45) return tapTaker();
    if (r < 0.70) return scribble();
    if (r < 0.80) return idle();
    if (r < 0.88) return key();
    if (r < 0.95) return mouse();
    if (r < 0.98) return fingers();
    away();
  }

  // Takes the game straight to a scene, as the tests do: every scene removed, then a go to;
  // a level is now and then entered close to its target (or above level 0's fast threshold).
  void jump() {
    std::string to = jumps_[static_cast<size_t>(uniform(0, static_cast<int>(jumps_.size()) - 1))];
    // Of three picks, the scene entered least so far: every scene gets its turn.
    for (int i = 0; i < 2; ++i) {
      const std::string& other =
          jumps_[static_cast<size_t>(uniform(0, static_cast<int>(jumps_.size()) - 1))];
      auto count = [&](const std::string& s) {
        auto it = watch_.entries().find(s);
        return it == watch_.entries().end() ? 0 : it->second;
      };
      if (count(other) < count(to)) to = other;
    }
    const bool boost = chance(0.4);
    const int bonus = uniform(1, 3);
    if (cfg_.trace && events_ >= cfg_.traceFrom)
      *cfg_.trace << "jump to " << to << (boost ? " near its target" : "") << "\n";
    ++report_.jumps;
    engine::Scenes& scenes = rt().scenes();
    const std::vector<std::string>& names = kit::everyScene();
    for (auto it = names.rbegin(); it != names.rend(); ++it) scenes.remove(*it);
    scenes.gotoScene(to);
    const std::string problem = watch_.arrived(to);
    if (!problem.empty()) return fail(problem);
    const int n = levelNumber(to);
    if (boost && n >= 0) {
      auto* level = dynamic_cast<level::LevelScene*>(scenes.current());
      const std::optional<int> target = level ? level->table().targetScore : std::nullopt;
      const std::optional<int> fast = level ? level->table().fastThreshold : std::nullopt;
      if (target)
        session_.state().score = std::max(0, *target - 50 * bonus);
      else if (fast)
        session_.state().score = *fast + 50 * bonus;
    }
    frames(1);
  }

  const Config& cfg_;
  scenario::Session session_;
  Watch watch_;
  static constexpr int kSteps = 1 << 30;
  engine::Random rng_;
  std::vector<std::string> jumps_;
  Report report_;
  std::uint64_t events_ = 0;
  int burstLeft_ = 0;
  bool done_ = false;
  std::chrono::steady_clock::time_point wallStart_;
};

}  // namespace

std::string replayLine(const Config& c, std::uint64_t events) {
  std::ostringstream s;
  s << "pellwig-monkey --seed " << c.seed << " --screen " << c.screenW << "x" << c.screenH;
  if (c.start != "splashscreen") s << " --start " << shellWord(c.start);
  if (c.cover) s << " --cover";
  if (!c.jumps.empty()) {
    std::string list;
    for (const std::string& j : c.jumps) list += (list.empty() ? "" : ",") + j;
    s << " --jumps " << shellWord(list);
  }
  s << " --events " << events;
  return s.str();
}

Report run(const Config& config) {
  std::string prefix = replayLine(config, 0);
  prefix.resize(prefix.size() - 1);  // the event number is written after it
  std::snprintf(gReplayPrefix, sizeof gReplayPrefix, "%s", prefix.c_str());
  gEvent = 0;
  Run r(config);
  Report report = r.go();
  gReplayPrefix[0] = 0;
  return report;
}

void guard() {
  std::signal(SIGABRT, onSignal);
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers handle the crashes themselves and call back before the process ends.
  __sanitizer_set_death_callback(onSanitizerDeath);
#else
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, onSignal);
#endif
}

void print(const Report& r, const Config& c, std::ostream& out) {
  out << "monkey: seed " << c.seed << ", screen " << c.screenW << "x" << c.screenH << ": "
      << r.events << " events, " << r.frames << " frames, " << std::fixed << std::setprecision(0)
      << r.gameMs / 1000 << " s of game time in " << std::setprecision(1) << r.wallSeconds << " s; "
      << r.jumps << " jumps, " << r.deaths << " deaths, " << r.wins << " wins, at most "
      << r.mostRain << " rain drops\n";
  out << "  frames shown:";
  for (const auto& [scene, n] : r.framesShown) out << " \"" << scene << "\" " << n << ",";
  out << "\n  entered:";
  for (const auto& [scene, n] : r.entries) out << " \"" << scene << "\" " << n << ",";
  out << "\n  pressed:";
  for (const auto& [name, n] : r.tapped) out << " \"" << name << "\" " << n << ",";
  out << "\n";
  if (r.outOfTime) out << "monkey: stopped at the time bound of " << c.seconds << " s\n";
  if (r.signal)
    out << "monkey: stopped by signal " << r.signal << " after event " << r.events << "\n";
  if (!r.ok())
    out << "monkey: FAILED after event " << r.failedAt << ": " << r.failure
        << "\nmonkey: replay: " << replayLine(c, r.failedAt) << "\n";
}

}  // namespace monkey
