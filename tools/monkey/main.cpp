// SPDX-License-Identifier: Zlib
// pellwig-monkey: plays a seeded stream of random touches, keys and trips to the
// background into the whole game, headless, and checks the game's rules after every frame.
//
//   pellwig-monkey [--seed N] [--events N] [--seconds S] [--screen WxH] [--start SCENE]
//                  [--jumps "SCENE,SCENE"] [--cover] [--trace FROM]
//
// --cover also fails the run when a scene it may jump to was never shown.
// Exits (as every tool, tools/args/args.h) 0 when every rule held, 1 with the broken rule
// and the line that replays it, 2 for a bad argument, 3 when the report cannot be written,
// 128 + the signal's number when SIGTERM or SIGINT stopped the run.
#include <algorithm>
#include <iostream>
#include <string>

#include "kit/names.h"
#include "tools/args/args.h"
#include "tools/monkey/monkey.h"
#include "tools/scenario/scenario.h"

namespace {

constexpr const char* kTool = "pellwig-monkey";
constexpr const char* kUsage =
    "usage: pellwig-monkey [--seed N] [--events N] [--seconds S] [--screen WxH]\n"
    "                      [--start SCENE] [--jumps \"SCENE,SCENE\"] [--cover]\n"
    "                      [--trace FROM]\n";

// A scene the monkey can be in: one the game goes to, but not an Overlay.
bool playable(const std::string& scene) {
  const std::vector<std::string>& names = kit::everyScene();
  return !kit::isOverlay(scene) && std::find(names.begin(), names.end(), scene) != names.end();
}

}  // namespace

int main(int argc, char** argv) {
  // Before SDL starts, so that a CI timeout or a Ctrl-C stops the run.
  scenario::catchStopSignals();
  monkey::Config c;
  c.stopRequested = scenario::stopSignal;
  auto whole = [](std::uint64_t max, const char* message, auto set) {
    return [max, message, set](const std::string& v) {
      std::uint64_t n = 0;
      if (!args::parseWhole(v, max, &n)) return std::string(message);
      set(n);
      return std::string();
    };
  };
  std::uint64_t w = static_cast<std::uint64_t>(c.screenW),
                h = static_cast<std::uint64_t>(c.screenH);
  const std::string why =
      args::read(argc, argv,
                 {{.name = "--seed",
                   .take = whole(UINT32_MAX, "--seed takes a whole number from 0 to 4294967295",
                                 [&](std::uint64_t n) { c.seed = static_cast<std::uint32_t>(n); })},
                  {.name = "--events",
                   .take = whole(UINT64_MAX / 2, "--events takes a whole number",
                                 [&](std::uint64_t n) { c.events = n; })},
                  {.name = "--seconds",
                   .take = whole(7 * 24 * 3600, "--seconds takes a whole number up to a week",
                                 [&](std::uint64_t n) { c.seconds = static_cast<double>(n); })},
                  {.name = "--trace",
                   .take = whole(UINT64_MAX / 2, "--trace takes an event number",
                                 [&](std::uint64_t n) {
                                   c.traceFrom = n;
                                   c.trace = &std::cerr;
                                 })},
                  {.name = "--screen",
                   .take = [&](const std::string& v) { return scenario::readScreen(v, &w, &h); }},
                  {.name = "--cover",
                   .takesValue = false,
                   .take =
                       [&](const std::string&) {
                         c.cover = true;
                         return std::string();
                       }},
                  {.name = "--start",
                   .take =
                       [&](const std::string& v) {
                         c.start = v;
                         return playable(v) ? std::string()
                                            : "--start " + v + ": not a scene the game goes to";
                       }},
                  {.name = "--jumps", .take = [&](const std::string& v) {
                     for (size_t b = 0; b <= v.size();) {
                       size_t e = v.find(',', b);
                       if (e == std::string::npos) e = v.size();
                       const std::string j = v.substr(b, e - b);
                       if (!playable(j))
                         return "cannot jump to \"" + j + "\": not a scene the game goes to";
                       c.jumps.push_back(j);
                       b = e + 1;
                     }
                     return std::string();
                   }}});
  if (!why.empty()) return args::usage(std::cerr, kTool, why, kUsage);
  c.screenW = static_cast<int>(w);
  c.screenH = static_cast<int>(h);
  monkey::guard();
  const monkey::Report r = monkey::run(c);
  monkey::print(r, c, std::cout);
  const int code = r.signal ? 128 + r.signal : r.ok() ? args::kDone : args::kFailed;
  return args::finish(std::cout, std::cerr, kTool, code);
}
