// SPDX-License-Identifier: Zlib
// pellwig-scenario: runs any scene of the game headless on a chosen screen, plays a
// script of touches and waits, and writes screenshots and state dumps.
//
//   pellwig-scenario --screen WxH [--seed N] --start "SCENE" SCRIPT
//
// Exit codes (those of every tool, tools/args/args.h): 0 done, 1 an asset that cannot be
// decoded (named), 2 a bad argument or script line (named), 3 a shot or dump that cannot
// be written, 128 + the signal's number when SIGTERM or SIGINT stopped the run.
#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/args/args.h"
#include "tools/scenario/scenario.h"
#include "tools/scenario/script.h"

namespace {

constexpr const char* kTool = "pellwig-scenario";
constexpr const char* kUsage =
    "usage: pellwig-scenario --screen WxH [--seed N] --start \"SCENE\" SCRIPT\n";

// The reason may quote the command line: shown escaped where it is no printable text.
int usage(const std::string& why) {
  return args::usage(std::cerr, kTool, scenario::printable(why), kUsage);
}

}  // namespace

int main(int argc, char** argv) {
  // Before SDL starts, so that a CI timeout or a Ctrl-C stops the run.
  scenario::catchStopSignals();

  std::uint64_t w = 0, h = 0, seed = 1;
  std::string start, scriptPath;
  const std::string why =
      args::read(argc, argv,
                 {{.name = "--screen",
                   .take = [&](const std::string& v) { return scenario::readScreen(v, &w, &h); }},
                  {.name = "--seed",
                   .take =
                       [&](const std::string& v) {
                         return args::parseWhole(v, UINT32_MAX, &seed)
                                    ? std::string()
                                    : "--seed takes a whole number from 0 to 4294967295";
                       }},
                  {.name = "--start",
                   .take =
                       [&](const std::string& v) {
                         start = v;
                         return v.empty() ? "--start takes the name of a scene" : "";
                       }},
                  {.name = "", .take = [&](const std::string& v) {
                     scriptPath = v;
                     return std::string();
                   }}});
  if (!why.empty()) return usage(why);
  if (w == 0) return usage("--screen is missing");
  if (start.empty()) return usage("--start is missing");
  if (scriptPath.empty()) return usage("the script is missing");
  struct stat st {};
  if (stat(scriptPath.c_str(), &st) != 0)
    return usage("cannot read the script \"" + scriptPath + "\": " + std::strerror(errno));
  if (S_ISDIR(st.st_mode))
    return usage("the script \"" + scriptPath + "\" is a folder, not a file");
  std::ifstream script(scriptPath, std::ios::binary);
  if (!script) return usage("cannot read the script \"" + scriptPath + "\"");
  scenario::Session session(static_cast<int>(w), static_cast<int>(h),
                            static_cast<std::uint32_t>(seed));
  session.stopRequested = scenario::stopSignal;
  if (!session.start(start)) return usage("there is no scene \"" + start + "\"");
  return session.runScript(script, std::cerr);
}
