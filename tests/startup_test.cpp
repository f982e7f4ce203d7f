// SPDX-License-Identifier: Zlib
// The game's start-up refusing to run without a display or with missing assets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/asset_list.h"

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

// A copy of the game with an asset folder of our own at `assets` below it (beside its
// bin folder), listing the rows given.
fs::path gameWithAssets(const std::string& tag, const std::vector<std::string>& rows,
                        const std::string& assets = "assets") {
  fs::path root = fs::temp_directory_path() / ("pellwig-start-" + tag + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "bin");
  fs::create_directories(root / assets);
  const fs::path game = fs::path(PELLWIG_SCENARIO).parent_path() / "pellwig";
  fs::copy_file(game, root / "bin" / "pellwig", fs::copy_options::overwrite_existing);
  fs::copy_file(fs::path(PELLWIG_ASSET_DIR) / "hook.png", root / assets / "hook.png",
                fs::copy_options::overwrite_existing);
  { std::ofstream empty(root / assets / "empty.wav"); }
  std::ofstream(root / assets / "manifest.tsv") << assetlist::of(root / assets, rows);
  return root;
}

TEST(StartUp, MissingOrUnreadableAssetsAreAllNamedAndTheGameStops) {
  const fs::path root =
      gameWithAssets("assets", {"hook.png\timage\t80\t100", "heart.png\timage\t60\t60",
                                "empty.wav\tsound\t\t", "GhoulFriAOE.ttf\tfont\t\t"});
  const Outcome o = start(root / "bin" / "pellwig", "");
  EXPECT_EQ(o.code, 1);
  for (const char* f : {"heart.png", "empty.wav", "GhoulFriAOE.ttf"})
    EXPECT_NE(o.err.find(f), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("hook.png"), std::string::npos) << o.err;
  fs::remove_all(root);
}

TEST(StartUp, NoDisplayGivesAClearMessageAndExitCode1) {
  const fs::path root = gameWithAssets("screen", {"hook.png\timage\t80\t100"});
  const Outcome o =
      start(root / "bin" / "pellwig", "DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=offscreen");
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find("display"), std::string::npos) << o.err;
  fs::remove_all(root);
}

// The asset folder is the first place that holds the asset list: an unrelated "assets"
// beside the program (a home folder's, for a game installed with --prefix ~) is passed
// over for the installed one, and with none the message names every place looked in.
TEST(StartUp, TheAssetFolderIsTheFirstThatHoldsTheAssetList) {
  const fs::path root =
      gameWithAssets("search", {"hook.png\timage\t80\t100"}, "share/pellwig/assets");
  fs::create_directories(root / "bin" / "assets");
  std::ofstream(root / "bin" / "assets" / "notes.txt") << "not the game's\n";
  const std::string noScreen = "DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=offscreen";
  const Outcome found = start(root / "bin" / "pellwig", noScreen);
  EXPECT_EQ(found.code, 1);
  EXPECT_NE(found.err.find("display"), std::string::npos) << found.err;  // past the assets
  EXPECT_EQ(found.err.find("asset"), std::string::npos) << found.err;

  fs::remove(root / "share/pellwig/assets/manifest.tsv");
  const Outcome none = start(root / "bin" / "pellwig", noScreen);
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.err.find("manifest.tsv"), std::string::npos) << none.err;
  const std::string bin = (root / "bin").string() + "/";
  for (const char* place : {"assets", "../assets", "../share/pellwig/assets"}) {
    std::string line = "  " + bin;
    line += place;
    line += "\n";
    EXPECT_NE(none.err.find(line), std::string::npos) << place << "\n" << none.err;
  }
  fs::remove_all(root);
}

}  // namespace
