// SPDX-License-Identifier: Zlib
#include "tools/monkey/soak.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>

#include "kit/names.h"
#include "level/level_scene.h"
#include "tools/scenario/scenario.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count of the bytes allocated and not freed (GCC ships no header).
extern "C" std::size_t
__sanitizer_get_current_allocated_bytes();  // NOLINT(bugprone-reserved-identifier)
#endif

namespace monkey {

namespace {

std::size_t residentKb() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) / 1024;
}

std::size_t heapKb() {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's allocator keeps its own books.
  return __sanitizer_get_current_allocated_bytes() / 1024;
#else
  const struct mallinfo2 m = mallinfo2();
  return (m.uordblks + m.hblkhd) / 1024;
#endif
}

// The centre of the topmost drawn object of that name, when there is one.
bool centreOf(engine::Runtime& rt, const std::string& name, double* x, double* y) {
  engine::DisplayObject* found = nullptr;
  for (const engine::Group* g : rt.layers())
    g->forEach([&](engine::DisplayObject& o) {
      if (o.name == name) found = &o;
    });
  if (found) found->worldCentre(x, y);
  return found != nullptr;
}

class Soak {
 public:
  Soak(const SoakConfig& c, std::ostream& out)
      : cfg_(c),
        out_(out),
        session_(c.screenW, c.screenH, c.seed),
        watch_(session_.rt(), session_.state()),
        rng_(c.seed ^ 0x736f616bU) {
    session_.rt().audio().setJournalLimit(256);
  }

  SoakReport go() {
    const auto t0 = std::chrono::steady_clock::now();
    engine::Runtime& rt = session_.rt();
    const std::string levelScene = kit::kLevelScenes[cfg_.level];
    session_.start(levelScene);
    const double endMs = cfg_.minutes * 60000;
    double nextSample = 0;
    report_.lowestScore = INT32_MAX;
    out_ << "minute  resident kB  heap kB  objects  timers  tweens  listeners  bodies  sounds  "
            "channels  rain  attempt  score\n";
    while (rt.now() < endMs && report_.failure.empty() && !report_.signal) {
      // Samples are taken in the level itself (not on its page or under a panel), so that
      // they compare like with like.
      const bool inPlay = rt.scenes().currentName() == levelScene && !rt.scenes().overlay();
      if (rt.now() >= nextSample && inPlay) {
        sample();
        while (nextSample <= rt.now()) nextSample += cfg_.sampleMinutes * 60000;
      }
      play();
    }
    report_.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    report_.deaths = watch_.deaths();
    report_.wins = watch_.wins();
    report_.mostRain = watch_.mostRain();
    if (report_.lowestScore == INT32_MAX) report_.lowestScore = 0;
    return std::move(report_);
  }

 private:
  int uniform(int lo, int hi) { return rng_.range(lo, hi); }

  void frames(int n) {
    for (int i = 0; i < n && report_.failure.empty() && !report_.signal; ++i) {
      if (cfg_.stopRequested) report_.signal = cfg_.stopRequested();
      session_.host().frame();
      std::string problem = watch_.check();
      if (!problem.empty()) report_.failure = problem;
      noteAttempt();
    }
  }

  // A new attempt is a level scene created afresh; above the fast threshold it starts there.
  void noteAttempt() {
    engine::Scene* s = session_.rt().scenes().current();
    auto* level = dynamic_cast<level::LevelScene*>(s);
    if (!level || !level->created()) return;
    if (level->scope() != attempt_) {
      attempt_ = level->scope();
      ++report_.attempts;
      if (cfg_.aboveFastThreshold && level->table().fastThreshold)
        session_.state().score = *level->table().fastThreshold + 50;
      hookWasActive_ = true;
    }
    if (!level->hookActive() && hookWasActive_) ++report_.catches;
    hookWasActive_ = level->hookActive();
    if (!session_.rt().scenes().overlay())
      report_.lowestScore = std::min(report_.lowestScore, session_.state().score.value_or(0));
  }

  void tap(double x, double y) {
    session_.host().touch(engine::Phase::Began, x, y);
    frames(2);
    session_.host().touch(engine::Phase::Ended, x, y);
    frames(1);
  }

  // One move of the player: fish, walk, or go on after the attempt ended.
  void play() {
    engine::Runtime& rt = session_.rt();
    const engine::Scenes& scenes = rt.scenes();
    const std::string overlay = scenes.overlayName();
    double x = 0, y = 0;
    if (overlay == kit::kDeath && centreOf(rt, "Restart button", &x, &y)) {
      frames(uniform(30, 90));
      return tap(x, y);
    }
    if (overlay == kit::kSuccess || overlay == kit::kSuccessFinal) {
      // Won: the level again from its start, as the tests enter it.
      frames(uniform(30, 90));
      engine::Scenes& all = rt.scenes();
      for (const std::string& name : kit::everyScene()) all.remove(name);
      all.gotoScene(kit::kLevelScenes[cfg_.level]);
      return frames(1);
    }
    if (levelNumber(scenes.currentName()) < 0 || !overlay.empty()) return frames(15);
    const double W = rt.canvasW(), H = rt.canvasH();
    const int r = uniform(0, 9);
    if (r < 2 && centreOf(rt, r == 0 ? "WalkPad left" : "WalkPad right", &x, &y)) {
      session_.host().touch(engine::Phase::Began, x, y);
      frames(uniform(10, 40));
      session_.host().touch(engine::Phase::Ended, x, y);
      return frames(uniform(5, 30));
    }
    // Fish: hold over the water until the hook is deep enough, then reel in; a careful
    // player waits while a harmful head swims near the line, and reels in when one comes.
    if (danger(fastNow() ? 1400 : 450)) return frames(3);
    x = W * uniform(15, 85) / 100.0;
    y = H * uniform(25, 70) / 100.0;
    session_.host().touch(engine::Phase::Began, x, y);
    for (int hold = uniform(8, 75); hold > 0 && !danger(fastNow() ? 700 : 250); --hold) frames(1);
    session_.host().touch(engine::Phase::Ended, x, y);
    frames(uniform(20, 90));
  }

  // True while the level's heads cross at their fast pace.
  bool fastNow() {
    auto* level = dynamic_cast<level::LevelScene*>(session_.rt().scenes().current());
    const std::optional<int>& fast = level ? level->table().fastThreshold : std::nullopt;
    return fast && session_.state().score.value_or(0) > *fast;
  }

  // True when a harmful head is in the water within `reach` of the line, sideways, and
  // swims towards it, or has not yet passed it by a head's width.
  bool danger(double reach) {
    engine::Runtime& rt = session_.rt();
    auto* level = dynamic_cast<level::LevelScene*>(rt.scenes().current());
    double lineX = 0, lineY = 0;
    if (!level || !centreOf(rt, "FishingLine", &lineX, &lineY)) return false;
    for (const level::SwimmerSlot& slot : level->table().swimmerSlots) {
      if (!slot.kind || !slot.kind->harmful) continue;
      double sx = 0, sy = 0;
      if (!centreOf(rt, "Swimmer " + std::to_string(slot.category), &sx, &sy)) continue;
      const double ahead = slot.startX < slot.exitX ? lineX - sx : sx - lineX;
      if (ahead > -200 && ahead < reach) return true;
    }
    return false;
  }

  void sample() {
    engine::Runtime& rt = session_.rt();
    SoakSample s;
    s.minute = rt.now() / 60000;
    s.residentKb = residentKb();
    s.heapKb = heapKb();
    s.live = census(rt);
    for (const engine::Group* g : rt.layers())
      g->forEach([&s](engine::DisplayObject& o) { s.rain += o.name == "RainDrop"; });
    s.attempt = report_.attempts;
    s.score = session_.state().score.value_or(0);
    report_.samples.push_back(s);
    char line[256];
    std::snprintf(line, sizeof line,
                  "%6.1f  %11zu  %7zu  %7zu  %6zu  %6zu  %9zu  %6zu  %6zu  %8zu  %4zu  %7llu  %5d",
                  s.minute, s.residentKb, s.heapKb, s.live.objects, s.live.timers, s.live.tweens,
                  s.live.listeners, s.live.bodies, s.live.sounds, s.live.channels, s.rain,
                  static_cast<unsigned long long>(s.attempt), s.score);
    out_ << line << std::endl;
  }

  const SoakConfig& cfg_;
  std::ostream& out_;
  scenario::Session session_;
  Watch watch_;
  engine::Random rng_;
  SoakReport report_;
  engine::ScopeId attempt_ = engine::kNoScope;
  bool hookWasActive_ = true;
};

}  // namespace

SoakReport soak(const SoakConfig& config, std::ostream& out) {
  Soak s(config, out);
  return s.go();
}

namespace {
// The first sample past a tenth of the run (the game warmed up), or the first.
const SoakSample& settled(const SoakReport& r) {
  const double from = r.samples.back().minute / 10;
  for (const SoakSample& s : r.samples)
    if (s.minute >= from && s.minute > 0) return s;
  return r.samples.front();
}
}  // namespace

bool soakFlat(const SoakReport& r, std::size_t flatKb) {
  if (!r.failure.empty() || r.samples.empty()) return false;
  return r.samples.back().heapKb <= settled(r).heapKb + flatKb;
}

void printSoak(const SoakReport& r, const SoakConfig& c, std::ostream& out, std::size_t flatKb) {
  if (!r.failure.empty()) out << "soak: FAILED: " << r.failure << "\n";
  if (r.signal) out << "soak: stopped by signal " << r.signal << "\n";
  if (r.samples.empty()) return;
  const SoakSample& first = settled(r);
  const SoakSample& last = r.samples.back();
  std::size_t mostObjects = 0, mostTimers = 0, mostTweens = 0, leastHeap = SIZE_MAX, mostHeap = 0;
  for (const SoakSample& s : r.samples) {
    if (s.minute < first.minute) continue;
    mostObjects = std::max(mostObjects, s.live.objects);
    mostTimers = std::max(mostTimers, s.live.timers);
    mostTweens = std::max(mostTweens, s.live.tweens);
    leastHeap = std::min(leastHeap, s.heapKb);
    mostHeap = std::max(mostHeap, s.heapKb);
  }
  out << std::fixed << std::setprecision(1) << "soak: level " << c.level << ", " << c.minutes
      << " simulated minutes in " << r.wallSeconds << " s ("
      << c.minutes * 60 / std::max(r.wallSeconds, 1e-9) << " times real time); " << r.attempts
      << " attempts, " << r.catches << " catches, " << r.deaths << " deaths, " << r.wins
      << " wins; lowest score in play " << r.lowestScore << "; at most " << r.mostRain
      << " rain drops\n"
      << "soak: from minute " << first.minute << " to " << last.minute << ": resident "
      << first.residentKb << " kB to " << last.residentKb << " kB, heap " << first.heapKb
      << " kB to " << last.heapKb << " kB (" << leastHeap << " to " << mostHeap
      << " kB between); at most " << mostObjects << " objects, " << mostTimers << " timers, "
      << mostTweens << " tweens\n";
  out << "soak: memory " << (soakFlat(r, flatKb) ? "flat" : "NOT flat") << " (the heap may grow by "
      << flatKb << " kB at most)\n";
}

}  // namespace monkey
