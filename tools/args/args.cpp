// SPDX-License-Identifier: Zlib
#include "tools/args/args.h"

#include <algorithm>

namespace args {

// Reads decimal digits only, so a sign, a space or an empty text is refused; *value is written
// only on success.
bool parseWhole(std::string_view text, std::uint64_t max, std::uint64_t* value) {
  if (text.empty() || text.size() > 20) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before the multiplication, so v never wraps. With max 4294967295 and "4294967296", v
    // is 429496729 at the last digit and (max - 6) / 10 is 429496728, hence refused. The first
    // half keeps max - digit from wrapping below zero.
    if (digit > max || v > (max - digit) / 10) return false;
    v = v * 10 + digit;
  }
  *value = v;
  return true;
}

bool parseScreen(std::string_view text, std::uint64_t* w, std::uint64_t* h) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto side = [](std::string_view digits, std::uint64_t* v) {
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
      return false;
    // A side of digits too large to hold becomes UINT64_MAX instead of a syntax error, so the
    // caller can still refuse it by size. Zero passes here too.
    if (!parseWhole(digits, UINT64_MAX, v)) *v = UINT64_MAX;
    return true;
  };
  return side(text.substr(0, x), w) && side(text.substr(x + 1), h);
}

bool parseDecimal(std::string_view text, double lo, double hi, double* value) {
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view part =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  auto digits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // "5." and ".5" are accepted, a lone "." is not.
  if (whole.empty() && part.empty()) return false;
  if (!digits(whole) || !digits(part) || whole.size() > 15 || part.size() > 15) return false;
  double v = 0;
  for (char c : whole) v = v * 10 + (c - '0');
  double scale = 1;
  // Each digit weighs a tenth of the one before: "0.25" adds 2 * 0.1, then 5 * 0.01.
  for (char c : part) v += (c - '0') * (scale /= 10);
  if (!(v >= lo && v <= hi)) return false;
  *value = v;
  return true;
}

// Returns the first complaint, or an empty string when all is well; options before the bad one
// have already been taken.
std::string read(int argc, const char* const* argv, const std::vector<Option>& options) {
  std::vector<bool> seen(options.size(), false);
  auto find = [&](std::string_view name) {
    for (size_t i = 0; i < options.size(); ++i)
      if (options[i].name == name) return i;
    return options.size();
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.empty()) return "unexpected argument \"\"";
    const bool plain = a[0] != '-';
    // A plain argument matches the option whose name is empty; without one in the table it is
    // unexpected.
    const size_t o = find(plain ? std::string_view() : std::string_view(a));
    if (o == options.size()) return "unexpected argument \"" + a + "\"";
    const Option& opt = options[o];
    const std::string shown = plain ? "\"" + a + "\"" : a;
    if (seen[o]) return plain ? "unexpected argument " + shown : a + " is given more than once";
    seen[o] = true;
    std::string value;
    if (plain) {
      value = a;
    } else if (opt.takesValue) {
      if (i + 1 >= argc) return a + " needs a value";
      // The next argument is the value even if it starts with a dash, so "--seed -1" hands "-1" to
      // take.
      value = argv[++i];
    }
    std::string why = opt.take(value);
    if (!why.empty()) return why;
  }
  return {};
}

int usage(std::ostream& err, std::string_view tool, std::string_view why, std::string_view line) {
  err << tool << ": " << why << "\n" << line;
  if (!line.empty() && line.back() != '\n') err << "\n";
  return kBadArgument;
}

int finish(std::ostream& report, std::ostream& err, std::string_view tool, int code) {
  // Buffered output may fail only when flushed, so the stream's state is tested afterwards; a
  // failure replaces the given code.
  report.flush();
  if (report) return code;
  err << tool << ": cannot write the report (the disk is full, or the pipe was closed)\n";
  return kUnwritten;
}

}  // namespace args
