// Levels 1 and 2 at their busiest: level 1 with the rain at its steady count and a
// lightning flash up, level 2 with the giant head on the line. One frame of the runtime
// without drawing, and level 1's frame drawn with SDL's software renderer at 800 x 1423.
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

engine::ObjectPtr named(engine::Runtime& rt, const std::string& name) {
  for (const engine::ObjectPtr& o : rt.scenes().current()->view().children())
    if (o->name == name) return o;
  return nullptr;
}

class Busy {
 public:
  Busy(const char* scene, int w, int h) : host_(screen(w, h)) {
    game_ = std::make_unique<app::Game>(host_.rt());
    host_.rt().scenes().gotoScene(scene);
    host_.wait(10800);  // past the curtain, the rain steady, the first flash up
  }
  engine::Headless& host() { return host_; }
  level::LevelScene& level() {
    return *static_cast<level::LevelScene*>(host_.rt().scenes().current());
  }
  // Hangs a freshly caught head of `category` at the bottom of the line.
  void hang(unsigned category) {
    engine::Runtime& rt = host_.rt();
    while (!level().hookActive()) host_.frame();
    engine::ObjectPtr line = named(rt, "FishingLine"), hook = named(rt, "Hook");
    engine::ObjectPtr bait = named(rt, "Swimmer " + std::to_string(category));
    line->height = level::kLineBottom;
    hook->y = level::kHookBottom;
    rt.tweens().cancelOn(bait.get());
    double cx, cy;
    hook->worldCentre(&cx, &cy);
    bait->x = cx;
    bait->y = cy;
    host_.frame();
    bait->x = 1000;
  }

 private:
  std::unique_ptr<app::Game> game_;
  engine::Headless host_;
};

void BM_RainyNightFrame(benchmark::State& st) {
  Busy level("game scene1", 800, 1423);
  for (auto _ : st) level.host().frame();
  engine::Runtime& rt = level.host().rt();
  st.counters["drops"] = static_cast<double>(rt.topLayer().children().size());
  st.counters["tweens"] = static_cast<double>(rt.tweens().liveCount());
}
BENCHMARK(BM_RainyNightFrame)->Unit(benchmark::kMicrosecond);

void BM_GiantHeadOnTheLineFrame(benchmark::State& st) {
  Busy level("game scene2", 800, 1423);
  level.hang(64);
  int n = 0;
  for (auto _ : st) {
    level.host().frame();
    if (++n == 30) {  // the head rises for 1100 ms
      st.PauseTiming();
      level.hang(64);
      n = 0;
      st.ResumeTiming();
    }
  }
}
BENCHMARK(BM_GiantHeadOnTheLineFrame)->Unit(benchmark::kMicrosecond);

void BM_RainyNightDrawSoftware(benchmark::State& st) {
  Busy level("game scene1", 800, 1423);
  engine::Runtime& rt = level.host().rt();
  level.host().renderer().draw(rt.layers());
  for (auto _ : st) {
    level.host().renderer().draw(rt.layers());
    st.PauseTiming();
    level.host().frame();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_RainyNightDrawSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
