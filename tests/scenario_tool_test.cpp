// The scenario tool as a program: arguments, script lines, screenshots and dumps.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int code;
  std::string err;
};

// Runs pellwig-scenario with the script in a scratch folder.
ToolRun scenario(const std::string& args, const std::string& script, const fs::path& dir) {
  fs::create_directories(dir);
  std::ofstream(dir / "script.txt") << script;
  const std::string cmd =
      "cd '" + dir.string() + "' && '" PELLWIG_SCENARIO "' " + args + " script.txt 2> err.txt";
  const int status = std::system(cmd.c_str());
  std::ifstream e(dir / "err.txt");
  std::string err((std::istreambuf_iterator<char>(e)), std::istreambuf_iterator<char>());
  return {WEXITSTATUS(status), err};
}

fs::path scratch(const std::string& name) {
  return fs::temp_directory_path() /
         ("pellwig-scenario-" + name + "-" + std::to_string(::getpid()));
}

TEST(ScenarioTool, WritesShotsAndDumpsOfTheSceneOnTheScreenAsked) {
  const fs::path dir = scratch("ok");
  const ToolRun r = scenario("--screen 1080x1920 --seed 3 --start splashscreen",
                             "# comment\n\nwait 1000\ndown 100 200\nup 100 200\nshot s.png\n"
                             "dump s.json\n",
                             dir);
  ASSERT_EQ(r.code, 0) << r.err;
  std::ifstream in(dir / "s.json");
  const nlohmann::json j = nlohmann::json::parse(in);
  EXPECT_NEAR(j["time"].get<double>(), 1000, 1e-6);
  EXPECT_EQ(j["canvas"]["w"], 800);
  EXPECT_EQ(j["canvas"]["h"], 1423);
  EXPECT_EQ(j["scene"], "splashscreen");
  EXPECT_TRUE(j["overlay"].is_null());
  EXPECT_TRUE(j["state"].contains("level"));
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

}  // namespace
