// A small level scene for the flow and panel tests: it keeps the shared state as a level
// does (level, score, S and its 100 ms transfer with an optional target), plays its
// music, has a pause button, and can die, win or land a head on the test's word. It
// records when it is loaded and destroyed, and what the panels were doing at that moment.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/flow.h"
#include "kit/names.h"
#include "tests/harness.h"

namespace flowtest {

// The pause button's place and size on every probe level.
constexpr double kPauseX = 60, kPauseY = 60;

class ProbeLevel : public kit::GameScene {
 public:
  ProbeLevel(engine::Runtime& runtime, kit::Context context, int level, std::optional<int> target,
             std::shared_ptr<std::vector<std::string>> log)
      : GameScene(runtime, context), level_(level), target_(target), log_(std::move(log)) {}

  void load() override {
    state.level = level_;
    state.replayBg = true;
    state.transferScore = [this] { transfer(); };
    state.timerS = every(100, [this] { state.transferScore(); });
    note("load");
  }
  void create() override {
    state.score = 0;
    auto pause = make<engine::Image>("pause.png", 40, 60);
    pause->name = "pause button";
    pause->x = kPauseX;
    pause->y = kPauseY;
    engine::Image* raw = pause.get();
    pause->onTouch = [this, raw](const engine::TouchEvent& e) {
      if (e.phase == engine::Phase::Began) rt.touch().setFocus(raw->shared_from_this());
      if (e.phase == engine::Phase::Ended) {
        ++pausePresses;
        rt.touch().releaseFocus();
        report(kit::Outcome::Pause);
      }
      return true;
    };
    add(pause);
  }
  void didShow() override {
    if (!state.replayBg) return;
    music_ = loadStream("game bg 1.wav");
    musicChannel = play(music_, -1);
  }
  void willHide() override { rt.audio().release(music_); }
  void destroy() override {
    // Whether the panel above was shown, fading out or gone, and which scenes that lie
    // ahead of a level were already loaded.
    const engine::Scenes& s = rt.scenes();
    std::string panel = s.overlay() ? "shown" : "none";
    for (const char* p : {"pause", "death scene", "success", "successFinal"})
      if (!s.overlay() && s.find(p) && s.find(p)->created()) panel = "fading";
    std::string ahead;
    for (const char* n : {"how", "how1", "how2", "how3", "how4", "how5", "mainMenue", "epi"})
      if (s.loaded(n)) ahead += std::string(ahead.empty() ? "" : ",") + n;
    note("destroy panel=" + panel + " ahead=" + ahead);
  }

  // The fourth harmful landing: the level lets go of the touch, falls silent and shows
  // the death panel.
  void die() {
    rt.touch().releaseFocus();
    rt.audio().pause(musicChannel);
    report(kit::Outcome::Died);
  }
  // A landing that adds points (the score rises at once; S follows at the next transfer).
  void land(int points) { state.score = state.score.value_or(0) + points; }
  // A one-shot timer of the level (it dies with the level).
  void later(double ms, std::function<void()> fn) { after(ms, std::move(fn)); }

  int pausePresses = 0;
  engine::ChannelId musicChannel;

 private:
  void transfer() {
    state.S = state.score;
    if (!target_ || state.score.value_or(0) < *target_) return;
    rt.audio().pause(musicChannel);
    rt.timers().pause(state.timerS);
    rt.touch().releaseFocus();
    report(kit::Outcome::Won);
  }
  void note(const std::string& what) {
    if (log_) log_->push_back(name() + ":" + what);
  }

  const int level_;
  const std::optional<int> target_;
  std::shared_ptr<std::vector<std::string>> log_;
  engine::SoundId music_;
};

// The files that are heard right now (on channels that play and are not paused).
inline std::vector<std::string> heard(engine::Runtime& rt) {
  std::vector<std::string> out;
  for (int c = 0; c < engine::Audio::kChannels; ++c)
    if (rt.audio().playing(engine::ChannelId{c}))
      out.push_back(rt.audio().fileOn(engine::ChannelId{c}));
  return out;
}

// A game whose six level scenes are probe levels (targets as given, none for level 0).
struct ProbeGame : harness::Game {
  // Shared with the probes, which may note their end while the game is torn down.
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();

  explicit ProbeGame(std::optional<int> target = std::nullopt, int screenW = 800,
                     int screenH = 1200)
      : Game(screenW, screenH) {
    for (int n = 0; n <= 5; ++n) {
      const std::optional<int> t = n == 0 ? std::nullopt : target;
      rt().scenes().add(kit::kLevelScenes[n], [this, n, t](engine::Runtime& r) {
        return std::make_unique<ProbeLevel>(r, context(), n, t, log);
      });
    }
  }
  // The probe level shown, or null.
  ProbeLevel* level() { return dynamic_cast<ProbeLevel*>(rt().scenes().current()); }
  // The centre of a drawn object (asserts it is there).
  std::pair<double, double> at(const std::string& name) {
    engine::DisplayObject* o = harness::find(rt(), name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) return {-1, -1};
    double x = 0, y = 0;
    o->worldCentre(&x, &y);
    return {x, y};
  }
  void tapOn(const std::string& name) {
    auto [x, y] = at(name);
    tap(x, y);
  }
  int loads(const std::string& scene) {
    int n = 0;
    for (const auto& l : *log) n += l == scene + ":load";
    return n;
  }
};

}  // namespace flowtest
