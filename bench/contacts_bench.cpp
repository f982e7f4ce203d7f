// SPDX-License-Identifier: Zlib
// BM_Contacts/<bodies>: one contact step over 10 to 3000 bodies spread at a level's density
// (15 bodies over the 800 x 1423 canvas: the field grows with their number), one in ten a
// hook-like body that meets every swimmer, the rest swimmers that meet only hooks, all
// standing still. In µs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/smoke.h"
#include "engine/contacts.h"
#include "engine/display.h"

namespace {

void BM_Contacts(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const double side = std::sqrt(n / 15.0);
  const double fieldW = 800 * side, fieldH = 1423 * side;
  engine::Contacts contacts;
  std::vector<engine::ObjectPtr> objects;
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1u << 24);
  };
  for (int i = 0; i < n; ++i) {
    auto o = std::make_shared<engine::Rect>(100, 100);
    o->x = next() * fieldW;
    o->y = next() * fieldH;
    objects.push_back(o);
    const bool hook = i % 10 == 0;
    contacts.add(o, {hook ? 40.0 : 78.0, hook ? 1u : 2u << (i % 7), hook ? 254u : 1u, !hook},
                 engine::kNoScope);
  }
  contacts.step();
  for (auto _ : state) contacts.step();
  state.counters["bodies"] = n;
}
BENCHMARK(BM_Contacts)
    ->RangeMultiplier(3)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(bench::times(5))
    ->ReportAggregatesOnly(true);

}  // namespace
