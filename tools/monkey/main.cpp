// SPDX-License-Identifier: Zlib
// pellwig-monkey: plays a seeded stream of random touches, keys and trips to the
// background into the whole game, headless, and checks the game's rules after every frame.
//
//   pellwig-monkey [--seed N] [--events N] [--seconds S] [--screen WxH] [--start SCENE]
//                  [--jumps "SCENE,SCENE"] [--cover] [--trace FROM]
//
// --cover also fails the run when a scene it may jump to was never shown.
// Exits 0 when every rule held, 1 with the broken rule and the line that replays it, 2 for
// a bad argument, 128 + the signal's number when SIGTERM or SIGINT stopped the run.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "tools/monkey/monkey.h"
#include "tools/scenario/scenario.h"

namespace {

int usage(const std::string& why) {
  std::cerr << "pellwig-monkey: " << why << "\n"
            << "usage: pellwig-monkey [--seed N] [--events N] [--seconds S] [--screen WxH]\n"
            << "                      [--start SCENE] [--jumps \"SCENE,SCENE\"] [--cover]\n"
            << "                      [--trace FROM]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Before SDL starts, so that a CI timeout or a Ctrl-C stops the run.
  scenario::catchStopSignals();
  monkey::Config c;
  c.stopRequested = scenario::stopSignal;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    std::uint64_t v = 0;
    if (a == "--seed" && more) {
      if (!scenario::parseWhole(argv[++i], UINT32_MAX, &v))
        return usage("--seed takes a whole number up to 4294967295");
      c.seed = static_cast<std::uint32_t>(v);
    } else if (a == "--events" && more) {
      if (!scenario::parseWhole(argv[++i], UINT64_MAX / 2, &v))
        return usage("--events takes a whole number");
      c.events = v;
    } else if (a == "--seconds" && more) {
      if (!scenario::parseWhole(argv[++i], 7 * 24 * 3600, &v))
        return usage("--seconds takes a whole number up to a week");
      c.seconds = static_cast<double>(v);
    } else if (a == "--trace" && more) {
      if (!scenario::parseWhole(argv[++i], UINT64_MAX / 2, &v))
        return usage("--trace takes an event number");
      c.traceFrom = v;
      c.trace = &std::cerr;
    } else if (a == "--screen" && more) {
      int w = 0, h = 0;
      char x = 0, tail = 0;
      if (std::sscanf(argv[++i], "%d%c%d%c", &w, &x, &h, &tail) != 3 || x != 'x' || w <= 0 ||
          h <= 0)
        return usage("--screen takes WxH, for example 1080x1920");
      c.screenW = w;
      c.screenH = h;
    } else if (a == "--cover") {
      c.cover = true;
    } else if (a == "--start" && more) {
      c.start = argv[++i];
    } else if (a == "--jumps" && more) {
      std::string list = argv[++i];
      for (size_t b = 0; b <= list.size();) {
        size_t e = list.find(',', b);
        if (e == std::string::npos) e = list.size();
        if (e > b) c.jumps.push_back(list.substr(b, e - b));
        b = e + 1;
      }
    } else {
      return usage("unexpected argument \"" + a + "\"");
    }
  }
  for (const std::string& j : c.jumps)
    if (monkey::isOverlay(j) || std::find(monkey::sceneNames().begin(), monkey::sceneNames().end(),
                                          j) == monkey::sceneNames().end())
      return usage("cannot jump to \"" + j + "\": not a scene the game goes to");
  const std::string problem = scenario::screenProblem(static_cast<std::uint64_t>(c.screenW),
                                                      static_cast<std::uint64_t>(c.screenH));
  if (!problem.empty()) return usage("--screen: " + problem);
  monkey::guard();
  const monkey::Report r = monkey::run(c);
  monkey::print(r, c, std::cout);
  if (r.signal) return 128 + r.signal;
  return r.ok() ? 0 : 1;
}
