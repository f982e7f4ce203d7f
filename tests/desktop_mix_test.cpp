// SPDX-License-Identifier: Zlib
// The mix as a player hears it: level 0 played in real time with SDL's disk audio driver
// recording the mixer's output, through its music, a drop and reel-in, a landing's catch
// sound and praise voice, and a harmful landing's hurt sound. No sample reaches full scale,
// the mixer's last stage never has to hold the sum down, and the music sits well under
// the voice. The mix table names every sound the game has, each at its kind's level.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/game.h"
#include "app/mix.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/headless.h"
#include "level/levels.h"
#include "tests/harness.h"

namespace {

using Clock = std::chrono::steady_clock;

double decibels(double ratio) {
  return 20 * std::log10(std::max(ratio, 1e-9));
}

// Level 0 on a headless screen whose audio is recorded to a file, its frames run in real
// time so that the recording follows the game.
class RecordedLevel {
 public:
  explicit RecordedLevel(const std::string& file) {
    SDL_setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    engine::HeadlessConfig c;
    c.assetDir = PELLWIG_ASSET_DIR;
    c.audioDriver = "disk";
    host_ = std::make_unique<engine::Headless>(c);
    game_ = std::make_unique<app::Game>(rt());
  }
  ~RecordedLevel() { host_.reset(); }  // closes the mixer, which ends the file

  engine::Runtime& rt() { return host_->rt(); }
  engine::Headless& host() { return *host_; }

  // One frame, then (once the frames keep to real time) asleep until the clock of the game
  // is no longer ahead of real time.
  void frame() {
    host_->frame();
    if (!realTime_) return;
    const auto gameAhead = std::chrono::duration<double, std::milli>(rt().now() - gameAnchor_);
    std::this_thread::sleep_until(realAnchor_ +
                                  std::chrono::duration_cast<Clock::duration>(gameAhead));
  }
  void wait(double ms) {
    const double until = rt().now() + ms - 1e-6;
    while (rt().now() < until) frame();
  }
  // From now on the frames keep to real time.
  void keepToRealTime() {
    realTime_ = true;
    realAnchor_ = Clock::now();
    gameAnchor_ = rt().now();
  }
  engine::DisplayObject& obj(const std::string& name) { return harness::object(rt(), name); }
  // Keeps every swimmer out of the water, where the traffic leaves it be.
  void parkSwimmers() {
    for (const level::SwimmerSlot& s : level::level0().swimmerSlots) {
      engine::DisplayObject& o = obj("Swimmer " + std::to_string(s.category));
      rt().tweens().cancelOn(&o);
      o.x = s.startX < s.exitX ? -2000 : 4000;
    }
  }
  // Puts the swimmer on the hook for the next frame's contacts, then out of the way.
  void hookSwimmer(unsigned category) {
    engine::DisplayObject& o = obj("Swimmer " + std::to_string(category));
    obj("Hook").worldCentre(&o.x, &o.y);
    frame();
    EXPECT_NE(harness::find(rt(), "CaughtImage"), nullptr);
    o.x = category == 64 ? 4000 : -2000;
  }
  // The mixer's position now if one of the files began to play since the last look, else
  // -1.
  double playedAt(const std::set<std::string>& files) {
    const auto& journal = rt().audio().journal();
    bool played = false;
    for (; looked_ < journal.size(); ++looked_)
      played |= journal[looked_].op == "play" && files.count(journal[looked_].file);
    return played ? static_cast<double>(rt().audio().framesMixed()) : -1;
  }

 private:
  std::unique_ptr<engine::Headless> host_;
  std::unique_ptr<app::Game> game_;
  bool realTime_ = false;
  Clock::time_point realAnchor_;
  double gameAnchor_ = 0;
  size_t looked_ = 0;
};

TEST(DesktopMix, ALevelsMusicEffectsAndVoicesNeverClipAndTheMusicSitsUnderTheVoice) {
  const std::string file = testing::TempDir() + "pellwig_mix_" + std::to_string(getpid()) + ".raw";
  double musicFrom = 0, musicTo = 0, voiceAt = -1, hurtAt = -1;
  int rate = 0, channels = 0;
  Uint16 format = 0;
  std::uint64_t over = 0;
  {
    RecordedLevel g(file);
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1) << "the mixer did not open";
    ASSERT_EQ(format, AUDIO_F32SYS);
    g.rt().scenes().gotoScene("game scene");
    g.parkSwimmers();
    // The curtain's four seconds, with nothing but the music, go by at once.
    g.wait(4100);
    g.keepToRealTime();
    g.wait(300);
    musicFrom = static_cast<double>(g.rt().audio().framesMixed());
    g.wait(1000);
    musicTo = static_cast<double>(g.rt().audio().framesMixed());
    // A drop, a head caught at the bottom, the reel-in over the music, then the landing's
    // catch sound and praise voice, while the reel sound may still ring.
    g.host().touch(engine::Phase::Began, 300, 700);
    g.wait(900);
    g.hookSwimmer(2);
    g.host().touch(engine::Phase::Ended, 300, 700);
    const std::set<std::string> praise{"Excellent.wav", "Magnificent.wav", "Amazing.wav"};
    for (int i = 0; i < 60 && voiceAt < 0; ++i) {
      g.frame();
      voiceAt = g.playedAt(praise);
    }
    ASSERT_GE(voiceAt, 0) << "no praise voice";
    g.wait(1200);
    // A harmful head landed at once from the hook at rest: the hurt sound.
    g.hookSwimmer(64);
    for (int i = 0; i < 30 && hurtAt < 0; ++i) {
      g.frame();
      hurtAt = g.playedAt({"hurt.wav"});
    }
    ASSERT_GE(hurtAt, 0) << "no hurt sound";
    g.wait(1000);
    for (const char* f : {"game bg 1.wav", "wind up.wav", "success.wav"})
      EXPECT_FALSE(harness::sounds(g.rt(), "play", f).empty()) << f;
    over = g.rt().audio().framesOverCeiling();
  }
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  std::vector<float> samples;
  float s;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
  std::remove(file.c_str());
  ASSERT_GT(samples.size(), static_cast<size_t>(rate * channels * 4)) << "too short a recording";

  // Peak of the recording from frame `from` for `seconds`.
  auto peak = [&](double from, double seconds) {
    const size_t a = static_cast<size_t>(from) * channels;
    const size_t b = std::min(samples.size(), a + static_cast<size_t>(seconds * rate) * channels);
    float p = 0;
    for (size_t i = a; i < b; ++i) p = std::max(p, std::fabs(samples[i]));
    return p;
  };
  // Mean power of the recording from frame `from` for `seconds`, in dBFS.
  auto power = [&](double from, double seconds) {
    const size_t a = static_cast<size_t>(from) * channels;
    const size_t b = std::min(samples.size(), a + static_cast<size_t>(seconds * rate) * channels);
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(samples[i]) * samples[i];
    return 10 * std::log10(std::max(sum / double(std::max<size_t>(1, b - a)), 1e-12));
  };
  size_t atFull = 0;
  for (float v : samples) atFull += std::fabs(v) >= 1.0f;
  EXPECT_EQ(atFull, 0u) << "clipped samples";
  EXPECT_EQ(over, 0u) << "frames the last stage had to hold under the ceiling";
  EXPECT_LT(decibels(peak(0, 1e9)), -0.3);

  // The music alone, the praise voice over it (with the catch sound), the hurt sound over
  // it: the voices are set 10 dB louder than the music, the effects 6 dB; the windows and
  // the sounds' own ups and downs take a little of that.
  const double music = power(musicFrom, (musicTo - musicFrom) / rate);
  const double voice = power(voiceAt, 1.2), hurt = power(hurtAt, 0.6);
  EXPECT_GT(music, -45) << "no music heard";
  EXPECT_GT(voice - music, 8) << "music " << music << " dBFS, voice " << voice << " dBFS";
  EXPECT_GT(hurt - music, 4) << "music " << music << " dBFS, hurt " << hurt << " dBFS";
}

// A folder holding one sound twice: "tone.wav", 16-bit mono at 22050 Hz, 0.6 s (more frames
// than a streamed sound reads at once) of a falling tone that starts at full swing, so that
// its first frame in a recording is found; and "tone.mp3", the same made into an MP3 by lame
// as the asset script makes the game's.
class ToneFolder {
 public:
  static constexpr std::uint32_t kRate = 22050, kFrames = kRate * 6 / 10;
  ToneFolder() {
    char dir[] = "/tmp/pellwig_tone_XXXXXX";
    if (mkdtemp(dir)) dir_ = dir;
    {
      std::ofstream f(dir_ + "/tone.wav", std::ios::binary);
      auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
      auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
      f << "RIFF";
      u32(36 + 2 * kFrames);
      f << "WAVEfmt ";
      u32(16);
      u16(1);
      u16(1);
      u32(kRate);
      u32(2 * kRate);
      u16(2);
      u16(16);
      f << "data";
      u32(2 * kFrames);
      for (std::uint32_t i = 0; i < kFrames; ++i)
        u16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(std::lround(12000 * std::cos(0.3 * i - 1e-5 * i * i)))));
    }
    const std::string lame = "lame --quiet -m m -b 56 --resample 22.05 --noreplaygain '" + dir_ +
                             "/tone.wav' '" + dir_ + "/tone.mp3'";
    mp3_ = std::system(lame.c_str()) == 0;
  }
  ~ToneFolder() {
    for (const char* f : {"/tone.wav", "/tone.mp3"}) std::remove((dir_ + f).c_str());
    rmdir(dir_.c_str());
  }
  const std::string& dir() const { return dir_; }
  // Whether tone.mp3 was made (lame is among the tests' packages in scripts/setup.sh).
  bool mp3() const { return mp3_; }

 private:
  std::string dir_;
  bool mp3_ = false;
};

// A sound of a folder played through the disk driver, streamed from its file or decoded
// whole.
struct Played {
  std::string dir, file;
  int loops = 0;
  bool streamed = false;
  // Paused once about halfway through its first play, for a tenth of a second.
  bool paused = false;
  // The disk driver's wait for each buffer in ms, -1 for the buffer's own duration (real
  // time).
  int delayMs = -1;
};

// What the recording holds of a sound from its first frame that is not silent, and what the
// game said of it.
struct Recording {
  std::vector<float> heard;
  double lengthMs = 0;
  size_t decodedBytes = 0;
};

// Records the sound played as asked until `frames` frames past its start are mixed (and a
// tenth of a second more where it was paused).
Recording record(const Played& p, size_t frames) {
  const std::string file = testing::TempDir() + "pellwig_tone_" + std::to_string(getpid()) +
                           (p.streamed ? "s" : "d") + ".raw";
  Recording r;
  {
    SDL_setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    if (p.delayMs >= 0) SDL_setenv("SDL_DISKAUDIODELAY", std::to_string(p.delayMs).c_str(), 1);
    engine::HeadlessConfig c;
    c.assetDir = p.dir;
    c.audioDriver = "disk";
    engine::Headless host(c);
    engine::Audio& audio = host.rt().audio();
    audio.streamFrom(p.streamed ? 1 : 0);
    const engine::SoundId sound = audio.load(p.file, engine::kNoScope);
    EXPECT_TRUE(sound) << audio.lastError();
    r.lengthMs = audio.length(sound);
    r.decodedBytes = audio.decodedBytes();
    const std::uint64_t from = audio.framesMixed();
    const engine::ChannelId channel = audio.play(sound, p.loops, engine::kNoScope);
    // However slowly the driver's thread runs: until the sound and a buffer more are mixed.
    const auto until = Clock::now() + std::chrono::seconds(60);
    auto mixedTo = [&](std::uint64_t to) {
      while (audio.framesMixed() < to && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    std::uint64_t pause = 0;
    if (p.paused) {
      mixedTo(from + frames / 2);
      audio.pause(channel);
      const std::uint64_t at = audio.framesMixed();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      pause = audio.framesMixed() - at;
      audio.resume(channel);
    }
    mixedTo(from + pause + frames + 8192);
    unsetenv("SDL_DISKAUDIODELAY");
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<float> all;
  for (float f; in.read(reinterpret_cast<char*>(&f), sizeof f);) all.push_back(f);
  std::remove(file.c_str());
  const auto first = std::find_if(all.begin(), all.end(), [](float f) { return f != 0; });
  r.heard.assign(first, all.end());
  // Where it was paused, the sound with every silent sample left out, wherever the pause
  // fell; else the sound as it was heard, and a recording cut short shows as samples no
  // sound makes.
  if (p.paused)
    std::erase(r.heard, 0.0f);
  else
    r.heard.resize(frames, -2.0f);
  return r;
}

// A sound streamed from its file is heard sample for sample as the same sound decoded whole by
// the mixer, a WAV's and an MP3's alike (the MP3 decoded piece by piece as it plays), played
// once, looped (each play from the file's start again) or paused halfway and resumed, and is
// silent after its last play; its length is the same to the frame.
TEST(DesktopMix, AStreamedSoundIsHeardAsItsDecodedSamples) {
  ToneFolder folder;
  ASSERT_TRUE(folder.mp3()) << "lame could not make tone.mp3 (scripts/setup.sh tests installs it)";
  const struct {
    const char* file;
    int loops;
    bool paused;
  } cases[] = {
      {.file = "tone.wav", .loops = 0, .paused = false},
      {.file = "tone.wav", .loops = 2, .paused = false},
      {.file = "tone.mp3", .loops = 0, .paused = false},
      {.file = "tone.mp3", .loops = 2, .paused = false},
      {.file = "tone.mp3", .loops = 0, .paused = true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ", " + std::to_string(c.loops) + " loops" +
                 (c.paused ? ", paused" : ""));
    const size_t frames = ToneFolder::kFrames * (c.loops + 1) + 2000;
    Played p{.dir = folder.dir(), .file = c.file, .loops = c.loops, .paused = c.paused};
    const Recording decoded = record(p, frames);
    p.streamed = true;
    const Recording streamed = record(p, frames);
    EXPECT_GT(decoded.decodedBytes, 0u);
    EXPECT_EQ(streamed.decodedBytes, 0u) << "not streamed";
    EXPECT_NEAR(decoded.lengthMs, 600, 30);
    EXPECT_EQ(decoded.lengthMs, streamed.lengthMs);
    ASSERT_EQ(decoded.heard.size(), streamed.heard.size());
    if (c.paused) {
      EXPECT_GT(decoded.heard.size(), ToneFolder::kFrames * 9 / 10) << "cut short";
    } else {
      EXPECT_EQ(decoded.heard.back(), 0.0f) << "heard after its last play";
    }
    size_t differ = 0;
    for (size_t i = 0; i < decoded.heard.size(); ++i)
      differ += decoded.heard[i] != streamed.heard[i];
    EXPECT_EQ(differ, 0u);
  }
}

// The epilogue's narration, the game's longest MP3, streamed is heard to its end as the
// mixer's own decoding of it (recorded faster than real time).
TEST(DesktopMix, TheStreamedNarrationIsHeardAsTheMixerDecodesIt) {
  Played p{.dir = PELLWIG_ASSET_DIR, .file = "Epi4.mp3", .delayMs = 1};
  const Recording decoded = record(p, 22050 * 116);
  p.streamed = true;
  const Recording streamed = record(p, 22050 * 116);
  EXPECT_EQ(streamed.decodedBytes, 0u) << "not streamed";
  EXPECT_EQ(decoded.lengthMs, streamed.lengthMs);
  EXPECT_GT(decoded.lengthMs, 100000);
  ASSERT_EQ(decoded.heard.size(), streamed.heard.size());
  EXPECT_EQ(decoded.heard.back(), 0.0f) << "heard after its end";
  size_t differ = 0;
  for (size_t i = 0; i < decoded.heard.size(); ++i) differ += decoded.heard[i] != streamed.heard[i];
  EXPECT_EQ(differ, 0u);
}

// Sent to the background and brought back, the game fades its output out and in again
// over a few ms instead of cutting the music off and back on with a click each way.
TEST(DesktopMix, GoingToTheBackgroundAndBackFadesTheOutputInsteadOfCuttingIt) {
  const std::string file = testing::TempDir() + "pellwig_fade_" + std::to_string(getpid()) + ".raw";
  int rate = 0, channels = 0;
  Uint16 format = 0;
  {
    RecordedLevel g(file);
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1) << "the mixer did not open";
    g.rt().scenes().gotoScene("game scene");
    g.parkSwimmers();
    g.wait(4100);
    g.keepToRealTime();
    g.wait(1500);
    g.rt().suspend();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    g.rt().wake();
    g.keepToRealTime();
    g.wait(1000);
  }
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  std::vector<float> frames;  // the loudest channel of each frame
  for (float f[2]; in.read(reinterpret_cast<char*>(f), sizeof(float) * channels);)
    frames.push_back(std::max(std::fabs(f[0]), channels > 1 ? std::fabs(f[1]) : 0.0f));
  std::remove(file.c_str());
  ASSERT_TRUE(channels == 1 || channels == 2) << channels << " channels";
  // The silence while away: the longest run of frames at exactly zero.
  size_t runFrom = 0, runLength = 0;
  for (size_t i = 0, from = 0; i < frames.size(); ++i) {
    if (frames[i] != 0) {
      from = i + 1;
    } else if (i + 1 - from > runLength) {
      runFrom = from;
      runLength = i + 1 - from;
    }
  }
  ASSERT_GT(runLength, static_cast<size_t>(rate / 10)) << "no silence while away";
  const size_t ms = static_cast<size_t>(rate / 1000), back = runFrom + runLength;
  ASSERT_GT(runFrom, 30 * ms);
  ASSERT_LT(back + 30 * ms, frames.size());
  const auto peak = [&](size_t from, size_t to) {
    return *std::max_element(frames.begin() + static_cast<std::ptrdiff_t>(from),
                             frames.begin() + static_cast<std::ptrdiff_t>(to));
  };
  // The music was playing, and its last 2 ms before the silence, and its first 2 ms
  // after it, are far quieter than the music just around them.
  const float before = peak(runFrom - 30 * ms, runFrom - 10 * ms);
  const float after = peak(back + 10 * ms, back + 30 * ms);
  ASSERT_GT(before, 0.01f);
  ASSERT_GT(after, 0.01f);
  EXPECT_LT(peak(runFrom - 2 * ms, runFrom), before / 4) << "cut off going away";
  EXPECT_LT(peak(back, back + 2 * ms), after / 4) << "cut in coming back";
}

// The loudness of a decoded sound: the mean power of its 400 ms blocks, leaving out the
// silent ones (under -50 dBFS) and those 10 dB under the mean of the rest; and its peak.
void measure(const Mix_Chunk& c, double* loudness, double* peakDb) {
  const float* f = reinterpret_cast<const float*>(c.abuf);
  int rate = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
  const size_t n = c.alen / sizeof(float), block = static_cast<size_t>(rate) * channels * 4 / 10;
  std::vector<double> power;
  float peak = 0;
  for (size_t a = 0; a < n; a += block) {
    const size_t b = std::min(n, a + block);
    double sum = 0;
    for (size_t i = a; i < b; ++i) {
      sum += double(f[i]) * f[i];
      peak = std::max(peak, std::fabs(f[i]));
    }
    power.push_back(sum / double(b - a));
  }
  auto meanOver = [&](double floor) {
    double sum = 0;
    int count = 0;
    for (double p : power)
      if (p > floor) {
        sum += p;
        ++count;
      }
    return count ? sum / count : 0;
  };
  *loudness = 10 * std::log10(std::max(meanOver(meanOver(1e-5) / 10), 1e-12));
  *peakDb = decibels(peak);
}

// Every sound file the game has is in the mix once; each file's level brings it to its
// kind's loudness, or as near as its kind's peak allows, and never above the file itself.
TEST(DesktopMix, EverySoundIsSetToItsKindsLoudnessUnderItsKindsPeak) {
  std::ifstream manifest(std::string(PELLWIG_ASSET_DIR) + "/manifest.tsv");
  ASSERT_TRUE(manifest);
  std::set<std::string> sounds;
  std::string line;
  while (std::getline(manifest, line)) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos && line.compare(tab + 1, 5, "sound") == 0)
      sounds.insert(line.substr(0, tab));
  }
  ASSERT_FALSE(sounds.empty());
  std::set<std::string> mixed;
  for (const app::SoundMix& m : app::soundMix()) EXPECT_TRUE(mixed.insert(m.file).second) << m.file;
  EXPECT_EQ(mixed, sounds);

  const auto level = [](app::SoundKind k) {
    for (const app::KindLevel& l : app::kindLevels())
      if (l.kind == k) return l;
    ADD_FAILURE() << "a kind without a level";
    return app::KindLevel{};
  };
  using app::SoundKind;
  const double voice = level(SoundKind::Voice).loudness, effect = level(SoundKind::Effect).loudness,
               music = level(SoundKind::Music).loudness;
  EXPECT_GE(voice - effect, 3);
  for (double over : {voice - music, effect - music}) {
    EXPECT_GE(over, 6);
    EXPECT_LE(over, 12);
  }

  engine::HeadlessConfig c;
  c.assetDir = PELLWIG_ASSET_DIR;
  engine::Headless host(c);  // opens the mixer, in which the sounds are decoded
  for (const app::SoundMix& m : app::soundMix()) {
    SCOPED_TRACE(m.file);
    Mix_Chunk* chunk = Mix_LoadWAV((std::string(PELLWIG_ASSET_DIR) + "/" + m.file).c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    double loud = 0;
    double peak = 0;
    measure(*chunk, &loud, &peak);
    Mix_FreeChunk(chunk);
    const app::KindLevel k = level(m.kind);
    const double wanted = std::min({k.loudness - loud, k.peak - peak, 0.0});
    EXPECT_LE(m.decibels, wanted + 0.3) << "loudness " << loud << ", peak " << peak;
    EXPECT_GT(m.decibels, wanted - 0.8) << "loudness " << loud << ", peak " << peak;
  }
}

}  // namespace
