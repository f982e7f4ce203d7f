// SPDX-License-Identifier: Zlib
// pellwig-flash: the flash analysis of the game's flashing moments (each scare's worst
// second, level 1's lightning, the hurt flash) on a chosen screen, as a Markdown table:
// the largest share of the screen that flashes in any one second, on cells of 5, 10 and
// 20 canvas units, and the most opposing changes one cell makes in a second.
//
//   pellwig-flash [--screen WxH] [--seconds S]
//
// Exit codes (those of every tool, tools/args/args.h): 0 done, 2 a bad argument, 1 a clip
// that could not be reached, 4 a clip over a quarter of the screen.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tools/args/args.h"
#include "tools/flash/flash.h"
#include "tools/scenario/scenario.h"

int main(int argc, char** argv) {
  std::uint64_t w = 400, h = 600;
  double seconds = 3;
  const std::string why =
      args::read(argc, argv,
                 {{.name = "--screen",
                   .take = [&](const std::string& v) { return scenario::readScreen(v, &w, &h); }},
                  {.name = "--seconds", .take = [&](const std::string& v) {
                     return args::parseDecimal(v, 1.1, 60, &seconds)
                                ? std::string()
                                : "--seconds takes a number from 1.1 to 60";
                   }}});
  if (!why.empty())
    return args::usage(std::cerr, "pellwig-flash", why,
                       "usage: pellwig-flash [--screen WxH] [--seconds S]\n");
  std::printf(
      "| clip | flashing, 5-unit cells | 10-unit cells | 20-unit cells | most changes a "
      "second |\n");
  std::printf("|---|---|---|---|---|\n");
  int code = 0;
  for (const flash::Clip& clip : flash::clips()) {
    std::vector<flash::Cells> cells;
    std::string problem;
    if (!flash::record(clip, static_cast<int>(w), static_cast<int>(h), seconds, {5, 10, 20}, &cells,
                       &problem)) {
      std::cerr << "pellwig-flash: " << clip.name << ": " << problem << "\n";
      code = 1;
      continue;
    }
    std::printf("| %s |", clip.name.c_str());
    int most = 0;
    for (const flash::Cells& c : cells) {
      const flash::Figures f = flash::analyse(c);
      std::printf(" %.1f %% |", 100 * f.worstArea);
      most = std::max(most, f.mostChanges);
      if (code == 0 && f.worstArea >= flash::kMostArea) code = 4;
    }
    std::printf(" %d |\n", most);
  }
  return code;
}
