// SPDX-License-Identifier: Zlib
#include "tools/scenario/script.h"

#include <sstream>

#include "tools/args/args.h"

namespace scenario {

// Turns script text into commands in two independent steps. readLine takes one line of bounded
// length from the stream's buffer; parseLine trims it, picks a branch by its first word and reads
// that branch's arguments. The verb is set only once the arguments pass, so after a failure it is
// still None, though other fields may be filled.
bool parseLine(const std::string& raw, std::uint64_t maxWaitMs, Command* command,
               std::string* error) {
  *command = Command{};
  std::string line = raw;
  // Also drops the "\r" of a CRLF file, which would otherwise end up in a file name.
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.pop_back();
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line[first] == '#') return true;
  std::istringstream in(line.substr(first));
  std::string cmd;
  in >> cmd;
  // Refuses surplus words: "down 10 20 5" fails on the 5.
  auto noMore = [&]() {
    std::string extra;
    return !(in >> extra);
  };
  // Keeps inner spaces, so "shot my file.png" names "my file.png".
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
  // Reading the buffer directly bypasses the stream's own state keeping, so the state is tested
  // here and set by hand below.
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
      // A last line without "\n" still counts; the next call then finds eofbit set and returns
      // End.
      return any ? LineRead::Line : LineRead::End;
    }
    any = true;
    if (c == '\n') return LineRead::Line;
    // Tested after the newline, so exactly 4096 bytes followed by "\n" pass and a 4097th byte is
    // refused.
    if (line->size() == kMaxLineBytes) return LineRead::TooLong;
    line->push_back(static_cast<char>(c));
  }
}

}  // namespace scenario
