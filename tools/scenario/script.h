// SPDX-License-Identifier: Zlib
// The scenario tool's script: reading its lines, bounded in length, and each line into a
// command. Nothing here runs the game, so it is fuzzed on its own.
//
//   wait MS                  the game's time goes on by MS milliseconds (whole frames)
//   down X Y, move X Y,      a touch begins, moves, ends or is cancelled at canvas (X, Y)
//   up X Y, cancel X Y
//   shot FILE, dump FILE     a screenshot (PNG), the screen as JSON
//   # ...                    a comment; empty lines do nothing
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

namespace scenario {

// The longest line a script may have, in bytes: a command and a few numbers or a file name.
inline constexpr std::size_t kMaxLineBytes = 4096;

// One line of a script.
struct Command {
  enum class Verb { None, Wait, Down, Move, Up, Cancel, Shot, Dump };
  Verb verb = Verb::None;  // None: an empty line or a comment
  std::uint64_t ms = 0;    // wait
  double x = 0, y = 0;     // a touch's canvas point
  std::string file;        // shot, dump
};

// Reads one line into *command; false with the message when it is no command, or its
// arguments are wrong (a wait of more than maxWaitMs among them). Spaces, tabs and a
// "\r" at the end are ignored.
bool parseLine(const std::string& line, std::uint64_t maxWaitMs, Command* command,
               std::string* error);

// What reading a line of a script found.
enum class LineRead {
  Line,        // a line, in *line without its "\n"
  End,         // the end of the script
  TooLong,     // a line longer than kMaxLineBytes (the rest of it is not read)
  Unreadable,  // the script could not be read on
};

// Reads the next line of a script, holding at most kMaxLineBytes of it.
LineRead readLine(std::istream& in, std::string* line);

// The text as it may be shown on a terminal: each byte that is no printable character (a
// control byte such as the escape that begins a terminal's command, a C1 control, a byte
// of no whole UTF-8 character) written as "\x1b"; everything else, UTF-8 letters among
// them, as it is.
std::string printable(const std::string& text);

}  // namespace scenario
