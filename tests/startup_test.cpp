// SPDX-License-Identifier: Zlib
// The game's start-up refusing to run without a display or with missing assets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code;
  std::string err;
};

Outcome start(const fs::path& program, const std::string& env) {
  const fs::path err = program.parent_path() / "err.txt";
  const std::string cmd = env + " timeout 20 '" + program.string() + "' 2> '" + err.string() + "'";
  const int status = std::system(cmd.c_str());
  std::ifstream e(err);
  return {WEXITSTATUS(status),
          std::string((std::istreambuf_iterator<char>(e)), std::istreambuf_iterator<char>())};
}

// A copy of the game with an asset folder of our own beside it.
fs::path gameWithAssets(const std::string& tag, const std::string& manifest) {
  fs::path root = fs::temp_directory_path() / ("pellwig-start-" + tag + std::to_string(::getpid()));
  fs::create_directories(root / "bin");
  fs::create_directories(root / "assets");
  const fs::path game = fs::path(PELLWIG_SCENARIO).parent_path() / "pellwig";
  fs::copy_file(game, root / "bin" / "pellwig", fs::copy_options::overwrite_existing);
  std::ofstream(root / "assets" / "manifest.tsv") << manifest;
  fs::copy_file(fs::path(PELLWIG_ASSET_DIR) / "hook.png", root / "assets" / "hook.png",
                fs::copy_options::overwrite_existing);
  { std::ofstream empty(root / "assets" / "empty.wav"); }
  return root;
}

TEST(StartUp, MissingOrUnreadableAssetsAreAllNamedAndTheGameStops) {
  const fs::path root = gameWithAssets(
      "assets",
      "file\ttype\twidth\theight\nhook.png\timage\t80\t100\nheart.png\timage\t60\t60\n"
      "empty.wav\tsound\t\t\nGhoulFriAOE.ttf\tfont\t\t\n");
  const Outcome o = start(root / "bin" / "pellwig", "");
  EXPECT_EQ(o.code, 1);
  for (const char* f : {"heart.png", "empty.wav", "GhoulFriAOE.ttf"})
    EXPECT_NE(o.err.find(f), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("hook.png"), std::string::npos) << o.err;
  fs::remove_all(root);
}

TEST(StartUp, NoDisplayGivesAClearMessageAndExitCode1) {
  const fs::path root =
      gameWithAssets("screen", "file\ttype\twidth\theight\nhook.png\timage\t80\t100\n");
  const Outcome o =
      start(root / "bin" / "pellwig", "DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=offscreen");
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find("display"), std::string::npos) << o.err;
  fs::remove_all(root);
}

}  // namespace
