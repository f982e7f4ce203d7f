// SPDX-License-Identifier: Zlib
// Faults around the game's process: started with its standard streams closed, short of
// memory or of threads, and the scenario tool quoting a hostile script to a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/files.h"
#include "tests/asset_list.h"
#include "tools/scenario/script.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = PELLWIG_ASSET_DIR;

using assetlist::bytesOf;

// A scratch folder, removed with the fixture.
struct Scratch {
  fs::path dir;
  explicit Scratch(const std::string& tag) {
    dir = fs::temp_directory_path() / ("pellwig-process-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Scratch() { fs::remove_all(dir); }
};

// Started with 0, 1 and 2 closed, as some launchers and services start a program: each is
// /dev/null again before anything is opened, so the next file opened is not taken for the
// standard error. A stream that is open stays as it is.
TEST(Process, ClosedStandardStreamsAreOpenedOnDevNull) {
  for (const bool keepOut : {false, true}) {
    SCOPED_TRACE(keepOut ? "standard output open" : "all three closed");
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (keepOut) ::dup2(pipe[1], 1);
      for (int fd = 0; fd <= 2; ++fd)
        if (fd != 1 || !keepOut) ::close(fd);
      engine::files::openStandardStreams();
      int code = 0;
      for (int fd = 0; fd <= 2; ++fd) {
        char target[PATH_MAX] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        const bool devNull = n > 0 && std::string(target, static_cast<size_t>(n)) == "/dev/null";
        if (devNull == (fd == 1 && keepOut)) code |= 1 << fd;
      }
      const int next = ::open("/proc/self/status", O_RDONLY);
      if (next <= 2) code |= 8;
      if (keepOut && ::write(1, "kept", 4) != 4) code |= 16;
      ::_exit(code);
    }
    ::close(pipe[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    char got[8] = {};
    const ssize_t n = ::read(pipe[0], got, sizeof got);
    ::close(pipe[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1, 2, 4: descriptor 0, 1, 2 wrong; 8: a file took one";
    EXPECT_EQ(std::string(got, n > 0 ? static_cast<size_t>(n) : 0), keepOut ? "kept" : "");
  }
}

// AddressSanitizer reserves terabytes of address space for its shadow: no limit on it
// leaves a sanitized program room to start.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// A copy of the game beside an asset folder of our own.
struct GameCopy : Scratch {
  fs::path assets = dir / "assets";
  explicit GameCopy(const std::string& tag) : Scratch(tag) {
    fs::create_directories(dir / "bin");
    fs::create_directories(assets);
    fs::copy_file(fs::path(PELLWIG_SCENARIO).parent_path() / "pellwig", dir / "bin" / "pellwig");
  }
  // Runs the game with no display, after `before` (prlimit and its limits); its exit code
  // (128 + the signal for one that killed it) and what it said.
  std::pair<int, std::string> run(const std::string& before) const {
    const fs::path err = dir / "err.txt";
    const std::string cmd = "DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=offscreen timeout 60 " +
                            before + " '" + (dir / "bin" / "pellwig").string() + "' 2> '" +
                            err.string() + "'";
    const int status = std::system(("bash -c \"" + cmd + "\"").c_str());
    return {WEXITSTATUS(status), bytesOf(err)};
  }
};

// Short of memory under a 300 MB address space: an asset list of 400 MB cannot be read whole,
// and the game says what it was doing and exits 1. A listed sound of 400 MB (its size and
// checksum as listed) is checked a piece at a time, so the check passes it and the game goes
// on to look for its display.
TEST(Process, OutOfMemoryIsSaidAndTheGameExitsWithOne) {
  if (kSanitized) GTEST_SKIP() << "a sanitized program cannot run under an address-space limit";
  GameCopy g("memory");
  {
    std::ofstream big(g.assets / "big.wav", std::ios::binary);
    big << bytesOf(kAssets / "hurt.wav");
  }
  fs::resize_file(g.assets / "big.wav", 400u << 20);
  std::ofstream(g.assets / "manifest.tsv") << assetlist::of(g.assets, {"big.wav\tsound\t\t"});
  const auto [checked, passed] = g.run("prlimit --as=300000000");
  EXPECT_EQ(checked, 1) << passed;
  EXPECT_NE(passed.find("display"), std::string::npos) << passed;
  EXPECT_EQ(passed.find("memory"), std::string::npos) << passed;

  fs::resize_file(g.assets / "manifest.tsv", 400u << 20);
  const auto [code, said] = g.run("prlimit --as=300000000");
  EXPECT_EQ(code, 1) << said;
  EXPECT_NE(said.find("Pellwig ran out of memory while checking its assets"), std::string::npos)
      << said;
}

// Short of threads: with every thread's stack (its size set by the stack limit) larger
// than the address space left, the start-up check makes none and reads every file on the
// one thread it has; the game goes on to look for its display. The scenario tool, under
// the same limits, draws the menu.
TEST(Process, NoThreadForTheCheckLeavesItToTheMainThread) {
  if (kSanitized) GTEST_SKIP() << "a sanitized program cannot run under an address-space limit";
  GameCopy g("threads");
  for (const char* f : {"hook.png", "hurt.wav", "heart.png", "scary.mp3"})
    fs::copy_file(kAssets / f, g.assets / f);
  std::ofstream(g.assets / "manifest.tsv")
      << assetlist::of(g.assets, {"hook.png\timage\t80\t100", "hurt.wav\tsound\t\t",
                                  "heart.png\timage\t60\t60", "scary.mp3\tsound\t\t"});
  const auto [code, said] = g.run("prlimit --stack=2000000000 --as=1500000000");
  EXPECT_EQ(code, 1) << said;
  EXPECT_NE(said.find("display"), std::string::npos) << said;
  EXPECT_EQ(said.find("memory"), std::string::npos) << said;

  // The pictures decoded ahead and those decoded as a scene comes have no thread either:
  // the menu is drawn all the same.
  std::ofstream(g.dir / "script.txt")
      << "wait 6000\nshot " << (g.dir / "menu.png").string() << "\n";
  const std::string cmd =
      "timeout 120 prlimit --stack=2000000000 --as=1500000000 '" + std::string(PELLWIG_SCENARIO) +
      "' --screen 800x1200 --start mainMenue '" + (g.dir / "script.txt").string() + "' 2> '" +
      (g.dir / "err.txt").string() + "'";
  const int status = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 0) << bytesOf(g.dir / "err.txt");
  EXPECT_TRUE(fs::exists(g.dir / "menu.png"));
}

// What the scenario tool quotes of a script is shown with its control bytes escaped; a
// UTF-8 name stays as it is.
TEST(Process, TheScenarioToolEscapesWhatATerminalWouldObey) {
  struct Case {
    const char* name;
    std::string text, shown;
  };
  const Case cases[] = {
      {"a title and a clear", "\x1b]0;TITLE\x07\x1b[2J", "\\x1b]0;TITLE\\x07\\x1b[2J"},
      {"a delete and a NUL",
       std::string("a\x7f"
                   "b\0c",
                   5),
       "a\\x7fb\\x00c"},
      {"UTF-8 letters", "b\xc3\xa4r \xe2\x82\xac \xf0\x9f\x90\x9f",
       "b\xc3\xa4r \xe2\x82\xac \xf0\x9f\x90\x9f"},
      {"a C1 control as UTF-8",
       "x\xc2\x9b"
       "2J",
       "x\\xc2\\x9b2J"},
      {"a lone byte above 127",
       "x\x9b"
       "2J\xff",
       "x\\x9b2J\\xff"},
      {"an overlong slash and a cut letter", "\xc0\xaf \xe2\x82", "\\xc0\\xaf \\xe2\\x82"},
  };
  for (const Case& c : cases) EXPECT_EQ(scenario::printable(c.text), c.shown) << c.name;

  Scratch s("scenario");
  std::ofstream(s.dir / "script.txt", std::ios::binary) << "wait 10\n\x1b]0;TITLE\x07\x1b[2J\n";
  const fs::path err = s.dir / "err.txt";
  const std::string cmd = "timeout 60 '" + std::string(PELLWIG_SCENARIO) +
                          "' --screen 800x1200 --start splashscreen '" +
                          (s.dir / "script.txt").string() + "' 2> '" + err.string() + "'";
  const int status = std::system(cmd.c_str());
  const std::string said = bytesOf(err);
  EXPECT_EQ(WEXITSTATUS(status), 2) << said;
  EXPECT_EQ(said, "line 2: unknown command \"\\x1b]0;TITLE\\x07\\x1b[2J\"\n");
}

}  // namespace
