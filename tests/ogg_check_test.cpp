// SPDX-License-Identifier: Zlib
// The start-up check of a sound carried as Ogg Vorbis under its own name, as the browser's
// package carries the long ones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/asset_check.h"
#include "engine/assets.h"
#include "tests/asset_list.h"

namespace fs = std::filesystem;

namespace {

// One Ogg page: flags (2 opens the stream, 4 ends it) and a body of one segment.
std::string page(unsigned char flags, const std::string& body) {
  std::string s = "OggS";
  s += '\0';
  s += static_cast<char>(flags);
  s += std::string(20, '\0');  // granule position, stream serial, page number, checksum
  s += '\1';
  s += static_cast<char>(body.size());
  return s + body;
}

const std::string kIdentification = std::string("\x01vorbis", 7) + std::string(23, '\0');
const std::string kWhole =
    page(2, kIdentification) + page(0, std::string(40, 'a')) + page(4, std::string(12, 'b'));

std::string checked(const std::string& file, const std::string& bytes) {
  const fs::path dir = fs::temp_directory_path() / ("pellwig-ogg-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / file, std::ios::binary) << bytes;
  std::ofstream(dir / "manifest.tsv") << assetlist::of(dir, {file + "\tsound\t\t"});
  const auto problems = engine::checkAssets(dir.string());
  fs::remove_all(dir);
  return problems.empty() ? std::string() : problems.front();
}

TEST(OggSoundCheck, AWholeVorbisStreamPassesUnderAnyNameAndADamagedOneIsNamed) {
  struct Case {
    const char* what;
    std::string file, bytes, said;
  } cases[] = {
      {"under a WAV's name", "game bg 1.wav", kWhole, ""},
      {"under its own name", "rainy.ogg", kWhole, ""},
      {"cut in its last page", "lv2.wav", kWhole.substr(0, kWhole.size() - 5), "cut short"},
      {"cut between pages", "lv2.wav", kWhole.substr(0, kWhole.size() - 40), "cut short"},
      {"without an end", "lv2.wav", page(2, kIdentification) + page(0, "x"), "cut short"},
      {"not Vorbis", "lv2.wav", page(2, std::string(30, 'z')) + page(4, "x"), "not an Ogg Vorbis"},
      {"not opening the stream", "lv2.wav", page(0, kIdentification) + page(4, "x"),
       "not an Ogg Vorbis"},
  };
  for (const Case& c : cases) {
    const std::string said = checked(c.file, c.bytes);
    if (c.said.empty())
      EXPECT_EQ(said, "") << c.what;
    else
      EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
  }
}

}  // namespace
