// Levels 3, 4 and 5 at their busiest: the score in a scare band so the static and the face
// fade in and out over the level, every swimmer and shadow crossing the visible water, a
// head rising on the line. One frame of the runtime without drawing.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/game.h"
#include "engine/headless.h"
#include "kit/names.h"
#include "level/level_scene.h"
#include "level/levels.h"

namespace {

engine::HeadlessConfig screen() {
  engine::HeadlessConfig c;
  c.pixelW = 800;
  c.pixelH = 1423;
  c.canvasW = 800;
  c.canvasH = 1423;
  return c;
}

class ScaredLevel {
 public:
  explicit ScaredLevel(const level::LevelSpec& table)
      : host_(screen()), band_(table.features.scare->bands[0].lo) {
    game_ = std::make_unique<app::Game>(host_.rt());
    host_.rt().scenes().gotoScene(kit::kLevelScenes[table.number]);
    // In the first band from the first scare tick on, past the curtain.
    game_->state().score = band_;
    host_.wait(6100);
    refill();
  }
  engine::Headless& host() { return host_; }

  // Sends every swimmer and shadow on a long crossing over the visible water and hangs a
  // freshly caught head at the bottom of the line.
  void refill() {
    engine::Runtime& rt = host_.rt();
    auto* scene = static_cast<level::LevelScene*>(rt.scenes().current());
    while (!scene->hookActive()) host_.frame();  // let the head on the line land first
    game_->state().score = band_;                // and stay in the band
    int i = 0;
    engine::ObjectPtr line, hook, bait;
    for (const engine::ObjectPtr& o : scene->view().children()) {
      if (o->name == "FishingLine") line = o;
      if (o->name == "Hook") hook = o;
      if (o->name == "Swimmer 4") bait = o;
      const bool swimmer = o->name.rfind("Swimmer ", 0) == 0;
      const bool shadow = o->name.rfind("ShadowSwimmer ", 0) == 0;
      if (!swimmer && !shadow) continue;
      rt.tweens().cancelOn(o.get());
      o->x = 40 + 60 * i;
      o->y = 520 + 30 * i;
      o->alpha = shadow ? o->alpha : 1;
      rt.tweens().start(o, {{engine::Prop::X, 1500}}, 60000, {}, engine::kNoScope);
      ++i;
    }
    line->height = level::kLineBottom;
    hook->y = level::kHookBottom;
    rt.tweens().cancelOn(bait.get());
    double cx, cy;
    hook->worldCentre(&cx, &cy);
    bait->x = cx;
    bait->y = cy;
    host_.frame();
    bait->y = 600;
    rt.tweens().start(bait, {{engine::Prop::X, 1500}}, 60000, {}, engine::kNoScope);
  }

 private:
  std::unique_ptr<app::Game> game_;  // outlives the runtime whose scenes use it
  engine::Headless host_;
  int band_;
};

// The head rises for 1100 ms, about 33 frames: refill before it lands.
constexpr int kFramesPerRefill = 30;

void BM_ScaredLevelFrame(benchmark::State& st, const level::LevelSpec& (*table)()) {
  ScaredLevel level(table());
  int n = 0;
  for (auto _ : st) {
    level.host().frame();
    if (++n == kFramesPerRefill) {
      st.PauseTiming();
      level.refill();
      n = 0;
      st.ResumeTiming();
    }
  }
  engine::Runtime& rt = level.host().rt();
  st.counters["tweens"] = static_cast<double>(rt.tweens().liveCount());
  st.counters["timers"] = static_cast<double>(rt.timers().liveCount());
}
BENCHMARK_CAPTURE(BM_ScaredLevelFrame, level3, &level::level3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScaredLevelFrame, level4, &level::level4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScaredLevelFrame, level5, &level::level5)->Unit(benchmark::kMicrosecond);

}  // namespace
