// SPDX-License-Identifier: Zlib
// BM_AssetCheck: the start-up check of the game's asset folder (the list read, every file
// read whole for its checksum, each header checked), against /bare: the same files read
// whole with stdio on one thread, checking nothing, the floor of what reading them costs.
// Both read from the page cache after the first iteration, as a second start-up does; a
// first start from a cold disk costs the disk's time on top of both. In ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/smoke.h"
#include "engine/asset_check.h"
#include "engine/assets.h"
#include "engine/manifest.h"

namespace {

void BM_AssetCheck(benchmark::State& st) {
  const engine::Assets assets(engine::findAssetDir());
  for (auto _ : st) {
    const std::vector<std::string> problems = engine::checkAssets(assets.dir());
    if (!problems.empty()) st.SkipWithError(problems.front().c_str());
  }
}
BENCHMARK(BM_AssetCheck)->Unit(benchmark::kMillisecond)->MinTime(bench::atLeast(1.0));

// Every file the list names, with its files at the other rungs of the ladder.
std::vector<std::string> listedFiles(const engine::Assets& assets) {
  std::string text;
  if (std::FILE* f = std::fopen(assets.path("manifest.tsv").c_str(), "rb")) {
    char block[4096];
    for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) text.append(block, n);
    std::fclose(f);
  }
  std::vector<engine::AssetRow> rows;
  engine::readAssetList(text, &rows);
  std::vector<std::string> files;
  for (const engine::AssetRow& r : rows)
    for (size_t rung = 0; rung < std::size(engine::kLadder); ++rung)
      if (r.listed[rung])
        files.push_back(assets.path(engine::variantName(r.file, engine::kLadder[rung])));
  return files;
}

void BM_AssetCheckBare(benchmark::State& st) {
  const engine::Assets assets(engine::findAssetDir());
  const std::vector<std::string> files = listedFiles(assets);
  std::vector<char> buffer(1 << 20);
  for (auto _ : st) {
    size_t bytes = 0;
    for (const std::string& p : files) {
      std::FILE* f = std::fopen(p.c_str(), "rb");
      if (!f) continue;
      for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0;) bytes += n;
      std::fclose(f);
    }
    benchmark::DoNotOptimize(bytes);
    st.counters["MB"] = static_cast<double>(bytes) / 1e6;
  }
}
BENCHMARK(BM_AssetCheckBare)
    ->Name("BM_AssetCheck/bare")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench::atLeast(1.0));

}  // namespace
