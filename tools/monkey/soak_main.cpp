// SPDX-License-Identifier: Zlib
// pellwig-soak: plays one level for a long stretch of game time, headless and faster than
// real time, and samples the process's memory and the counts of live things as it goes.
//
//   pellwig-soak [--level N] [--minutes M] [--every M] [--seed N] [--screen WxH] [--fast]
//
// --fast starts every attempt above the level's fast threshold (level 0). Exits (as every
// tool, tools/args/args.h) 0 when the heap stayed flat and every rule of the game held, 1
// otherwise, 2 for a bad argument, 3 when the report cannot be written, 128 + the signal's
// number when SIGTERM or SIGINT stopped it.
#include <iostream>
#include <string>

#include "tools/args/args.h"
#include "tools/monkey/soak.h"
#include "tools/scenario/scenario.h"

namespace {

constexpr const char* kTool = "pellwig-soak";
constexpr const char* kUsage =
    "usage: pellwig-soak [--level N] [--minutes M] [--every M] [--seed N] [--screen WxH] "
    "[--fast]\n";

}  // namespace

int main(int argc, char** argv) {
  // Before SDL starts, so that a CI timeout or a Ctrl-C stops the run.
  scenario::catchStopSignals();
  monkey::SoakConfig c;
  c.stopRequested = scenario::stopSignal;
  auto minutes = [](const char* option, double* into) {
    return [option, into](const std::string& v) {
      return args::parseDecimal(v, 0.1, 24 * 60, into) ? std::string()
                                                       : std::string(option) + " takes 0.1 to 1440";
    };
  };
  std::uint64_t w = static_cast<std::uint64_t>(c.screenW),
                h = static_cast<std::uint64_t>(c.screenH);
  const std::string why =
      args::read(argc, argv,
                 {{.name = "--level",
                   .take =
                       [&](const std::string& v) {
                         std::uint64_t n = 0;
                         if (!args::parseWhole(v, 5, &n))
                           return std::string("--level takes a level from 0 to 5");
                         c.level = static_cast<int>(n);
                         return std::string();
                       }},
                  {.name = "--minutes", .take = minutes("--minutes", &c.minutes)},
                  {.name = "--every", .take = minutes("--every", &c.sampleMinutes)},
                  {.name = "--seed",
                   .take =
                       [&](const std::string& v) {
                         std::uint64_t n = 0;
                         if (!args::parseWhole(v, UINT32_MAX, &n))
                           return std::string("--seed takes a whole number from 0 to 4294967295");
                         c.seed = static_cast<std::uint32_t>(n);
                         return std::string();
                       }},
                  {.name = "--screen",
                   .take = [&](const std::string& v) { return scenario::readScreen(v, &w, &h); }},
                  {.name = "--fast", .takesValue = false, .take = [&](const std::string&) {
                     c.aboveFastThreshold = true;
                     return std::string();
                   }}});
  if (!why.empty()) return args::usage(std::cerr, kTool, why, kUsage);
  c.screenW = static_cast<int>(w);
  c.screenH = static_cast<int>(h);
  const monkey::SoakReport r = monkey::soak(c, std::cout);
  monkey::printSoak(r, c, std::cout);
  const int code = r.signal ? 128 + r.signal : monkey::soakFlat(r) ? args::kDone : args::kFailed;
  return args::finish(std::cout, std::cerr, kTool, code);
}
