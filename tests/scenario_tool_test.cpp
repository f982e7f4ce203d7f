// SPDX-License-Identifier: Zlib
// The scenario tool as a program: arguments, script lines, screenshots and dumps.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tests/child.h"

namespace {

namespace fs = std::filesystem;

// What one run of the tool leaves to check: its exit code and everything it wrote to stderr.
// Refusals share code 2, so the tests tell them apart by the text.
struct ToolRun {
  int code;
  std::string err;
};

// Runs pellwig-scenario with the script in a scratch folder.
ToolRun scenario(const std::string& args, const std::string& script, const fs::path& dir) {
  // Opening an ofstream creates no folders, so this has to come first.
  fs::create_directories(dir);
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
  // script before the tool reads it.
  std::ofstream(dir / "script.txt") << script;
  // The cd makes relative names in the script, such as s.png, land in dir. The shell splits args
  // into words, so a scene name with spaces must bring its own quotes.
  const std::string cmd =
      "cd '" + dir.string() + "' && '" PELLWIG_SCENARIO "' " + args + " script.txt 2> err.txt";
  // std::system waits for the command to end, so err.txt is complete when read below. It returns a
  // wait status, from which WEXITSTATUS takes the exit code.
  const int status = std::system(cmd.c_str());
  std::ifstream e(dir / "err.txt");
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string err((std::istreambuf_iterator<char>(e)), std::istreambuf_iterator<char>());
  return {WEXITSTATUS(status), err};
}

// Builds the path without creating it. The process id keeps test processes running at once apart;
// within one process the names must differ.
fs::path scratch(const std::string& name) {
  return fs::temp_directory_path() /
         ("pellwig-scenario-" + name + "-" + std::to_string(::getpid()));
}

TEST(ScenarioTool, WritesShotsAndDumpsOfTheSceneOnTheScreenAsked) {
  const fs::path dir = scratch("ok");
  // The comment and the blank line must be skipped, and the dump's time of 1000 shows that the
  // touches and the shot add nothing to the clock.
  const ToolRun r = scenario("--screen 1080x1920 --seed 3 --start splashscreen",
                             "# comment\n\nwait 1000\ndown 100 200\nup 100 200\nshot s.png\n"
                             "dump s.json\n",
                             dir);
  ASSERT_EQ(r.code, 0) << r.err;
  std::ifstream in(dir / "s.json");
  const nlohmann::json j = nlohmann::json::parse(in);
  EXPECT_NEAR(j["time"].get<double>(), 1000, 1e-6);
  EXPECT_EQ(j["canvas"]["w"], 800);
  // The canvas is 800 units wide here, so its height is 800 × 1920 / 1080 = 1422.2, rounded up to
  // 1423. The screenshot below keeps the device's 1080 × 1920 pixels.
  EXPECT_EQ(j["canvas"]["h"], 1423);
  EXPECT_EQ(j["scene"], "splashscreen");
  EXPECT_TRUE(j["overlay"].is_null());
  EXPECT_TRUE(j["state"].contains("level"));
  // Fatal, because the loop below reads the first object.
  ASSERT_FALSE(j["objects"].empty());
  for (const char* key : {"scene", "name", "kind", "file", "text", "x", "y", "width", "height",
                          "xScale", "yScale", "rotation", "alpha", "tint"})
    EXPECT_TRUE(j["objects"][0].contains(key)) << key;
  EXPECT_TRUE(j["audio"].is_array());
  SDL_Surface* shot = IMG_Load((dir / "s.png").string().c_str());
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 1080);
  EXPECT_EQ(shot->h, 1920);
  SDL_FreeSurface(shot);
  // A failed ASSERT returns before this, leaving the folder on disk.
  fs::remove_all(dir);
}

TEST(ScenarioTool, BadInputStopsWithExitCode2) {
  struct Case {
    std::string args, script, expect;
  };
  const Case cases[] = {
      {"--screen 800x1200 --start splashscreen", "wait 10\nwait\n", "line 2"},
      {"--screen 800x1200 --start splashscreen", "wait 10\n\n# x\ndown 1\n", "line 4"},
      {"--screen 800x1200 --start splashscreen", "jump 1 2\n", "line 1"},
      {"--screen 800x1200 --start \"no such scene\"", "wait 1\n", "no scene"},
      {"--screen 800by1200 --start splashscreen", "wait 1\n", "--screen"},
      {"--start splashscreen", "wait 1\n", "--screen"},
  };
  int i = 0;
  for (const Case& c : cases) {
    const fs::path dir = scratch("bad" + std::to_string(i++));
    const ToolRun r = scenario(c.args, c.script, dir);
    EXPECT_EQ(r.code, 2) << c.args << " / " << c.script;
    EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err;
    fs::remove_all(dir);
  }
}

// Bounds the tool cannot honour: each refused with exit code 2 and a message saying what
// is wrong, before anything is run.
TEST(ScenarioTool, RefusesWhatItCannotHonourWithExitCode2) {
  struct Case {
    std::string args, script, expect;
  };
  // The leading space lets this be appended straight to the other arguments.
  const std::string splash = " --start splashscreen";
  const std::string wait = "wait takes a whole number of milliseconds from 0 to 86400000 (a day)";
  const std::string seed = "--seed takes a whole number from 0 to 4294967295";
  // Several cases sit one past a limit: 16385, 4294967296 and 86400001. In 1x3000 both sides are
  // within 16384, but scaling the width of 1 to 800 makes the height 3000 × 800 = 2400000. The
  // last script's second line is 6 + 4100 = 4106 bytes, so trailing spaces count towards the 4096.
  const Case cases[] = {
      {"--screen 16385x1000" + splash, "wait 1\n", "at most 16384 on a side"},
      {"--screen 5000x99999999999999999999999" + splash, "wait 1\n", "at most 16384 on a side"},
      {"--screen 1x3000" + splash, "wait 1\n", "a canvas of 800 × 2400000"},
      {"--screen 3000x1" + splash, "wait 1\n", "at most 16384 on a side"},
      {"--screen 0x1200" + splash, "wait 1\n", "--screen takes WxH"},
      {"--screen 800x1200 --seed -1" + splash, "wait 1\n", seed},
      {"--screen 800x1200 --seed 4294967296" + splash, "wait 1\n", seed},
      {"--screen 800x1200 --seed 7.5" + splash, "wait 1\n", seed},
      {"--screen 800x1200" + splash, "wait 1e300\n", "line 1: " + wait},
      {"--screen 800x1200" + splash, "wait 86400001\n", "line 1: " + wait},
      {"--screen 800x1200" + splash, "wait 10\nwait -1\n", "line 2: " + wait},
      {"--screen 800x1200" + splash, "wait 2.5\n", "line 1: " + wait},
      {"--screen 800x1200" + splash, "wait nan\n", "line 1: " + wait},
      {"--screen 800x1200" + splash, "wait inf\n", "line 1: " + wait},
      // A line is one command: one far longer is refused before it is held whole.
      {"--screen 800x1200" + splash, "wait 10\n" + std::string(1 << 20, 'x') + "\n",
       "line 2 is longer than 4096 bytes"},
      {"--screen 800x1200" + splash, "wait 10\nwait 1" + std::string(4100, ' ') + "\n",
       "line 2 is longer than 4096 bytes"},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args + " / " + c.script);
    const fs::path dir = scratch("bound" + std::to_string(i++));
    const ToolRun r = scenario(c.args, c.script, dir);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err;
    fs::remove_all(dir);
  }
}

TEST(ScenarioTool, AScriptPathThatIsNoReadableFileIsRefused) {
  const fs::path dir = scratch("path");
  fs::create_directories(dir / "folder");
  struct Case {
    std::string path, expect;
  };
  for (const Case& c : {Case{"folder", "the script \"folder\" is a folder, not a file"},
                        Case{"missing.txt", "cannot read the script \"missing.txt\""}}) {
    SCOPED_TRACE(c.path);
    // Built by hand because scenario() appends script.txt to its command. The shell truncates
    // err.txt on each run, so one folder serves both cases.
    const std::string cmd = "cd '" + dir.string() +
                            "' && '" PELLWIG_SCENARIO "' --screen 800x1200 --start splashscreen " +
                            c.path + " 2> err.txt";
    const int status = std::system(cmd.c_str());
    std::ifstream e(dir / "err.txt");
    const std::string err((std::istreambuf_iterator<char>(e)), std::istreambuf_iterator<char>());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(err.find(c.expect), std::string::npos) << err;
  }
  fs::remove_all(dir);
}

// A script saved by an editor that starts it with a byte-order mark runs as without it.
TEST(ScenarioTool, SkipsAByteOrderMarkBeforeTheFirstLine) {
  const fs::path dir = scratch("bom");
  // A hex escape takes in every hex digit that follows. The w of wait ends it, but a script
  // starting with down would lose its d to the escape.
  const ToolRun r = scenario("--screen 800x1200 --start splashscreen",
                             "\xEF\xBB\xBFwait 100\ndump s.json\n", dir);
  ASSERT_EQ(r.code, 0) << r.err;
  std::ifstream in(dir / "s.json");
  EXPECT_NEAR(nlohmann::json::parse(in)["time"].get<double>(), 100, 1e-6);
  fs::remove_all(dir);
}

// A CI timeout (SIGTERM) or a Ctrl-C (SIGINT) stops a run in the middle of a day-long wait,
// with 128 + the signal's number.
TEST(ScenarioTool, StopsOnSigtermAndSigintWithANonZeroCode) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const fs::path dir = scratch("signal" + std::to_string(signal));
    fs::create_directories(dir);
    // The child is spawned without a cd, so the dump needs an absolute path. Its appearance shows
    // that the script has got past the short wait and that the day-long one is next.
    std::ofstream(dir / "script.txt")
        << "wait 100\ndump " << (dir / "ready.json").string() << "\nwait 86400000\n";
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 2, (dir / "err.txt").c_str(), O_WRONLY | O_CREAT, 0644);
    // Named so that the pointer put in argv stays valid until the spawn.
    const std::string script = (dir / "script.txt").string();
    const char* argv[] = {PELLWIG_SCENARIO, "--screen",     "800x1200", "--start",
                          "game scene",     script.c_str(), nullptr};
    pid_t pid = 0;
    // Spawned without a shell, so pid is the tool itself and "game scene" needs no quotes.
    // posix_spawn returns the error number itself, 0 meaning success.
    ASSERT_EQ(posix_spawn(&pid, PELLWIG_SCENARIO, &io, nullptr, const_cast<char**>(argv), environ),
              0);
    posix_spawn_file_actions_destroy(&io);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Signalling earlier could catch the tool still starting up. The 30 seconds cover both this
    // polling and stopChild.
    while (!fs::exists(dir / "ready.json") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int status = harness::stopChild(pid, signal, deadline);
    // A process killed by the signal's default action has not exited in this sense, so this
    // requires the tool to end by itself.
    ASSERT_TRUE(WIFEXITED(status));
    // 143 for SIGTERM (15) and 130 for SIGINT (2).
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    std::ifstream e(dir / "err.txt");
    const std::string err((std::istreambuf_iterator<char>(e)), std::istreambuf_iterator<char>());
    EXPECT_NE(err.find("stopped by signal " + std::to_string(signal)), std::string::npos) << err;
    fs::remove_all(dir);
  }
}

}  // namespace
