// SPDX-License-Identifier: Zlib
// Any bytes as a command line (arguments split at NUL bytes) read against a table of the
// kinds of option the tools have; and each argument through every value parser, whose
// results are checked against the text they came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tools/args/args.h"

namespace {

// The digits of v, as a whole number is written without leading zeros.
bool sameNumber(std::string_view text, std::uint64_t v) {
  const size_t first = text.find_first_not_of('0');
  const std::string_view digits = first == std::string_view::npos ? "0" : text.substr(first);
  return digits == std::to_string(v);
}

void parsers(std::string_view text) {
  for (std::uint64_t max :
       {std::uint64_t{0}, std::uint64_t{5}, std::uint64_t{UINT32_MAX}, UINT64_MAX}) {
    std::uint64_t v = 0;
    if (args::parseWhole(text, max, &v) && (v > max || !sameNumber(text, v))) std::abort();
  }
  std::uint64_t w = 0, h = 0;
  if (args::parseScreen(text, &w, &h)) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) std::abort();
    const std::string_view a = text.substr(0, x), b = text.substr(x + 1);
    if ((w != UINT64_MAX && !sameNumber(a, w)) || (h != UINT64_MAX && !sameNumber(b, h)))
      std::abort();
  }
  double d = 0;
  if (args::parseDecimal(text, 0.1, 1440, &d) &&
      (!(d >= 0.1 && d <= 1440) || text.find_first_not_of("0123456789.") != std::string_view::npos))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words{"tool"};
  std::string word;
  for (std::size_t i = 0; i < size && words.size() < 32; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  words.push_back(word);
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  for (const std::string& w : words) parsers(w);

  std::uint64_t seed = 0, w = 0, h = 0;
  double minutes = 0;
  bool fast = false;
  std::string script;
  int taken = 0;
  auto whole = [&](const std::string& v) {
    ++taken;
    return args::parseWhole(v, UINT32_MAX, &seed) ? "" : "--seed takes a whole number";
  };
  const std::string why = args::read(
      static_cast<int>(argv.size()), argv.data(),
      {{.name = "--seed", .take = whole},
       {.name = "--screen",
        .take =
            [&](const std::string& v) {
              ++taken;
              return args::parseScreen(v, &w, &h) ? "" : "--screen takes WxH";
            }},
       {.name = "--minutes",
        .take =
            [&](const std::string& v) {
              ++taken;
              return args::parseDecimal(v, 0.1, 1440, &minutes) ? ""
                                                                : "--minutes takes 0.1 to 1440";
            }},
       {.name = "--fast",
        .takesValue = false,
        .take =
            [&](const std::string& v) {
              ++taken;
              fast = true;
              return v.empty() ? std::string() : std::string("a flag took a value");
            }},
       {.name = "", .take = [&](const std::string& v) {
          ++taken;
          script = v;
          return v.empty() || v[0] == '-' ? std::string("the script took an option")
                                          : std::string();
        }}});
  // Read whole, every argument was taken by one option, each option at most once.
  if (why.empty() && (taken > 5 || seed > UINT32_MAX)) std::abort();
  if (why == "a flag took a value" || why == "the script took an option") std::abort();
  return 0;
}
