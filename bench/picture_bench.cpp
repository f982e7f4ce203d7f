// SPDX-License-Identifier: Zlib
// BM_DecodeSheet/<how>: decoding Pellwig's sprite sheet as a 1080-wide screen draws it (its
// "@2x" file, whose palette has opacities, so that it decodes into 32-bit RGBA): /rgba as the
// accelerated renderer takes it, in the byte order decoded; /argb put in ARGB order as the
// software renderer needs; /bare the PNG decoder alone, the floor. In ms.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <string>

#include "bench/smoke.h"
#include "engine/assets.h"
#include "engine/picture.h"

namespace {

const char* const kSheet = "Untitled_Pellwig@2x.png";

void decodeSheet(benchmark::State& st, bool rgba) {
  const engine::Assets assets(engine::findAssetDir());
  for (auto _ : st) {
    engine::Decoded d;
    d.file = kSheet;
    d.rgbaTaken = rgba;
    engine::decode(assets.path(kSheet), &d);
    if (!d.surface) {
      st.SkipWithError(d.error.c_str());
      break;
    }
    engine::freeDecoded(d.surface);
  }
}
BENCHMARK_CAPTURE(decodeSheet, rgba, true)
    ->Name("BM_DecodeSheet/rgba")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench::atLeast(0.5));
BENCHMARK_CAPTURE(decodeSheet, argb, false)
    ->Name("BM_DecodeSheet/argb")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench::atLeast(0.5));

void BM_DecodeSheetBare(benchmark::State& st) {
  const std::string path = engine::Assets(engine::findAssetDir()).path(kSheet);
  for (auto _ : st) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
      st.SkipWithError(IMG_GetError());
      break;
    }
    SDL_FreeSurface(s);
  }
}
BENCHMARK(BM_DecodeSheetBare)
    ->Name("BM_DecodeSheet/bare")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench::atLeast(0.5));

}  // namespace
