// pellwig-scenario: runs any scene of the game headless on a chosen screen, plays a
// script of touches and waits, and writes screenshots and state dumps.
//
//   pellwig-scenario --screen WxH [--seed N] --start "SCENE" SCRIPT
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/scenario/scenario.h"

namespace {
int usage(const std::string& why) {
  std::cerr << "pellwig-scenario: " << why << "\n"
            << "usage: pellwig-scenario --screen WxH [--seed N] --start \"SCENE\" SCRIPT\n";
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  int w = 0, h = 0;
  unsigned long seed = 1;
  std::string start, scriptPath;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--screen" && i + 1 < argc) {
      char x = 0;
      char tail = 0;
      if (std::sscanf(argv[++i], "%d%c%d%c", &w, &x, &h, &tail) != 3 || x != 'x' || w <= 0 ||
          h <= 0)
        return usage("--screen takes WxH, for example 1080x1920");
    } else if (a == "--seed" && i + 1 < argc) {
      char* end = nullptr;
      seed = std::strtoul(argv[++i], &end, 10);
      if (!end || *end) return usage("--seed takes a whole number");
    } else if (a == "--start" && i + 1 < argc) {
      start = argv[++i];
    } else if (!a.empty() && a[0] != '-' && scriptPath.empty()) {
      scriptPath = a;
    } else {
      return usage("unexpected argument \"" + a + "\"");
    }
  }
  if (w == 0) return usage("--screen is missing");
  if (start.empty()) return usage("--start is missing");
  if (scriptPath.empty()) return usage("the script is missing");
  std::ifstream script(scriptPath);
  if (!script) return usage("cannot read the script \"" + scriptPath + "\"");
  scenario::Session session(w, h, static_cast<std::uint32_t>(seed));
  if (!session.start(start)) return usage("there is no scene \"" + start + "\"");
  return session.runScript(script, std::cerr);
}
