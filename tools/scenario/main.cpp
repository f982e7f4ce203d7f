// SPDX-License-Identifier: Zlib
// pellwig-scenario: runs any scene of the game headless on a chosen screen, plays a
// script of touches and waits, and writes screenshots and state dumps.
//
//   pellwig-scenario --screen WxH [--seed N] --start "SCENE" SCRIPT
//
// Exit codes: 0 done, 2 a bad argument or script line (named), 128 + the signal's number
// when SIGTERM or SIGINT stopped the run.
#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "tools/scenario/scenario.h"

namespace {

int usage(const std::string& why) {
  std::cerr << "pellwig-scenario: " << why << "\n"
            << "usage: pellwig-scenario --screen WxH [--seed N] --start \"SCENE\" SCRIPT\n";
  return 2;
}

// "1080x1920": two whole numbers; false for anything else. A side too large to read is
// kept as UINT64_MAX, so that it is refused naming the renderer's limit.
bool parseScreen(const std::string& text, std::uint64_t* w, std::uint64_t* h) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  auto side = [](const std::string& digits, std::uint64_t* v) {
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    if (!scenario::parseWhole(digits, UINT64_MAX, v)) *v = UINT64_MAX;
    return true;
  };
  return side(text.substr(0, x), w) && side(text.substr(x + 1), h);
}

}  // namespace

int main(int argc, char** argv) {
  // Before SDL starts, so that a CI timeout or a Ctrl-C stops the run.
  scenario::catchStopSignals();

  std::uint64_t w = 0, h = 0, seed = 1;
  bool screen = false;
  std::string start, scriptPath, screenText;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--screen" && i + 1 < argc) {
      screenText = argv[++i];
      if (!parseScreen(screenText, &w, &h) || w == 0 || h == 0)
        return usage("--screen takes WxH, for example 1080x1920");
      screen = true;
    } else if (a == "--seed" && i + 1 < argc) {
      if (!scenario::parseWhole(argv[++i], UINT32_MAX, &seed))
        return usage("--seed takes a whole number from 0 to 4294967295");
    } else if (a == "--start" && i + 1 < argc) {
      start = argv[++i];
    } else if (!a.empty() && a[0] != '-' && scriptPath.empty()) {
      scriptPath = a;
    } else {
      return usage("unexpected argument \"" + a + "\"");
    }
  }
  if (!screen) return usage("--screen is missing");
  if (start.empty()) return usage("--start is missing");
  if (scriptPath.empty()) return usage("the script is missing");
  const std::string problem = scenario::screenProblem(w, h);
  if (!problem.empty()) return usage("--screen " + screenText + ": " + problem);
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
