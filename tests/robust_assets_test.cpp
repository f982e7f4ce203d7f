// SPDX-License-Identifier: Zlib
// Damaged assets: the start-up check names every file it could not use, and the manifest
// itself, before the first frame; a file that still fails when a scene loads it is named,
// and the game stops as it would at start-up.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset_check.h"
#include "engine/assets.h"
#include "engine/checksum.h"
#include "engine/files.h"
#include "tests/asset_list.h"
#include "tests/harness.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = PELLWIG_ASSET_DIR;

using assetlist::bytesOf;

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
  // The asset list of the rows given, with the checksums of the files here now.
  void list(const std::vector<std::string>& rows) const {
    put("manifest.tsv", assetlist::of(dir, rows));
  }
  std::vector<std::string> check() const { return engine::checkAssets(dir.string()); }
};

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

const std::string kHeader = std::string(engine::kAssetListHeader) + "\n";

// The list's checksum is zlib's CRC-32, also when a file is summed in pieces.
// The standard CRC-32 a bit at a time, as its definition gives it.
std::uint32_t crc32BitByBit(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char b : bytes) {
    c ^= static_cast<unsigned char>(b);
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

TEST(AssetCheck, TheChecksumIsTheStandardCrc32) {
  EXPECT_EQ(engine::crc32(""), 0u);
  EXPECT_EQ(engine::crc32("123456789"), 0xCBF43926u);
  const std::string bytes = garbage(1001);
  EXPECT_EQ(engine::crc32(bytes.substr(13), engine::crc32(bytes.substr(0, 13))),
            engine::crc32(bytes));
  // Long runs are folded 64 bytes a step where the processor can, and their ends taken a
  // byte at a time: every length across those steps, from every place in a 16-byte line.
  const std::string_view all(bytes);
  for (size_t at = 0; at < 16; ++at)
    for (size_t n = 0; n <= 300; ++n)
      ASSERT_EQ(engine::crc32(all.substr(at, n)), crc32BitByBit(all.substr(at, n)))
          << n << " bytes from " << at;
  for (const size_t split : {1, 63, 64, 65, 500})
    EXPECT_EQ(engine::crc32(all.substr(split), engine::crc32(all.substr(0, split))),
              crc32BitByBit(all))
        << "split at " << split;
}

TEST(AssetCheck, TheGamesOwnAssetsPass) {
  const std::vector<std::string> problems = engine::checkAssets(kAssets.string());
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

// One listed file and what the check says of it.
struct FileCase {
  const char* name;
  const char* listing;  // the manifest's line for it
  std::function<void(const Folder&)> make;
  const char* named;  // the file the message names
  const char* says;   // what the message says of it
  // What happens to the files once the asset script has listed them: a damage the
  // headers do not show, found by the checksum.
  std::function<void(const Folder&)> damage = {};
};

// How a failing case names itself (GoogleTest looks the printer up by this name).
void PrintTo(  // NOLINT(readability-identifier-naming)
    const FileCase& c, std::ostream* out) {
  *out << c.name;
}

constexpr const char* kNoMatch = "does not match its checksum in the asset list";

class DamagedFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(DamagedFile, IsNamedWithWhatIsWrong) {
  const FileCase& c = GetParam();
  Folder f(c.name);
  c.make(f);
  f.list({c.listing});
  if (c.damage) c.damage(f);
  const std::vector<std::string> problems = f.check();
  ASSERT_EQ(problems.size(), 1u) << joined(problems);
  EXPECT_NE(problems[0].find(std::string("\"") + c.named + "\""), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
  // Listed as it is now, the damaged file passes every header check.
  if (c.damage && std::string(c.says) == kNoMatch) {
    f.list({c.listing});
    EXPECT_EQ(joined(f.check()), "");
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

// The bytes with the 16-bit little-endian value at `at` set to v.
std::string with16(std::string bytes, size_t at, std::uint16_t v) {
  bytes[at] = static_cast<char>(v & 0xFF);
  bytes[at + 1] = static_cast<char>(v >> 8);
  return bytes;
}

// The font with every table but head overwritten with noise: its table directory, and the
// head table the header check reads, are as they were.
std::string garbledTables(std::string font) {
  auto be = [&](size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | std::uint8_t(font[at + i]);
    return v;
  };
  const std::uint32_t tables = be(4, 2);
  const std::string noise = garbage(font.size(), 11);
  for (std::uint32_t i = 0; i < tables; ++i) {
    const size_t entry = 12 + 16 * i;
    if (font.compare(entry, 4, "head") == 0) continue;
    const std::uint32_t offset = be(entry + 8, 4), length = be(entry + 12, 4);
    std::copy_n(noise.begin() + offset, length, font.begin() + offset);
  }
  return font;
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
    // Damage within the body, behind whole and right headers: only the checksum shows it.
    {"PictureWithDamagedCompressedData", "hook.png\timage\t80\t100",
     put("hook.png", real("hook.png")), "hook.png", kNoMatch,
     put("hook.png", undecodable(real("hook.png")))},
    {"VariantWithDamagedCompressedData", "hook.png\timage\t80\t100",
     [](const Folder& f) {
       f.put("hook.png", real("hook.png"));
       f.put("hook@3x.png", real("hook@3x.png"));
     },
     "hook@3x.png", kNoMatch, put("hook@3x.png", undecodable(real("hook@3x.png")))},
    {"WavRelabelledAsMsAdpcm", "hurt.wav\tsound\t\t", put("hurt.wav", real("hurt.wav")), "hurt.wav",
     kNoMatch, put("hurt.wav", with16(real("hurt.wav"), 20, 2))},
    {"WavMadeTwentyFourBitFloat", "hurt.wav\tsound\t\t", put("hurt.wav", real("hurt.wav")),
     "hurt.wav", kNoMatch, put("hurt.wav", with16(with16(real("hurt.wav"), 20, 3), 34, 24))},
    {"FontWithGarbledTables", "GhoulFriAOE.ttf\tfont\t\t",
     put("GhoulFriAOE.ttf", real("GhoulFriAOE.ttf")), "GhoulFriAOE.ttf", kNoMatch,
     put("GhoulFriAOE.ttf", garbledTables(real("GhoulFriAOE.ttf")))},
    {"Mp3WithOneByteChanged", "scary.mp3\tsound\t\t", put("scary.mp3", real("scary.mp3")),
     "scary.mp3", kNoMatch,
     put("scary.mp3", flip(real("scary.mp3"), real("scary.mp3").size() / 2))},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile, ::testing::ValuesIn(kFileCases),
                         [](const ::testing::TestParamInfo<FileCase>& i) { return i.param.name; });

// A package for one density leaves the others' pictures out: the game draws a smaller one.
TEST(AssetCheck, AVariantTheListGivesMayBeLeftOut) {
  Folder f("left-out");
  f.put("hook.png", real("hook.png"));
  f.put("hook@2x.png", real("hook@2x.png"));
  f.list({"hook.png\timage\t80\t100"});
  fs::remove(f.dir / "hook@2x.png");
  EXPECT_EQ(joined(f.check()), "");
}

TEST(AssetCheck, EveryDamagedFileIsNamedAndTheSoundOnesPass) {
  Folder f("several");
  f.put("hook.png", cut(real("hook.png"), 300));
  f.put("hurt.wav", real("hurt.wav"));
  f.put("scary.mp3", real("scary.mp3"));
  f.put("heart.png", real("heart.png"));
  f.put("GhoulFriAOE.ttf", "");
  f.list({"hook.png\timage\t80\t100", "hurt.wav\tsound\t\t", "scary.mp3\tsound\t\t",
          "heart.png\timage\t60\t60", "GhoulFriAOE.ttf\tfont\t\t"});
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
       put("manifest.tsv",
           std::string(kHeader) + "hook.png\timage\t80\t100\t0a1b2c3d\t\t\t\t9\nx.gif\tgif\t\t\n"),
       "line 3 has the unknown type \"gif\""},
      {"a picture without its size",
       put("manifest.tsv", std::string(kHeader) + "hook.png\timage\t\t\t0a1b2c3d\n"),
       "gives no drawn size for \"hook.png\""},
      {"the list of old, without checksums",
       put("manifest.tsv", "file\ttype\twidth\theight\nhook.png\timage\t80\t100\n"),
       "its first line is not"},
      {"a file without its checksum",
       put("manifest.tsv", std::string(kHeader) + "hurt.wav\tsound\t\t\t0a1b2c3\n"),
       "gives no checksum for \"hurt.wav\""},
      {"a sound with a variant's checksum",
       put("manifest.tsv",
           std::string(kHeader) + "hurt.wav\tsound\t\t\t0a1b2c3d\t0a1b2c3d\t\t\t9\n"),
       "a broken checksum for the @1.5x file of \"hurt.wav\""},
      {"a file in another folder",
       put("manifest.tsv", std::string(kHeader) + "../hurt.wav\tsound\t\t\t0a1b2c3d\n"),
       "line 2 names no file"},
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

// A picture, a font and music that fail as the level loads them, in an asset folder whose
// list gives their checksums as made: the start-up check names each; past it (a file
// damaged after the check, say), the runtime names it, and the game stops.
TEST(AssetDecoding, AFileThatFailsWhenLoadedIsNamedAndStopsTheGame) {
  struct Case {
    const char* file;
    std::string bytes;
    const char* says;
  };
  const Case cases[] = {
      {"hook.png", undecodable(real("hook.png")), "cannot decode image \"hook.png\""},
      {"GhoulFriAOE.ttf", garbledTables(real("GhoulFriAOE.ttf")),
       "cannot open font \"GhoulFriAOE.ttf\""},
      {"game bg 1.wav", with16(real("game bg 1.wav"), 20, 2),
       "cannot decode sound \"game bg 1.wav\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const GameAssets assets({{c.file, c.bytes}});
    const std::string checked = joined(engine::checkAssets(assets.dir.string()));
    EXPECT_EQ(checked, "damaged: \"" + std::string(c.file) + "\" " + kNoMatch + " (" +
                           assetlist::sumOf(assets.dir / c.file) + ", not " +
                           assetlist::sumOf(kAssets / c.file) + ")\n");
    engine::HeadlessConfig config;
    config.assetDir = assets.dir.string();
    scenario::Session g(800, 1200, 1, config);
    EXPECT_EQ(g.rt().brokenAsset(), "");
    g.start("game scene");
    for (int i = 0; i < 10 && g.rt().brokenAsset().empty(); ++i) {
      g.host().wait(200);
      g.host().renderer().draw(g.rt().layers());
    }
    EXPECT_NE(g.rt().brokenAsset().find(c.says), std::string::npos) << g.rt().brokenAsset();
  }
}

// The scenario tool stops as the game's window does, naming the file: here a picture the
// asset script made broken (its chunks whole, its checksum the one listed), so the
// start-up check passes it.
TEST(AssetDecoding, TheScenarioToolStopsOnAFileThatCannotBeDecoded) {
  Folder root("tool");
  fs::create_directories(root.dir / "bin");
  fs::copy_file(PELLWIG_SCENARIO, root.dir / "bin" / "pellwig-scenario");
  const GameAssets assets({{"hook.png", undecodable(real("hook.png"))}});
  fs::create_directory_symlink(assets.dir, root.dir / "assets");
  // The game's list, but with the broken hook's checksum.
  std::string list = bytesOf(kAssets / "manifest.tsv");
  const size_t row = list.find("\nhook.png\t");
  ASSERT_NE(row, std::string::npos);
  size_t at = row;
  for (int tab = 0; tab < 4; ++tab) at = list.find('\t', at + 1);
  list.replace(at + 1, 8, assetlist::sumOf(assets.dir / "hook.png"));
  fs::remove(assets.dir / "manifest.tsv");
  assets.put("manifest.tsv", list);
  ASSERT_EQ(joined(assets.check()), "");
  assets.put("script.txt", "wait 1000\nshot " + (root.dir / "shot.png").string() + "\n");
  const fs::path err = root.dir / "err.txt";
  const std::string cmd = "timeout 60 '" + (root.dir / "bin" / "pellwig-scenario").string() +
                          "' --screen 800x1200 --start 'game scene' '" +
                          (assets.dir / "script.txt").string() + "' 2> '" + err.string() + "'";
  const int status = std::system(cmd.c_str());
  const std::string said = bytesOf(err);
  EXPECT_EQ(WEXITSTATUS(status), 1) << said;
  EXPECT_NE(said.find("cannot decode image \"hook.png\""), std::string::npos) << said;
}

// The game itself, with an asset folder of ours beside it: the check runs before any
// window is opened, so no display is needed to see it refuse.
TEST(AssetCheck, TheGameNamesADamagedFileAndStopsBeforeItsFirstFrame) {
  Folder root("game");
  fs::create_directories(root.dir / "bin");
  fs::create_directories(root.dir / "assets");
  fs::copy_file(fs::path(PELLWIG_SCENARIO).parent_path() / "pellwig", root.dir / "bin" / "pellwig");
  std::ofstream(root.dir / "assets" / "hook.png", std::ios::binary) << cut(real("hook.png"), 500);
  std::ofstream(root.dir / "assets" / "hurt.wav", std::ios::binary) << real("hurt.wav");
  std::ofstream(root.dir / "assets" / "manifest.tsv")
      << assetlist::of(root.dir / "assets", {"hook.png\timage\t80\t100", "hurt.wav\tsound\t\t"});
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

// The game's own start: its copy beside an asset folder of ours, run to its end with no
// display (it stops there once the assets pass). The exit code and what it said.
struct Started {
  int code;
  std::string said;
};
Started startGame(const Folder& root, const std::string& before = "") {
  const fs::path err = root.dir / "err.txt";
  const std::string cmd = before +
                          " DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=offscreen timeout 20 '" +
                          (root.dir / "bin" / "pellwig").string() + "' 2> '" + err.string() + "'";
  const int status = std::system(cmd.c_str());
  return {WEXITSTATUS(status), bytesOf(err)};
}

// A copy of the game with the asset folder `assets/` beside its bin folder.
struct GameCopy : Folder {
  fs::path assets = dir / "assets";
  explicit GameCopy(const std::string& tag) : Folder(tag) {
    fs::create_directories(dir / "bin");
    fs::create_directories(assets);
    fs::copy_file(fs::path(PELLWIG_SCENARIO).parent_path() / "pellwig", dir / "bin" / "pellwig");
  }
};

// Something that is not a regular file where a listed file or the list should be: the
// check names it at once, never waiting on it, and the game stops.
TEST(AssetCheck, AFifoOrADeviceInTheAssetFolderIsRefusedWithoutWaiting) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* says;
  };
  auto fifo = [](const char* file) {
    return [file](const fs::path& d) {
      fs::remove(d / file);
      ASSERT_EQ(::mkfifo((d / file).c_str(), 0644), 0);
    };
  };
  const Case cases[] = {
      {"a FIFO for a sound", fifo("hurt.wav"), "not a regular file: \"hurt.wav\""},
      {"a device for a picture",
       [](const fs::path& d) {
         fs::remove(d / "hook.png");
         fs::create_symlink("/dev/zero", d / "hook.png");
       },
       "not a regular file: \"hook.png\""},
      {"a FIFO for the list", fifo("manifest.tsv"), "manifest.tsv\" is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameCopy g("special");
    std::ofstream(g.assets / "hook.png", std::ios::binary) << real("hook.png");
    std::ofstream(g.assets / "hurt.wav", std::ios::binary) << real("hurt.wav");
    std::ofstream(g.assets / "manifest.tsv")
        << assetlist::of(g.assets, {"hook.png\timage\t80\t100", "hurt.wav\tsound\t\t"});
    c.make(g.assets);
    const Started s = startGame(g);
    EXPECT_EQ(s.code, 1) << s.said;
    EXPECT_NE(s.said.find(c.says), std::string::npos) << s.said;
  }
}

// Past the check, a FIFO in place of a sound its scene loads: the scene's loading names
// it and the game stops, where it used to wait on the FIFO for ever.
TEST(AssetDecoding, AFifoInPlaceOfASoundStopsTheGameWhenItsSceneComes) {
  const GameAssets assets({});
  ASSERT_EQ(joined(assets.check()), "");
  fs::remove(assets.dir / "start bg.wav");
  ASSERT_EQ(::mkfifo((assets.dir / "start bg.wav").c_str(), 0644), 0);
  engine::HeadlessConfig config;
  config.assetDir = assets.dir.string();
  scenario::Session g(800, 1200, 1, config);
  g.start("mainMenue");
  g.host().wait(500);
  EXPECT_NE(g.rt().brokenAsset().find("start bg.wav"), std::string::npos) << g.rt().brokenAsset();
}

// A file of another length than the list gives is refused before it is read: a sparse
// 4 GB file in place of a sound takes no memory and no time. Past the check, the game
// does not open it either, and a file that grows as it is read is read to its length.
TEST(AssetCheck, AFileOfAnotherSizeIsRefusedUnread) {
  GameAssets assets({});
  const fs::path rainy = assets.dir / "rainy.wav";
  const std::uintmax_t listed = fs::file_size(kAssets / "rainy.wav");
  fs::remove(rainy);
  { std::ofstream(rainy, std::ios::binary) << real("rainy.wav"); }
  fs::resize_file(rainy, 4ull << 30);
  const std::vector<std::string> problems = assets.check();
  ASSERT_EQ(problems.size(), 1u) << joined(problems);
  EXPECT_EQ(problems[0], "damaged: \"rainy.wav\" is 4294967296 bytes, not " +
                             std::to_string(listed) + " as the asset list gives");

  // The list is known now: the runtime's opening refuses it as well.
  EXPECT_EQ(engine::files::open(rainy.string()), nullptr);
  EXPECT_EQ(engine::files::probe(rainy.string()), engine::files::Found::WrongSize);
  fs::resize_file(rainy, listed);
  SDL_RWops* rw = engine::files::open(rainy.string());
  ASSERT_NE(rw, nullptr);
  fs::resize_file(rainy, listed * 2);  // grows while it is open
  std::string all(listed * 2, '\0');
  EXPECT_EQ(SDL_RWsize(rw), static_cast<Sint64>(listed));
  EXPECT_EQ(SDL_RWread(rw, all.data(), 1, all.size()), listed);
  EXPECT_EQ(SDL_RWread(rw, all.data(), 1, 1), 0u);
  SDL_RWclose(rw);
}

// The list names each file once, and a long list of problems is cut to its first 20 with a
// count of the rest.
TEST(AssetCheck, DuplicateRowsAreRefusedAndManyProblemsAreCounted) {
  Folder f("rows");
  f.put("hurt.wav", real("hurt.wav"));
  f.list({"hurt.wav\tsound\t\t", "hook.png\timage\t80\t100", "hurt.wav\tsound\t\t"});
  const std::vector<std::string> twice = f.check();
  ASSERT_EQ(twice.size(), 1u) << joined(twice);
  EXPECT_NE(twice[0].find("line 4 lists \"hurt.wav\" again, first listed on line 2"),
            std::string::npos)
      << twice[0];

  GameCopy g("many");
  std::vector<std::string> rows;
  rows.reserve(5000);
  for (int i = 0; i < 5000; ++i) rows.push_back("gone" + std::to_string(i) + ".wav\tsound\t\t");
  std::ofstream(g.assets / "manifest.tsv") << assetlist::of(g.assets, rows);
  const Started s = startGame(g);
  EXPECT_EQ(s.code, 1);
  const std::string expected = "  missing: \"gone19.wav\"\n  and 4980 more\n";
  EXPECT_EQ(s.said.size() - s.said.find(expected), expected.size()) << s.said;
  EXPECT_EQ(std::count(s.said.begin(), s.said.end(), '\n'), 22) << s.said;
}

// An asset list that is there but cannot be read is named as such, not taken for no list.
TEST(AssetCheck, AnUnreadableListIsNamedUnreadable) {
  GameCopy g("unreadable");
  fs::create_directory(g.assets / "manifest.tsv");
  Started s = startGame(g);
  EXPECT_EQ(s.code, 1);
  EXPECT_NE(s.said.find("manifest.tsv\" is unreadable"), std::string::npos) << s.said;
  EXPECT_EQ(s.said.find("no asset folder"), std::string::npos) << s.said;
  if (::geteuid() == 0) return;  // root reads a file whatever its mode
  fs::remove(g.assets / "manifest.tsv");
  std::ofstream(g.assets / "manifest.tsv") << kHeader;
  fs::permissions(g.assets / "manifest.tsv", fs::perms::none);
  s = startGame(g);
  EXPECT_NE(s.said.find("manifest.tsv\" is unreadable"), std::string::npos) << s.said;
}

}  // namespace
