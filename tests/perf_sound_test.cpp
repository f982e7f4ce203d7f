// SPDX-License-Identifier: Zlib
// Sounds are decoded once and fast: a WAV comes out as the mixer's own decoding makes it,
// to the same length and nearly the same samples, and samples no sound uses any more are
// kept for a later load within a bound, the latest kept first. The long sounds are streamed
// at the length their decoding would have, and hold their files open only while they play.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/clock.h"

namespace {

// Every sound file the manifest lists.
std::vector<std::string> soundFiles() {
  std::ifstream manifest(std::string(PELLWIG_ASSET_DIR) + "/manifest.tsv");
  std::vector<std::string> files;
  std::string line;
  while (std::getline(manifest, line)) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos && line.compare(tab + 1, 5, "sound") == 0)
      files.push_back(line.substr(0, tab));
  }
  return files;
}

// How many of this process's file descriptors are open on the asset file.
size_t openOn(const std::string& file) {
  namespace fs = std::filesystem;
  const fs::path target = fs::canonical(fs::path(PELLWIG_ASSET_DIR) / file);
  size_t n = 0;
  for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code e;
    n += fs::read_symlink(fd.path(), e) == target;
  }
  return n;
}

// The mixer on SDL's dummy driver, with the game's audio over it decoding every sound whole
// (a long one streamed from its file is heard as its decoded samples: the mix tests record
// both).
class Mixer : public testing::Test {
 protected:
  Mixer() : audio_(clock_, PELLWIG_ASSET_DIR) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    audio_.open();
    audio_.streamFrom(0);
  }
  // The decoded samples a sound plays from.
  const Mix_Chunk* samples(engine::SoundId s) {
    const engine::ChannelId c = audio_.play(s, 0, engine::kNoScope);
    EXPECT_TRUE(c);
    const Mix_Chunk* chunk = c ? Mix_GetChunk(c.value()) : nullptr;
    audio_.stop(c);
    return chunk;
  }
  engine::Clock clock_;
  engine::Audio audio_;
};

TEST_F(Mixer, EverySoundDecodesToTheMixersOwnLengthAndSamples) {
  const std::vector<std::string> files = soundFiles();
  ASSERT_FALSE(files.empty());
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    const engine::SoundId s = audio_.load(f, engine::kNoScope);
    ASSERT_TRUE(s) << audio_.lastError();
    const Mix_Chunk* mine = samples(s);
    Mix_Chunk* theirs = Mix_LoadWAV((std::string(PELLWIG_ASSET_DIR) + "/" + f).c_str());
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(mine->alen, theirs->alen);
    // Both make the samples between the file's own with filters of their own: they differ
    // far under the sound, and no peak is higher by more than a trace.
    const auto* a = reinterpret_cast<const float*>(mine->abuf);
    const auto* b = reinterpret_cast<const float*>(theirs->abuf);
    double error = 0, signal = 0;
    float peakA = 0, peakB = 0;
    for (size_t i = 0; i < std::min(mine->alen, theirs->alen) / sizeof(float); ++i) {
      error += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
      signal += double(b[i]) * b[i];
      peakA = std::max(peakA, std::fabs(a[i]));
      peakB = std::max(peakB, std::fabs(b[i]));
    }
    EXPECT_GT(10 * std::log10(signal / std::max(error, 1e-30)), 45);
    EXPECT_LT(20 * std::log10(peakA / peakB), 0.05);
    Mix_FreeChunk(theirs);
    audio_.release(s);
  }
}

TEST_F(Mixer, KeepsTheLatestSamplesNoSoundUsesWithinTheBound) {
  constexpr size_t kBound = 4u << 20;
  const std::vector<std::string> files = soundFiles();
  // Each loaded and released at once: what is kept stays within the bound.
  std::vector<const Mix_Chunk*> first;
  first.reserve(files.size());
  for (const std::string& f : files) {
    const engine::SoundId s = audio_.load(f, engine::kNoScope);
    first.push_back(samples(s));
    audio_.release(s);
    EXPECT_LE(audio_.decodedBytes(), kBound) << f;
  }
  EXPECT_EQ(audio_.liveSounds(), 0u);
  // The last one is still there, and a sound loaded from it plays from the same samples.
  const size_t kept = audio_.decodedBytes();
  const engine::SoundId again = audio_.load(files.back(), engine::kNoScope);
  EXPECT_EQ(samples(again), first.back());
  EXPECT_EQ(audio_.decodedBytes(), kept);
  // Samples in use are never given up, however many: every file loaded at once.
  std::vector<engine::SoundId> all;
  all.reserve(files.size());
  for (const std::string& f : files) all.push_back(audio_.load(f, engine::kNoScope));
  size_t used = 0;
  for (engine::SoundId s : all) used += samples(s)->alen;
  EXPECT_GT(used, kBound);
  EXPECT_EQ(audio_.decodedBytes(), used);
  for (engine::SoundId s : all) audio_.release(s);
  audio_.release(again);
  EXPECT_LE(audio_.decodedBytes(), kBound);
}

// Every sound that would take 2 MB or more decoded, the MP3 narrations among them, is
// streamed instead; and every sound's length, by which the flow times what waits for a
// sound's end, is the mixer's own decoding's to the frame, streamed or not.
TEST_F(Mixer, TheLongSoundsAreStreamedAtTheirDecodedLengths) {
  audio_.streamFrom(engine::Audio::kStreamFromBytes);
  int rate = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
  const double bytesPerMs = rate * channels * 4 / 1000.0;
  std::set<std::string> streamed;
  // Every sound held at once, so that nothing decoded is given up between two looks.
  std::vector<engine::SoundId> loaded;
  for (const std::string& f : soundFiles()) {
    SCOPED_TRACE(f);
    const size_t before = audio_.decodedBytes();
    const engine::SoundId s = audio_.load(f, engine::kNoScope);
    ASSERT_TRUE(s) << audio_.lastError();
    loaded.push_back(s);
    Mix_Chunk* theirs = Mix_LoadWAV((std::string(PELLWIG_ASSET_DIR) + "/" + f).c_str());
    ASSERT_NE(theirs, nullptr) << Mix_GetError();
    EXPECT_EQ(audio_.length(s), theirs->alen / bytesPerMs);
    if (audio_.decodedBytes() == before) streamed.insert(f);
    EXPECT_EQ(streamed.count(f) == 1, theirs->alen >= engine::Audio::kStreamFromBytes)
        << theirs->alen << " bytes decoded";
    Mix_FreeChunk(theirs);
  }
  EXPECT_TRUE(streamed.count("Intro Final.mp3") && streamed.count("Epi4.mp3"));
  for (engine::SoundId s : loaded) audio_.release(s);
}

// A streamed sound opens its file for each channel that plays it, paused or not, and for
// nothing else: once the scene that loaded it drops it, no file of it is left open.
TEST_F(Mixer, AStreamedSoundsFilesAreClosedWhenItsSceneDropsIt) {
  audio_.streamFrom(engine::Audio::kStreamFromBytes);
  constexpr engine::ScopeId kScene = 7;
  for (const char* f : {"Intro Final.mp3", "epibgm.wav"}) {
    SCOPED_TRACE(f);
    const engine::SoundId s = audio_.load(f, kScene);
    ASSERT_TRUE(s) << audio_.lastError();
    EXPECT_EQ(audio_.decodedBytes(), 0u) << "not streamed";
    EXPECT_EQ(openOn(f), 0u) << "open while loaded only";
    const engine::ChannelId once = audio_.play(s, 0, kScene);
    clock_.advance(1000.0 / 30);  // a file starts once a frame
    audio_.play(s, -1, kScene);
    EXPECT_EQ(openOn(f), 2u);
    audio_.pause(once);
    EXPECT_EQ(openOn(f), 2u);
    audio_.stop(once);
    EXPECT_EQ(openOn(f), 1u);
    audio_.releaseOwnedBy(kScene);
    EXPECT_EQ(openOn(f), 0u);
    EXPECT_EQ(audio_.soundsOwnedBy(kScene), 0u);
  }
}

}  // namespace
