// SPDX-License-Identifier: Zlib
// The runtime's work for one frame (input and hit test, timers, tweens, sprites,
// contacts; drawing excluded) with 200 display objects, 150 running tweens, 30 timers and
// 8 bodies.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/smoke.h"
#include "engine/runtime.h"

namespace {

void BM_RuntimeFrame(benchmark::State& state) {
  engine::Runtime rt(engine::RuntimeConfig{});
  auto scene = std::make_shared<engine::Group>();
  rt.topLayer().insert(scene);
  std::vector<engine::ObjectPtr> objects;
  for (int i = 0; i < 200; ++i) {
    auto o = std::make_shared<engine::Rect>(100, 100);
    o->x = (i * 37) % 800;
    o->y = (i * 53) % 1200;
    o->onTouch = [](const engine::TouchEvent&) { return false; };
    scene->insert(o);
    objects.push_back(o);
  }
  // Tweens that restart when they end keep 150 running at all times.
  std::function<void(int)> restart = [&](int i) {
    engine::ObjectPtr o = objects[i];
    rt.tweens().start(
        o, {{engine::Prop::X, o->x > 400 ? 0.0 : 800.0}, {engine::Prop::Rotation, 360}},
        2000 + i * 10, [&restart, i] { restart(i); }, engine::kNoScope);
  };
  for (int i = 0; i < 150; ++i) restart(i);
  int fired = 0;
  for (int i = 0; i < 30; ++i)
    rt.timers().start(
        i < 10 ? 10 : 1000, engine::kForever, [&fired] { ++fired; }, engine::kNoScope);
  for (int i = 0; i < 8; ++i)
    rt.contacts().add(objects[i * 20],
                      {i == 0 ? 40.0 : 78.0, i == 0 ? 1u : 2u << i, i == 0 ? 254u : 1u},
                      engine::kNoScope);
  int frame = 0;
  for (auto _ : state) {
    rt.touch().queue({frame % 2 ? engine::Phase::Ended : engine::Phase::Began, 400, 600});
    rt.step();
    ++frame;
  }
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_RuntimeFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(bench::times(5))
    ->ReportAggregatesOnly(true);

}  // namespace
