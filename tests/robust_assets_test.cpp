// SPDX-License-Identifier: Zlib
// Damaged assets: the start-up check names every file it could not use, and the manifest
// itself, before the first frame; a file that still fails when a scene loads it is named
// once, draws or plays nothing, and the game goes on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "tests/harness.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = PELLWIG_ASSET_DIR;

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The real asset, as the game ships it.
std::string real(const std::string& file) {
  return bytesOf(kAssets / file);
}

std::string garbage(size_t n, unsigned seed = 7) {
  std::mt19937 random(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(random() & 0xFF);
  return s;
}

std::string cut(const std::string& bytes, size_t keep) {
  return bytes.substr(0, keep);
}

// The bytes with one byte changed at `at`.
std::string flip(std::string bytes, size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
  return bytes;
}

// A mono 16-bit WAV header: RIFF, WAVE, a format chunk of the tag, and (when dataBytes is
// not negative) a data chunk of that many bytes of silence.
std::string wav(unsigned tag, int dataBytes) {
  std::string s;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
  };
  auto u16 = [&](std::uint16_t v) { s += static_cast<char>(v), s += static_cast<char>(v >> 8); };
  s += "RIFF";
  u32(0);  // the size of what follows, once it is known
  s += "WAVEfmt ";
  u32(16);
  u16(static_cast<std::uint16_t>(tag));
  u16(1);
  u32(22050);
  u32(44100);
  u16(2);
  u16(16);
  if (dataBytes >= 0) {
    s += "data";
    u32(static_cast<std::uint32_t>(dataBytes));
    s += std::string(static_cast<size_t>(dataBytes), '\0');
  }
  const std::string whole = s;
  s.resize(4);
  u32(static_cast<std::uint32_t>(whole.size() - 8));
  return s + whole.substr(8);
}

// A scratch asset folder, removed with the fixture.
struct Folder {
  fs::path dir;
  explicit Folder(const std::string& tag) {
    dir =
        fs::temp_directory_path() / ("pellwig-robust-" + tag + "-" + std::to_string(::getpid()) +
                                     "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Folder() { fs::remove_all(dir); }
  void put(const std::string& file, const std::string& bytes) const {
    std::ofstream(dir / file, std::ios::binary) << bytes;
  }
  std::vector<std::string> check() const { return engine::Assets(dir.string()).checkManifest(); }
};

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

constexpr const char* kHeader = "file\ttype\twidth\theight\n";

TEST(AssetCheck, TheGamesOwnAssetsPass) {
  const std::vector<std::string> problems = engine::Assets(kAssets.string()).checkManifest();
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

// One listed file and what the check says of it.
struct FileCase {
  const char* name;
  const char* listing;  // the manifest's line for it
  std::function<void(const Folder&)> make;
  const char* named;  // the file the message names
  const char* says;   // what the message says of it
};

// How a failing case names itself (GoogleTest looks the printer up by this name).
void PrintTo(  // NOLINT(readability-identifier-naming)
    const FileCase& c, std::ostream* out) {
  *out << c.name;
}

class DamagedFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(DamagedFile, IsNamedWithWhatIsWrong) {
  const FileCase& c = GetParam();
  Folder f(c.name);
  f.put("manifest.tsv", std::string(kHeader) + c.listing + "\n");
  c.make(f);
  const std::vector<std::string> problems = f.check();
  ASSERT_EQ(problems.size(), 1u) << joined(problems);
  EXPECT_NE(problems[0].find(std::string("\"") + c.named + "\""), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
}

std::function<void(const Folder&)> put(const std::string& file, const std::string& bytes) {
  return [file, bytes](const Folder& f) { f.put(file, bytes); };
}

const FileCase kFileCases[] = {
    {"ZeroLengthPicture", "hook.png\timage\t80\t100", put("hook.png", ""), "hook.png", "empty"},
    {"GarbagePicture", "hook.png\timage\t80\t100", put("hook.png", garbage(5000)), "hook.png",
     "not a PNG picture"},
    {"TruncatedPicture", "hook.png\timage\t80\t100", put("hook.png", cut(real("hook.png"), 400)),
     "hook.png", "cut short"},
    {"PictureCutInItsHeader", "hook.png\timage\t80\t100",
     put("hook.png", cut(real("hook.png"), 20)), "hook.png", "cut short"},
    {"PictureWithABrokenHeader", "hook.png\timage\t80\t100",
     put("hook.png", flip(real("hook.png"), 17)), "hook.png", "bad IHDR"},
    {"PictureOfTheWrongSize", "hook.png\timage\t80\t100", put("hook.png", real("heart.png")),
     "hook.png", "is 60 × 60 pixels, not 80 × 100"},
    {"VariantOfTheWrongSize", "hook.png\timage\t80\t100",
     [](const Folder& f) {
       f.put("hook.png", real("hook.png"));
       f.put("hook@3x.png", real("hook@2x.png"));
     },
     "hook@3x.png", "is 160 × 200 pixels, not 240 × 300"},
    {"TruncatedVariant", "hook.png\timage\t80\t100",
     [](const Folder& f) {
       f.put("hook.png", real("hook.png"));
       f.put("hook@2x.png", cut(real("hook@2x.png"), 1000));
     },
     "hook@2x.png", "cut short"},
    {"SheetOfTheWrongSize", "Untitled_UntitledSheet.png\tsheet\t224\t394",
     put("Untitled_UntitledSheet.png", real("Untitled_UntitledSheet@2x.png")),
     "Untitled_UntitledSheet.png", "is 448 × 788 pixels, not 224 × 394"},
    {"FolderInPlaceOfAPicture", "hook.png\timage\t80\t100",
     [](const Folder& f) { fs::create_directory(f.dir / "hook.png"); }, "hook.png", "unreadable"},
    {"GarbageWav", "hurt.wav\tsound\t\t", put("hurt.wav", garbage(3000)), "hurt.wav",
     "not a WAV sound"},
    {"TruncatedWav", "hurt.wav\tsound\t\t", put("hurt.wav", cut(real("hurt.wav"), 2000)),
     "hurt.wav", "cut short"},
    {"WavWithoutData", "hurt.wav\tsound\t\t", put("hurt.wav", wav(1, -1)), "hurt.wav",
     "no sound data"},
    {"WavInAFormatNoOneReads", "hurt.wav\tsound\t\t", put("hurt.wav", wav(0x55, 400)), "hurt.wav",
     "cannot play"},
    {"GarbageMp3", "scary.mp3\tsound\t\t", put("scary.mp3", garbage(3000)), "scary.mp3",
     "not an MP3 sound"},
    {"Mp3CutInItsFirstFrame", "scary.mp3\tsound\t\t", put("scary.mp3", cut(real("scary.mp3"), 100)),
     "scary.mp3", "cut short"},
    {"Mp3WhoseSecondFrameIsGarbage", "scary.mp3\tsound\t\t",
     put("scary.mp3", cut(real("scary.mp3"), 182) + garbage(2000)), "scary.mp3",
     "frames do not follow"},
    {"FontOfRandomBytes", "GhoulFriAOE.ttf\tfont\t\t", put("GhoulFriAOE.ttf", garbage(60000)),
     "GhoulFriAOE.ttf", "not a font"},
    {"TruncatedFont", "GhoulFriAOE.ttf\tfont\t\t",
     put("GhoulFriAOE.ttf", cut(real("GhoulFriAOE.ttf"), 30000)), "GhoulFriAOE.ttf", "cut short"},
    {"FontCutInItsTableDirectory", "GhoulFriAOE.ttf\tfont\t\t",
     put("GhoulFriAOE.ttf", cut(real("GhoulFriAOE.ttf"), 40)), "GhoulFriAOE.ttf", "cut short"},
    {"MissingFile", "heart.png\timage\t60\t60", [](const Folder&) {}, "heart.png", "missing"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile, ::testing::ValuesIn(kFileCases),
                         [](const ::testing::TestParamInfo<FileCase>& i) { return i.param.name; });

TEST(AssetCheck, EveryDamagedFileIsNamedAndTheSoundOnesPass) {
  Folder f("several");
  f.put("manifest.tsv", std::string(kHeader) +
                            "hook.png\timage\t80\t100\nhurt.wav\tsound\t\t\nscary.mp3\tsound\t\t\n"
                            "heart.png\timage\t60\t60\nGhoulFriAOE.ttf\tfont\t\t\n");
  f.put("hook.png", cut(real("hook.png"), 300));
  f.put("hurt.wav", real("hurt.wav"));
  f.put("scary.mp3", real("scary.mp3"));
  f.put("heart.png", real("heart.png"));
  f.put("GhoulFriAOE.ttf", "");
  const std::vector<std::string> problems = f.check();
  ASSERT_EQ(problems.size(), 2u) << joined(problems);
  EXPECT_NE(problems[0].find("\"hook.png\""), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("\"GhoulFriAOE.ttf\""), std::string::npos) << problems[1];
}

TEST(AssetCheck, AManifestThatIsNoAssetListIsNamedAsSuch) {
  struct Case {
    const char* name;
    std::function<void(const Folder&)> make;
    const char* says;
  };
  const Case cases[] = {
      {"missing", [](const Folder&) {}, "is missing"},
      {"a folder", [](const Folder& f) { fs::create_directory(f.dir / "manifest.tsv"); },
       "is unreadable"},
      {"zero bytes", put("manifest.tsv", ""), "is empty"},
      {"only its header", put("manifest.tsv", kHeader), "is empty"},
      {"garbage", put("manifest.tsv", garbage(4000)), "is not an asset list"},
      {"another table", put("manifest.tsv", "name,kind\nhook.png,image\n"), "is not an asset list"},
      {"an unknown type",
       put("manifest.tsv", std::string(kHeader) + "hook.png\timage\t80\t100\nx.gif\tgif\t\t\n"),
       "line 3 has the unknown type \"gif\""},
      {"a picture without its size",
       put("manifest.tsv", std::string(kHeader) + "hook.png\timage\t\t\n"),
       "gives no drawn size for \"hook.png\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder f("manifest");
    c.make(f);
    const std::vector<std::string> problems = f.check();
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    EXPECT_NE(problems[0].find("the asset list"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
  }
}

// The PNG with the data of its first IDAT chunk overwritten (its CRC made right again):
// every chunk is whole, so the start-up check passes it, but it decodes to nothing.
std::string undecodable(std::string png) {
  const size_t at = png.find("IDAT") - 4;
  const std::uint32_t n = std::uint32_t(std::uint8_t(png[at])) << 24 |
                          std::uint32_t(std::uint8_t(png[at + 1])) << 16 |
                          std::uint32_t(std::uint8_t(png[at + 2])) << 8 | std::uint8_t(png[at + 3]);
  std::fill(png.begin() + at + 8, png.begin() + at + 8 + n, '\xFF');
  std::uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = at + 4; i < at + 8 + n; ++i) {
    crc ^= std::uint8_t(png[i]);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  for (int k = 0; k < 4; ++k) png[at + 8 + n + k] = static_cast<char>(crc >> (24 - 8 * k));
  return png;
}

// The game's assets, each a link to the real file, but for the ones given.
struct GameAssets : Folder {
  explicit GameAssets(const std::vector<std::pair<std::string, std::string>>& replaced)
      : Folder("game-assets") {
    for (const auto& entry : fs::directory_iterator(kAssets)) {
      const std::string name = entry.path().filename().string();
      bool mine = false;
      for (const auto& [file, bytes] : replaced)
        if (file == name) mine = true;
      if (!mine) fs::create_symlink(entry.path(), dir / name);
    }
    for (const auto& [file, bytes] : replaced) put(file, bytes);
  }
};

// Pictures, a font and music that fail as the level loads them: each is named once
// however often it is drawn or loaded, nothing is drawn or heard in its place, and the
// level plays on.
TEST(AssetDecoding, AFileThatFailsWhenLoadedIsNamedOnceAndTheGameGoesOn) {
  const GameAssets assets({{"hook.png", undecodable(real("hook.png"))},
                           {"heart.png", garbage(900)},
                           {"GhoulFriAOE.ttf", garbage(50000)},
                           {"game bg 1.wav", garbage(5000)}});
  // The start-up check names the three others, and passes the picture whose chunks are whole.
  const std::string checked = joined(engine::Assets(assets.dir.string()).checkManifest());
  EXPECT_EQ(checked.find("hook.png"), std::string::npos) << checked;
  EXPECT_NE(checked.find("heart.png"), std::string::npos) << checked;
  engine::HeadlessConfig config;
  config.assetDir = assets.dir.string();
  scenario::Session g(800, 1200, 1, config);
  g.start("game scene");
  engine::Renderer& r = g.host().renderer();
  for (int i = 0; i < 30; ++i) {
    g.host().wait(200);
    r.draw(g.rt().layers());
  }
  auto namedOnce = [&](const std::string& file) {
    return std::count_if(r.errors().begin(), r.errors().end(), [&](const std::string& m) {
             return m.find("\"" + file + "\"") != std::string::npos;
           }) == 1;
  };
  EXPECT_EQ(r.errors().size(), 3u) << joined(r.errors());
  for (const char* file : {"hook.png", "heart.png", "GhoulFriAOE.ttf"})
    EXPECT_TRUE(namedOnce(file)) << file << "\n" << joined(r.errors());
  EXPECT_NE(g.rt().audio().lastError().find("\"game bg 1.wav\""), std::string::npos);
  EXPECT_TRUE(harness::sounds(g.rt(), "play", "game bg 1.wav").empty());
  // The level plays on: the hook drops while held, the reel sound is heard.
  auto* line = harness::find(g.rt(), "FishingLine");
  ASSERT_NE(line, nullptr);
  const double rest = line->height;
  g.host().touch(engine::Phase::Began, 400, 700);
  g.host().wait(500);
  EXPECT_GT(line->height, rest + 100);
  g.host().touch(engine::Phase::Ended, 400, 700);
  g.host().wait(2000);
  EXPECT_DOUBLE_EQ(line->height, rest);
  EXPECT_FALSE(harness::sounds(g.rt(), "play", "wind up.wav").empty());
  // A second attempt loads the level afresh: still one message a file.
  g.rt().scenes().remove("game scene");
  g.start("game scene");
  g.host().wait(1000);
  r.draw(g.rt().layers());
  EXPECT_EQ(r.errors().size(), 3u) << joined(r.errors());
  EXPECT_TRUE(namedOnce("hook.png"));
}

// The game itself, with an asset folder of ours beside it: the check runs before any
// window is opened, so no display is needed to see it refuse.
TEST(AssetCheck, TheGameNamesADamagedFileAndStopsBeforeItsFirstFrame) {
  Folder root("game");
  fs::create_directories(root.dir / "bin");
  fs::create_directories(root.dir / "assets");
  fs::copy_file(fs::path(PELLWIG_SCENARIO).parent_path() / "pellwig", root.dir / "bin" / "pellwig");
  std::ofstream(root.dir / "assets" / "manifest.tsv")
      << kHeader << "hook.png\timage\t80\t100\nhurt.wav\tsound\t\t\n";
  std::ofstream(root.dir / "assets" / "hook.png", std::ios::binary) << cut(real("hook.png"), 500);
  std::ofstream(root.dir / "assets" / "hurt.wav", std::ios::binary) << real("hurt.wav");
  const fs::path err = root.dir / "err.txt";
  const std::string cmd = "SDL_VIDEODRIVER=offscreen timeout 20 '" +
                          (root.dir / "bin" / "pellwig").string() + "' 2> '" + err.string() + "'";
  const int status = std::system(cmd.c_str());
  const std::string said = bytesOf(err);
  EXPECT_EQ(WEXITSTATUS(status), 1) << said;
  EXPECT_NE(said.find("damaged: \"hook.png\" is cut short"), std::string::npos) << said;
  EXPECT_EQ(said.find("hurt.wav"), std::string::npos) << said;
  EXPECT_EQ(said.find("display"), std::string::npos) << said;
}

}  // namespace
