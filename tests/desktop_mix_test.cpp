// SPDX-License-Identifier: Zlib
// The mix as a player hears it: level 0 played in real time with SDL's disk audio driver
// recording the mixer's output, through its music, a drop and reel-in, a landing's catch
// sound and praise voice, and a harmful landing's hurt sound. No sample reaches full scale,
// the mixer's last stage never has to hold the sum down, and the music, which sinks under
// the voice and the effects, sits well under them. The music sinks as deep as it is told
// to, heard in the mix. The mix table names every sound the game has, each at its kind's
// level.
#include <SDL.h>
#include <SDL_mixer.h>
#include <ebur128.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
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

constexpr double kPi = 3.14159265358979323846;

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
  double musicFrom = 0, musicTo = 0, voiceAt = -1, hurtAt = -1, voiceDuck = 0, hurtDuck = 0;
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
    voiceDuck = g.rt().audio().duckDepth();
    g.wait(1200);
    // A harmful head landed at once from the hook at rest: the hurt sound.
    g.hookSwimmer(64);
    for (int i = 0; i < 30 && hurtAt < 0; ++i) {
      g.frame();
      hurtAt = g.playedAt({"hurt.wav"});
    }
    ASSERT_GE(hurtAt, 0) << "no hurt sound";
    hurtDuck = g.rt().audio().duckDepth();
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
  // The limiter holds the voices' and effects' highest peaks, no more: it acts on few
  // frames, and keeps the peaks between the samples under -1 dB of full scale too.
  EXPECT_LT(double(over), 0.01 * double(samples.size()) / channels)
      << "frames the last stage had to hold under the ceiling";
  EXPECT_LT(decibels(peak(0, 1e9)), -1.4);
  {
    ebur128_state* st = ebur128_init(static_cast<unsigned>(channels),
                                     static_cast<unsigned long>(rate), EBUR128_MODE_TRUE_PEAK);
    ASSERT_NE(st, nullptr);
    ebur128_add_frames_float(st, samples.data(), samples.size() / channels);
    for (unsigned ch = 0; ch < static_cast<unsigned>(channels); ++ch) {
      double tp = 0;
      ebur128_true_peak(st, ch, &tp);
      EXPECT_LE(decibels(tp), -1) << "true peak of channel " << ch;
    }
    ebur128_destroy(&st);
  }

  // The music alone, the praise voice over it (with the catch sound), the hurt sound over
  // it. The music sinks under each (by the depth the test below hears): under the voice it
  // lies 8 dB down and more, under the hurt sound 4 dB.
  const double music = power(musicFrom, (musicTo - musicFrom) / rate);
  const double voice = power(voiceAt, 1.2), hurt = power(hurtAt, 0.6);
  EXPECT_GT(music, -30) << "the music is too quiet";
  EXPECT_GE(voiceDuck, 9);
  EXPECT_GE(hurtDuck, 6);
  EXPECT_GT(voice - (music - voiceDuck), 8) << "music " << music << " dBFS, voice " << voice;
  EXPECT_GT(hurt - (music - hurtDuck), 4) << "music " << music << " dBFS, hurt " << hurt;
  EXPECT_GT(voice, music) << "the voice is no louder than the music alone";
  EXPECT_GT(hurt, music) << "the hurt sound is no louder than the music alone";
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
      // Updated as the frames would update it, so that the ramp's end pauses the mixer.
      for (int ms = 0; ms < 100; ms += 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        audio.update();
      }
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
// once or looped (each play from the file's start again), and is silent after its last play;
// its length is the same to the frame. Paused halfway and resumed, both are heard alike up to
// the pause and go on after it (the pause ramps down and the resume up, and what the mixer
// played meanwhile, silent, is at most a few buffers of either).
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
    size_t alike = decoded.heard.size();
    if (c.paused) {
      for (const Recording* r : {&decoded, &streamed})
        EXPECT_GT(r->heard.size(), ToneFolder::kFrames * 9 / 10) << "cut short";
      EXPECT_NEAR(double(decoded.heard.size()), double(streamed.heard.size()), 2048);
      alike = ToneFolder::kFrames * 2 / 5;
    } else {
      ASSERT_EQ(decoded.heard.size(), streamed.heard.size());
      EXPECT_EQ(decoded.heard.back(), 0.0f) << "heard after its last play";
    }
    size_t differ = 0;
    for (size_t i = 0; i < alike; ++i) differ += decoded.heard[i] != streamed.heard[i];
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

// The integrated loudness (LUFS) and true peak (dBTP) of a decoded sound, to EBU R128.
void measure(const Mix_Chunk& c, double* loudness, double* peakDb) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
  ebur128_state* st =
      ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate),
                   EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
  ASSERT_NE(st, nullptr);
  ebur128_add_frames_float(st, reinterpret_cast<const float*>(c.abuf),
                           c.alen / sizeof(float) / static_cast<size_t>(channels));
  ebur128_loudness_global(st, loudness);
  double peak = 0;
  for (unsigned ch = 0; ch < static_cast<unsigned>(channels); ++ch) {
    double p = 0;
    ebur128_true_peak(st, ch, &p);
    peak = std::max(peak, p);
  }
  *peakDb = decibels(peak);
  ebur128_destroy(&st);
}

// Every sound file the game has is in the mix once; each file's level brings it to its
// kind's loudness, or as near as its kind's true peak allows, and never above the file
// itself. The music on its own is as loud as a screen should be, and sinks under the
// voices to 8 LU under them and more, under the effects to under them.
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
  const app::KindLevel voice = level(SoundKind::Voice), effect = level(SoundKind::Effect),
                       music = level(SoundKind::Music);
  EXPECT_GE(music.loudness, -20);
  EXPECT_LE(music.loudness, -16);
  EXPECT_LE(music.peak, -1) << "the music alone would keep the limiter at work";
  EXPECT_EQ(music.most, 0);
  EXPECT_EQ(music.ducksMusic, 0);
  EXPECT_GE(voice.loudness - (music.loudness - voice.ducksMusic), 8);
  EXPECT_GE(effect.loudness - (music.loudness - effect.ducksMusic), 4);
  // The limiter holds a voice's or an effect's highest peaks down by 3.5 dB at most.
  for (const app::KindLevel& k : {voice, effect}) EXPECT_LE(k.peak, 2);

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
    const double wanted = std::min({k.loudness - loud, k.peak - peak, k.most});
    EXPECT_LE(m.decibels, wanted + 0.3) << "loudness " << loud << ", peak " << peak;
    EXPECT_GT(m.decibels, wanted - 0.8) << "loudness " << loud << ", peak " << peak;
  }
  // The music, and only the music, sinks: by its kind's depth under each other file.
  const std::set<std::string> ducked = app::duckedFiles();
  const std::map<std::string, double> depths = app::duckDepths();
  for (const app::SoundMix& m : app::soundMix()) {
    SCOPED_TRACE(m.file);
    EXPECT_EQ(ducked.count(m.file) == 1, m.kind == SoundKind::Music);
    const auto d = depths.find(m.file);
    EXPECT_EQ(d == depths.end() ? 0.0 : d->second, level(m.kind).ducksMusic);
  }
}

// Writes a 16-bit mono WAV of `frames` frames at `rate`, sample i being at(i) (-1 to 1).
void writeWav(const std::string& path, std::uint32_t rate, std::uint32_t frames,
              const std::function<double(std::uint32_t)>& at) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f << "RIFF";
  u32(36 + 2 * frames);
  f << "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(2 * rate);
  u16(2);
  u16(16);
  f << "data";
  u32(2 * frames);
  for (std::uint32_t i = 0; i < frames; ++i)
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(at(i) * 32767))));
}

// A steady tone for the music and a short one, at another pitch, for a voice over it: the
// music's own pitch, heard in the recorded mix, sinks by the depth set while the voice
// plays, gliding down and back up (no step), and comes back to its level once it ends.
TEST(DesktopMix, TheMusicSinksUnderAVoiceByItsDepthAndComesBack) {
  char dir[] = "/tmp/pellwig_duck_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  constexpr std::uint32_t kRate = 22050;
  const auto tone = [&](const char* name, double hz, double seconds, double amplitude) {
    writeWav(std::string(dir) + "/" + name, kRate, static_cast<std::uint32_t>(seconds * kRate),
             [&](std::uint32_t i) { return amplitude * std::sin(2 * kPi * hz * i / kRate); });
  };
  tone("music.wav", 441, 4, 0.3);
  tone("voice.wav", 1764, 1, 0.3);
  const std::string file = testing::TempDir() + "pellwig_duck_" + std::to_string(getpid()) + ".raw";
  int channels = 0;
  std::uint64_t voiceFrom = 0, voiceTo = 0;
  {
    SDL_setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    SDL_setenv("SDL_DISKAUDIODELAY", "1", 1);
    engine::HeadlessConfig c;
    c.assetDir = dir;
    c.audioDriver = "disk";
    engine::Headless host(c);
    engine::Audio& audio = host.rt().audio();
    int rate = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    ASSERT_EQ(rate, static_cast<int>(kRate));
    audio.setDucking({"music.wav"}, {{"voice.wav", 9}});
    ASSERT_TRUE(audio.followClock()) << audio.lastError();
    audio.play(audio.load("music.wav", engine::kNoScope), -1, engine::kNoScope);
    host.wait(1000);
    voiceFrom = audio.framesMixed();
    audio.play(audio.load("voice.wav", engine::kNoScope), 0, engine::kNoScope);
    host.wait(1000);
    voiceTo = audio.framesMixed();
    // A second more than is looked at (the driver may leave its last buffers unwritten),
    // in frames mixed: on a busy machine the mixer may run ahead of the clock.
    host.wait(3000);
    for (int i = 0; i < 300 && audio.framesMixed() < voiceTo + kRate * 3; ++i) host.frame();
    unsetenv("SDL_DISKAUDIODELAY");
  }
  std::vector<float> mono;
  {
    std::ifstream in(file, std::ios::binary);
    std::vector<float> f(static_cast<size_t>(channels));
    while (in.read(reinterpret_cast<char*>(f.data()), static_cast<std::streamsize>(4 * f.size())))
      mono.push_back(f[0]);
  }
  std::remove(file.c_str());
  for (const char* f : {"/music.wav", "/voice.wav"}) std::remove((std::string(dir) + f).c_str());
  rmdir(dir);
  ASSERT_GT(mono.size(), voiceTo + kRate * 9 / 4);
  // The music's pitch in 50 ms from `from`: the amplitude of its sine there (whole periods).
  const auto music = [&](std::uint64_t from) {
    double re = 0, im = 0;
    const size_t n = kRate / 20;
    for (size_t i = 0; i < n; ++i) {
      const double a = 2 * kPi * 441 * double(from + i) / kRate;
      re += mono[from + i] * std::cos(a);
      im += mono[from + i] * std::sin(a);
    }
    return 2 * std::hypot(re, im) / double(n);
  };
  const double before = music(voiceFrom - kRate / 2), under = music(voiceFrom + kRate / 2),
               after = music(voiceTo + kRate * 2);
  EXPECT_NEAR(before, 0.3, 0.02);
  EXPECT_NEAR(decibels(under / before), -9, 0.5);
  EXPECT_NEAR(decibels(after / before), 0, 0.5);
  // No step on the way down or up: no sample differs from the one before by more than the
  // two sines themselves ever change in a sample.
  float step = 0;
  for (size_t i = 1; i < mono.size(); ++i) step = std::max(step, std::fabs(mono[i] - mono[i - 1]));
  EXPECT_LT(step, 0.3 * 2 * kPi * (441.0 + 1764.0) / kRate * 1.05);
}

// A steady level played for ever, then stopped, paused or let go of each way the game can:
// recorded, the level glides to silence over the ramp's few ms, never stepping by more
// than a hundredth of full scale from one sample to the next (cut off, it would step by
// the whole level, 0.4).
TEST(DesktopMix, EveryStopPauseAndCutRampsTheSoundDown) {
  char dir[] = "/tmp/pellwig_cut_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  constexpr std::uint32_t kRate = 22050;
  writeWav(std::string(dir) + "/level.wav", kRate, kRate, [](std::uint32_t) { return 0.4; });
  constexpr engine::ScopeId kScene = 3;
  const struct {
    const char* name;
    std::function<void(engine::Audio&, engine::SoundId, engine::ChannelId)> cut;
  } cases[] = {
      {"stopped", [](engine::Audio& a, engine::SoundId, engine::ChannelId c) { a.stop(c); }},
      {"paused", [](engine::Audio& a, engine::SoundId, engine::ChannelId c) { a.pause(c); }},
      {"paused with every channel",
       [](engine::Audio& a, engine::SoundId, engine::ChannelId) { a.pauseAll(); }},
      {"released", [](engine::Audio& a, engine::SoundId s, engine::ChannelId) { a.release(s); }},
      {"its scene gone",
       [](engine::Audio& a, engine::SoundId, engine::ChannelId) { a.releaseOwnedBy(kScene); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file =
        testing::TempDir() + "pellwig_cut_" + std::to_string(getpid()) + ".raw";
    std::uint64_t from = 0;
    int channels = 0;
    {
      SDL_setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
      SDL_setenv("SDL_DISKAUDIODELAY", "1", 1);
      engine::HeadlessConfig h;
      h.assetDir = dir;
      h.audioDriver = "disk";
      engine::Headless host(h);
      engine::Audio& audio = host.rt().audio();
      int rate = 0;
      Uint16 format = 0;
      ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
      ASSERT_TRUE(audio.followClock()) << audio.lastError();
      const engine::SoundId sound = audio.load("level.wav", kScene);
      const engine::ChannelId channel = audio.play(sound, -1, kScene);
      ASSERT_TRUE(channel);
      host.wait(300);
      from = audio.framesMixed() - kRate / 10;  // past the level's own start
      const std::uint64_t cutAt = audio.framesMixed();
      c.cut(audio, sound, channel);
      host.wait(300);
      EXPECT_EQ(audio.busyChannels(), std::string(c.name).find("paused") == 0 ? 1u : 0u);
      // On a busy machine the mixer may run ahead of the clock between two frames: on until
      // it has made 0.7 s past the cut (the driver may leave its last buffers unwritten).
      for (int i = 0; i < 300 && audio.framesMixed() < cutAt + kRate * 7 / 10; ++i) host.frame();
      unsetenv("SDL_DISKAUDIODELAY");
    }
    std::vector<float> mono;
    {
      std::ifstream in(file, std::ios::binary);
      std::vector<float> f(static_cast<size_t>(std::max(1, channels)));
      while (in.read(reinterpret_cast<char*>(f.data()), static_cast<std::streamsize>(4 * f.size())))
        mono.push_back(f[0]);
    }
    std::remove(file.c_str());
    ASSERT_GT(mono.size(), from + kRate / 2);
    EXPECT_NEAR(mono[from], 0.4, 0.01) << "not playing before the cut";
    EXPECT_EQ(mono.back(), 0.0f) << "still heard after the cut";
    float step = 0;
    for (size_t i = from + 1; i < mono.size(); ++i)
      step = std::max(step, std::fabs(mono[i] - mono[i - 1]));
    EXPECT_LT(step, 0.01f);
  }
  std::remove((std::string(dir) + "/level.wav").c_str());
  rmdir(dir);
}

}  // namespace
