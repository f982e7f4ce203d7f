// SPDX-License-Identifier: Zlib
// The command line of the tools (pellwig-scenario, pellwig-monkey, pellwig-soak): one
// strict reader, its value parsers and the exit codes they share. Nothing here uses SDL or
// the game, so it is fuzzed on its own.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace args {

// The exit codes every tool gives.
inline constexpr int kDone = 0;         // the run did what it was asked, and everything held
inline constexpr int kFailed = 1;       // a rule broke, the heap grew, or an asset is damaged
inline constexpr int kBadArgument = 2;  // a bad argument or script line, named
inline constexpr int kUnwritten = 3;    // the report could not be written whole
// 128 + the signal's number: SIGTERM or SIGINT stopped the run.

// A whole number of decimal digits alone (no sign, space or point), at most `max`; false
// for anything else, *value untouched.
bool parseWhole(std::string_view text, std::uint64_t max, std::uint64_t* value);

// "1080x1920": two whole numbers of digits alone around one 'x'. A side too large to read
// is kept as UINT64_MAX, so that it is refused naming the renderer's limit.
bool parseScreen(std::string_view text, std::uint64_t* w, std::uint64_t* h);

// A number of decimal digits with at most one point between or after them ("5", "0.5",
// "1440", "2."), no sign, exponent or space, from lo to hi; false for anything else.
bool parseDecimal(std::string_view text, double lo, double hi, double* value);

// One option of a tool's command line.
struct Option {
  // "--seed"; empty for the tool's one plain argument (a script), which may not start with
  // a dash.
  std::string_view name;
  // Whether it takes a value (the next argument, whatever it looks like).
  bool takesValue = true;
  // Takes the value (empty for a flag): empty when taken, else why it is refused (the
  // whole message, "--seed takes a whole number from 0 to 4294967295").
  std::function<std::string(const std::string& value)> take;
};

// Reads the arguments after the program's name against the options: each option at most
// once, with its value. Returns an empty string when all were taken, else the message of
// the first that was not (an unknown one, one given twice, one without its value, or what
// its `take` says).
std::string read(int argc, const char* const* argv, const std::vector<Option>& options);

// Writes "tool: why" and the usage to err; returns kBadArgument.
int usage(std::ostream& err, std::string_view tool, std::string_view why, std::string_view usage);

// Flushes the report written to `report`. Returns `code`, or kUnwritten (saying so on err)
// when the report could not be written whole (a full disk, a closed pipe).
int finish(std::ostream& report, std::ostream& err, std::string_view tool, int code);

}  // namespace args
