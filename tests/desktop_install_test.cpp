// SPDX-License-Identifier: Zlib
// The installed game: `cmake --install` lays out the program, its assets, a valid menu
// entry, its icons, metainfo and man page, and every licence under a prefix, and the installed
// program finds its assets from its own folder, wherever the prefix is moved (it then stops only
// for want of a display). A prefix in the installing user's home puts the program in bin/,
// which is on that user's PATH; any other, in games/.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs a shell command; returns its exit code and what it printed (both streams).
int run(const std::string& command, std::string* output) {
  output->clear();
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  std::array<char, 512> buf;
  while (fgets(buf.data(), buf.size(), p)) *output += buf.data();
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const fs::path& p) {
  // Appended in place: GCC 12 mistakes "'" + a string for an overlapping copy at -O3.
  std::string q = "'";
  q += p.string();
  q += '\'';
  return q;
}

// The width and height a PNG file's header gives, or 0 × 0.
std::pair<unsigned, unsigned> pngSize(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  auto be = [&](int at) {
    return unsigned(h[at]) << 24 | unsigned(h[at + 1]) << 16 | unsigned(h[at + 2]) << 8 | h[at + 3];
  };
  return {be(16), be(20)};
}

class DesktopInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(testing::TempDir()) / ("pellwig_install_" + std::to_string(getpid()));
    fs::remove_all(root_);
    prefix_ = root_ / "prefix";
    install(root_ / "home", prefix_);
  }
  // Installs this build under prefix for a user whose home is home.
  static void install(const fs::path& home, const fs::path& prefix) {
    std::string out;
    ASSERT_EQ(run("HOME=" + quoted(home) + " '" + PELLWIG_CMAKE + "' --install '" +
                      PELLWIG_BUILD_DIR + "' --prefix " + quoted(prefix),
                  &out),
              0)
        << out;
  }
  void TearDown() override { fs::remove_all(root_); }
  // Starts the installed game with no display: it checks its assets first.
  int start(const fs::path& prefix, std::string* out, const char* bin = "games") {
    return run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + quoted(prefix / bin / "pellwig"),
               out);
  }

  fs::path root_, prefix_;
};

TEST_F(DesktopInstall, LaysOutTheGameItsAssetsAValidMenuEntryItsIconsAndItsLicences) {
  for (const char* file :
       {"games/pellwig", "share/pellwig/assets/manifest.tsv",
        // The licences: the art's beside it, each font's beside the font, the code's and
        // all of them together in the copyright file.
        "share/pellwig/assets/LICENSE.txt", "share/pellwig/assets/GhoulFriAOE.LICENSE.txt",
        "share/pellwig/assets/BELLB.LICENSE.txt", "share/pellwig/assets/pricedown bl.LICENSE.txt",
        "share/doc/pellwig/copyright", "share/doc/pellwig/changelog.gz",
        "share/man/man6/pellwig.6.gz", "share/metainfo/org.pellwig.pellwig.metainfo.xml"})
    EXPECT_TRUE(fs::is_regular_file(prefix_ / file)) << file;
  const fs::path entry = prefix_ / "share/applications/pellwig.desktop";
  std::string out;
  EXPECT_EQ(run("desktop-file-validate " + quoted(entry), &out), 0) << out;
  EXPECT_TRUE(out.empty()) << out;
  std::ifstream in(entry);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* line :
       {"\nExec=pellwig\n", "\nIcon=pellwig\n", "\nCategories=Game;ArcadeGame;\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(pngSize(prefix_ / "share/icons/hicolor/48x48/apps/pellwig.png"),
            std::make_pair(48u, 48u));
  EXPECT_TRUE(fs::is_regular_file(prefix_ / "share/icons/hicolor/scalable/apps/pellwig.svg"));
  // The tools, the tests and the benchmarks are the developers'.
  EXPECT_FALSE(fs::exists(prefix_ / "bin"));
  EXPECT_EQ(std::distance(fs::directory_iterator(prefix_ / "games"), fs::directory_iterator()), 1);
}

TEST_F(DesktopInstall, TheInstalledGameFindsItsAssetsFromItsOwnFolderWhereverItIs) {
  std::string out;
  EXPECT_EQ(start(prefix_, &out), 1);
  EXPECT_EQ(out, "Pellwig: no display to open a window on\n");
  // Moved elsewhere, and started from another folder, it still finds them.
  const fs::path moved = root_ / "elsewhere";
  fs::rename(prefix_, moved);
  EXPECT_EQ(run("cd / && SDL_VIDEODRIVER=dummy " + quoted(moved / "games/pellwig"), &out), 1);
  EXPECT_EQ(out, "Pellwig: no display to open a window on\n");
  // Without them it says so.
  fs::remove(moved / "share/pellwig/assets/hook.png");
  EXPECT_EQ(start(moved, &out), 1);
  EXPECT_NE(out.find("hook.png"), std::string::npos) << out;
  fs::remove_all(moved / "share/pellwig");
  EXPECT_EQ(start(moved, &out), 1);
  const std::string bin = (moved / "games").string() + "/";
  EXPECT_EQ(out, "Pellwig cannot start: no asset folder with its list (manifest.tsv) in\n  " + bin +
                     "assets\n  " + bin + "../assets\n  " + bin + "../share/pellwig/assets\n");
}

TEST_F(DesktopInstall, APrefixInTheUsersHomePutsTheGameInBinWhereItStillFindsItsAssets) {
  const fs::path home = root_ / "home";
  // The home given with a trailing slash, and a folder beside it whose name only begins
  // with the home's: the first is inside, the second is not.
  for (const auto& [prefix, bin] :
       {std::pair{home / ".local", "bin"}, std::pair{root_ / "home2/.local", "games"}}) {
    SCOPED_TRACE(prefix.string());
    install(home.string() + "/", prefix);
    EXPECT_TRUE(fs::is_regular_file(prefix / bin / "pellwig"));
    EXPECT_EQ(std::distance(fs::directory_iterator(prefix), fs::directory_iterator()), 2)
        << "only " << bin << " and share";
    std::string out;
    EXPECT_EQ(start(prefix, &out, bin), 1);
    EXPECT_EQ(out, "Pellwig: no display to open a window on\n");
  }
}

}  // namespace
