// SPDX-License-Identifier: Zlib
// The three tools' command lines, read by one strict reader: the same arguments are
// refused the same way with exit code 2, and a report that cannot be written is an exit
// code of its own (3), never a silent success.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code;
  std::string err;
};

// Runs the tool in a scratch folder holding a one-line script, "script.txt".
Outcome run(const std::string& tool, const std::string& args, const std::string& script,
            const std::string& out = "/dev/null") {
  const fs::path dir = fs::temp_directory_path() / ("pellwig-args-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "script.txt") << script;
  const fs::path program = fs::path(PELLWIG_SCENARIO).parent_path() / tool;
  const std::string cmd = "cd '" + dir.string() + "' && timeout 120 '" + program.string() + "' " +
                          args + " > " + out + " 2> err.txt";
  const int status = std::system(cmd.c_str());
  std::ifstream e(dir / "err.txt");
  Outcome o{WEXITSTATUS(status),
            std::string((std::istreambuf_iterator<char>(e)), std::istreambuf_iterator<char>())};
  fs::remove_all(dir);
  return o;
}

constexpr const char* kTools[] = {"pellwig-scenario", "pellwig-monkey", "pellwig-soak"};

// What the scenario tool needs besides the argument under test.
std::string withRest(const std::string& tool, const std::string& args) {
  if (tool != "pellwig-scenario") return args;
  // The argument under test last, so that one without its value is the last one.
  std::string a = "script.txt";
  if (args.find("--screen") == std::string::npos) a += " --screen 800x1200";
  if (args.find("--start") == std::string::npos) a += " --start splashscreen";
  return a + " " + args;
}

TEST(ToolArguments, EveryToolRefusesTheSameBadArgumentsWithExitCode2) {
  struct Case {
    const char* args;
    const char* says;
  };
  const Case cases[] = {
      {"--screen 4294968376x1920", "beyond what the renderer draws"},  // no wrap to 1080
      {"--screen ' 1080x1920'", "--screen takes WxH"},
      {"--screen '1080x1920 '", "--screen takes WxH"},
      {"--screen +1080x+1920", "--screen takes WxH"},
      {"--screen -1080x1920", "--screen takes WxH"},
      {"--screen 1080X1920", "--screen takes WxH"},
      {"--screen 0x1920", "--screen takes WxH"},
      {"--screen 1080x1920x3", "--screen takes WxH"},
      {"--screen 20000x1920", "at most 16384 on a side"},
      {"--seed -1", "--seed takes a whole number from 0 to 4294967295"},
      {"--seed 4294967296", "--seed takes a whole number from 0 to 4294967295"},
      {"--seed ' 7'", "--seed takes a whole number"},
      {"--seed 1 --seed 2", "--seed is given more than once"},
      {"--seed", "--seed needs a value"},
      {"--bogus", "unexpected argument \"--bogus\""},
      {"--seed=1", "unexpected argument \"--seed=1\""},
      {"''", "unexpected argument \"\""},
  };
  for (const char* tool : kTools)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(tool) + " " + c.args);
      const Outcome o = run(tool, withRest(tool, c.args), "wait 1\n");
      EXPECT_EQ(o.code, 2) << o.err;
      EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
      EXPECT_NE(o.err.find(std::string("usage: ") + tool), std::string::npos) << o.err;
    }
}

TEST(ToolArguments, EachToolsOwnArgumentsAreAsStrict) {
  struct Case {
    const char* tool;
    const char* args;
    const char* says;
  };
  const Case cases[] = {
      {"pellwig-scenario", "--screen 800x1200 --start nowhere script.txt", "no scene \"nowhere\""},
      {"pellwig-scenario", "--screen 800x1200 --start splashscreen script.txt more.txt",
       "unexpected argument \"more.txt\""},
      {"pellwig-monkey", "--start nowhere", "--start nowhere: not a scene the game goes to"},
      {"pellwig-monkey", "--start pause", "not a scene the game goes to"},  // an Overlay
      {"pellwig-monkey", "--jumps chart,,mainMenue", "cannot jump to \"\""},
      {"pellwig-monkey", "--events 1e6", "--events takes a whole number"},
      {"pellwig-monkey", "--seconds 604801", "--seconds takes a whole number up to a week"},
      {"pellwig-monkey", "script.txt", "unexpected argument \"script.txt\""},
      {"pellwig-soak", "--level 6", "--level takes a level from 0 to 5"},
      {"pellwig-soak", "--level 1.0", "--level takes a level from 0 to 5"},
      {"pellwig-soak", "--minutes 1e1", "--minutes takes 0.1 to 1440"},
      {"pellwig-soak", "--minutes ' 5'", "--minutes takes 0.1 to 1440"},
      {"pellwig-soak", "--minutes -5", "--minutes takes 0.1 to 1440"},
      {"pellwig-soak", "--every inf", "--every takes 0.1 to 1440"},
      {"pellwig-soak", "--fast --fast", "--fast is given more than once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.args);
    const Outcome o = run(c.tool, c.args, "wait 1\n");
    EXPECT_EQ(o.code, 2) << o.err;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
  }
}

// Each tool's report: the monkey's and the soak's on the standard output, the scenario
// tool's in the files its script names.
TEST(ToolArguments, AReportThatCannotBeWrittenIsExitCode3) {
  struct Case {
    const char* tool;
    const char* args;
    const char* script;   // writes its report to /dev/full
    const char* written;  // writes it where it can
  };
  const std::string scenario = "--screen 800x1200 --start splashscreen script.txt";
  const Case cases[] = {
      {"pellwig-scenario", scenario.c_str(), "wait 10\ndump /dev/full\n", "wait 10\ndump s.json\n"},
      {"pellwig-scenario", scenario.c_str(), "shot /dev/full\n", "shot s.png\n"},
      {"pellwig-scenario", scenario.c_str(), "shot no/such/folder/s.png\n", "shot s.png\n"},
      {"pellwig-monkey", "--events 200 --seconds 60", "", ""},
      {"pellwig-soak", "--level 1 --minutes 0.1 --every 0.1", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.args + " / " + c.script);
    const Outcome full = run(c.tool, c.args, c.script, "/dev/full");
    EXPECT_EQ(full.code, 3) << full.err;
    EXPECT_NE(full.err.find("cannot write"), std::string::npos) << full.err;
    const Outcome written = run(c.tool, c.args, c.written);
    EXPECT_EQ(written.code, 0) << written.err;
  }
}

}  // namespace
