// SPDX-License-Identifier: Zlib
#include "tools/scenario/script.h"

#include <sstream>

#include "tools/args/args.h"

namespace scenario {

// Turns script bytes into commands: readLine takes one bounded line off the stream, and parseLine
// picks a verb by the line's first word and checks the arguments after it. parseLine resets
// *command first and sets the verb only once the arguments pass, so a refused line leaves
// Verb::None, though x may already be written. printable works apart from both, escaping text byte
// by byte for a terminal.
bool parseLine(const std::string& raw, std::uint64_t maxWaitMs, Command* command,
               std::string* error) {
  *command = Command{};
  std::string line = raw;
  // Trimmed before parsing because rest() takes everything to the line's end: a "\r" left here
  // would become part of a file name.
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.pop_back();
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line[first] == '#') return true;
  std::istringstream in(line.substr(first));
  std::string cmd;
  in >> cmd;
  // Consumes a word to find out, so it has to come after the last argument is read; "wait 5 6" is
  // refused here.
  auto noMore = [&]() {
    std::string extra;
    return !(in >> extra);
  };
  // Keeps blanks inside the name, so "shot my file.png" gives "my file.png".
  auto rest = [&]() {
    std::string r;
    std::getline(in, r);
    const size_t b = r.find_first_not_of(" \t");
    return b == std::string::npos ? std::string() : r.substr(b);
  };
  using Verb = Command::Verb;
  if (cmd == "wait") {
    std::string word;
    if (!(in >> word) || !args::parseWhole(word, maxWaitMs, &command->ms) || !noMore()) {
      *error = "wait takes a whole number of milliseconds from 0 to " + std::to_string(maxWaitMs) +
               " (a day)";
      return false;
    }
    command->verb = Verb::Wait;
    return true;
  }
  if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "cancel") {
    if (!(in >> command->x) || !(in >> command->y) || !noMore()) {
      *error = cmd + " takes two canvas coordinates";
      return false;
    }
    command->verb = cmd == "down"   ? Verb::Down
                    : cmd == "move" ? Verb::Move
                    : cmd == "up"   ? Verb::Up
                                    : Verb::Cancel;
    return true;
  }
  if (cmd == "shot" || cmd == "dump") {
    command->file = rest();
    if (command->file.empty()) {
      *error = cmd + " takes a file name";
      return false;
    }
    command->verb = cmd == "shot" ? Verb::Shot : Verb::Dump;
    return true;
  }
  *error = "unknown command \"" + cmd + "\"";
  return false;
}

LineRead readLine(std::istream& in, std::string* line) {
  line->clear();
  std::streambuf* buffer = in.rdbuf();
  if (!buffer || !in.good()) return in.bad() ? LineRead::Unreadable : LineRead::End;
  bool any = false;
  for (;;) {
    int c = std::char_traits<char>::eof();
    try {
      c = buffer->sbumpc();
    } catch (...) {
      in.setstate(std::ios::badbit);
      return LineRead::Unreadable;
    }
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      // A last line without "\n" still counts, while a script ending in "\n" yields no extra empty
      // line.
      return any ? LineRead::Line : LineRead::End;
    }
    any = true;
    if (c == '\n') return LineRead::Line;
    // Tested after the "\n" check, so exactly kMaxLineBytes bytes plus "\n" pass; one byte more is
    // refused.
    if (line->size() == kMaxLineBytes) return LineRead::TooLong;
    line->push_back(static_cast<char>(c));
  }
}

std::string printable(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  auto escape = [&](unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  };
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7f)
        escape(c);
      else
        out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A whole UTF-8 character: its length from the first byte, no overlong form, no
    // surrogate, nothing past U+10FFFF, and not a C1 control (U+0080 to U+009F).
    const size_t n = c >= 0xc2 && c <= 0xdf   ? 2
                     : c >= 0xe0 && c <= 0xef ? 3
                     : c >= 0xf0 && c <= 0xf4 ? 4
                                              : 0;
    // The length test comes first, so the loop below never reads past the end of text.
    bool whole = n != 0 && i + n <= text.size();
    // Keeps the first byte's payload bits; each later byte adds six. For C3 A9: 3, then 3 << 6 |
    // 0x29 = 0xE9.
    std::uint32_t cp = n == 2 ? c & 0x1fu : n == 3 ? c & 0x0fu : c & 0x07u;
    for (size_t k = 1; whole && k < n; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      whole = (b & 0xc0) == 0x80;
      cp = cp << 6 | (b & 0x3fu);
    }
    const std::uint32_t least = n == 2 ? 0xa0 : n == 3 ? 0x800 : 0x10000;
    whole = whole && cp >= least && cp <= 0x10ffff && (cp < 0xd800 || cp > 0xdfff);
    if (!whole) {
      escape(c);
      // Steps one byte, not n, so the following bytes are judged afresh: C2 9B comes out as
      // "\xc2\x9b".
      ++i;
      continue;
    }
    out.append(text, i, n);
    i += n;
  }
  return out;
}

}  // namespace scenario
