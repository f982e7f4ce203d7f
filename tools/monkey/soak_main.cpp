// SPDX-License-Identifier: Zlib
// pellwig-soak: plays one level for a long stretch of game time, headless and faster than
// real time, and samples the process's memory and the counts of live things as it goes.
//
//   pellwig-soak [--level N] [--minutes M] [--every M] [--seed N] [--screen WxH] [--fast]
//
// --fast starts every attempt above the level's fast threshold (level 0). Exits 0 when the
// heap stayed flat and every rule of the game held, 1 otherwise, 2 for a bad argument, 128 +
// the signal's number when SIGTERM or SIGINT stopped it.
#include <cstdio>
#include <iostream>
#include <string>

#include "tools/monkey/soak.h"
#include "tools/scenario/scenario.h"

namespace {

int usage(const std::string& why) {
  std::cerr << "pellwig-soak: " << why << "\n"
            << "usage: pellwig-soak [--level N] [--minutes M] [--every M] [--seed N] "
               "[--screen WxH] [--fast]\n";
  return 2;
}

bool number(const char* text, double lo, double hi, double* v) {
  char* end = nullptr;
  *v = std::strtod(text, &end);
  return end && *end == 0 && end != text && *v >= lo && *v <= hi;
}

}  // namespace

int main(int argc, char** argv) {
  // Before SDL starts, so that a CI timeout or a Ctrl-C stops the run.
  scenario::catchStopSignals();
  monkey::SoakConfig c;
  c.stopRequested = scenario::stopSignal;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    double v = 0;
    if (a == "--level" && more) {
      if (!number(argv[++i], 0, 5, &v) || v != static_cast<int>(v))
        return usage("--level takes a level from 0 to 5");
      c.level = static_cast<int>(v);
    } else if (a == "--minutes" && more) {
      if (!number(argv[++i], 0.1, 24 * 60, &v)) return usage("--minutes takes 0.1 to 1440");
      c.minutes = v;
    } else if (a == "--every" && more) {
      if (!number(argv[++i], 0.1, 24 * 60, &v)) return usage("--every takes 0.1 to 1440");
      c.sampleMinutes = v;
    } else if (a == "--seed" && more) {
      if (!number(argv[++i], 0, 4294967295.0, &v) ||
          v != static_cast<double>(static_cast<std::uint32_t>(v)))
        return usage("--seed takes a whole number up to 4294967295");
      c.seed = static_cast<std::uint32_t>(v);
    } else if (a == "--screen" && more) {
      int w = 0, h = 0;
      char x = 0, tail = 0;
      if (std::sscanf(argv[++i], "%d%c%d%c", &w, &x, &h, &tail) != 3 || x != 'x' || w <= 0 ||
          h <= 0)
        return usage("--screen takes WxH, for example 1080x1920");
      c.screenW = w;
      c.screenH = h;
    } else if (a == "--fast") {
      c.aboveFastThreshold = true;
    } else {
      return usage("unexpected argument \"" + a + "\"");
    }
  }
  const std::string problem = scenario::screenProblem(static_cast<std::uint64_t>(c.screenW),
                                                      static_cast<std::uint64_t>(c.screenH));
  if (!problem.empty()) return usage("--screen: " + problem);
  const monkey::SoakReport r = monkey::soak(c, std::cout);
  monkey::printSoak(r, c, std::cout);
  if (r.signal) return 128 + r.signal;
  return monkey::soakFlat(r) ? 0 : 1;
}
