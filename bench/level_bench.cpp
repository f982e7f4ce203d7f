// Level 0 in its busiest state: every swimmer and shadow crossing, a head rising on the
// line, the spirals, waves and night shade animating. One frame of the runtime without
// drawing, and one drawing of the frame with SDL's software renderer at 800 x 1423.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/game.h"
#include "engine/headless.h"
#include "level/level_scene.h"
#include "level/levels.h"

namespace {

engine::HeadlessConfig screen(int w, int h) {
  engine::HeadlessConfig c;
  c.pixelW = w;
  c.pixelH = h;
  c.canvasW = 800;
  c.canvasH = h * 800 / w;
  return c;
}

class BusyLevel {
 public:
  BusyLevel(int w, int h) : host_(screen(w, h)) {
    game_ = std::make_unique<app::Game>(host_.rt());
    host_.rt().scenes().gotoScene("game scene");
    host_.wait(4100);  // past the curtain
    refill();
  }
  engine::Headless& host() { return host_; }

  // Sends every swimmer and shadow on a long crossing over the visible water and hangs a
  // freshly caught head at the bottom of the line.
  void refill() {
    engine::Runtime& rt = host_.rt();
    auto* scene = static_cast<level::LevelScene*>(rt.scenes().current());
    while (!scene->hookActive()) host_.frame();  // let the head on the line land first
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
    // The hook at the bottom, with a head swimming into it: caught on the next frame.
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
};

// The head rises for 1100 ms, about 33 frames: refill before it lands.
constexpr int kFramesPerRefill = 30;

void BM_LevelFrame(benchmark::State& st) {
  BusyLevel level(800, 1423);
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
  // What a frame had to move, as a check that the state is as busy as intended.
  engine::Runtime& rt = level.host().rt();
  st.counters["tweens"] = static_cast<double>(rt.tweens().liveCount());
  st.counters["timers"] = static_cast<double>(rt.timers().liveCount());
  st.counters["bodies"] = static_cast<double>(rt.contacts().liveCount());
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelDrawSoftware(benchmark::State& st) {
  BusyLevel level(800, 1423);
  engine::Runtime& rt = level.host().rt();
  level.host().renderer().draw(rt.layers());  // load the pictures once
  int n = 0;
  for (auto _ : st) {
    level.host().renderer().draw(rt.layers());
    st.PauseTiming();
    level.host().frame();
    if (++n == kFramesPerRefill) {
      level.refill();
      n = 0;
    }
    st.ResumeTiming();
  }
}
BENCHMARK(BM_LevelDrawSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
