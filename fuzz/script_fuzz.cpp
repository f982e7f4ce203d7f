// SPDX-License-Identifier: Zlib
// Any bytes as a scenario script: read line by line within the bound, and each line
// either a command with its arguments in range or refused with a message.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tools/scenario/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  constexpr std::uint64_t kDay = 24 * 60 * 60 * 1000;
  std::string line;
  std::size_t lines = 0;
  for (scenario::LineRead r; (r = scenario::readLine(in, &line)) != scenario::LineRead::End;) {
    if (line.size() > scenario::kMaxLineBytes || ++lines > size + 1) std::abort();
    if (r == scenario::LineRead::TooLong) break;  // the tool stops there
    if (r != scenario::LineRead::Line || line.find('\n') != std::string::npos) std::abort();
    scenario::Command c;
    std::string error;
    if (!scenario::parseLine(line, kDay, &c, &error)) {
      if (error.empty()) std::abort();
      continue;
    }
    using Verb = scenario::Command::Verb;
    if (c.verb == Verb::Wait && c.ms > kDay) std::abort();
    if ((c.verb == Verb::Shot || c.verb == Verb::Dump) && c.file.empty()) std::abort();
  }
  return 0;
}
