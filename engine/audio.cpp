// SPDX-License-Identifier: Zlib
#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifndef __EMSCRIPTEN__
#include <mpg123.h>
#else
// The browser's long sounds are Ogg Vorbis, streamed through the decoder the mixer itself
// decodes Ogg with: the browser's SDL_mixer is built with stb_vorbis (web/libs.sh), in the
// variant that reads its file through SDL_RWops. These are the calls of it used here.
extern "C" {
struct stb_vorbis;
// Opens the decoder on the file, which it closes when it is closed itself.
stb_vorbis* stb_vorbis_open_rwops(SDL_RWops* rw, int closeOnFree, int* error, const void* alloc);
void stb_vorbis_close(stb_vorbis* f);
unsigned int stb_vorbis_stream_length_in_samples(stb_vorbis* f);
int stb_vorbis_seek_start(stb_vorbis* f);
int stb_vorbis_get_samples_short_interleaved(stb_vorbis* f, int channels, short* buffer,
                                             int shorts);
}
#endif

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>
#include <thread>

#include "engine/asset_check.h"
#include "engine/assets.h"
#include "engine/clock.h"
#include "engine/files.h"

namespace engine {

namespace {

constexpr double kUnknownLength = std::numeric_limits<double>::infinity();

// Decoded sounds that no sound loaded uses any more are kept up to this many bytes, the
// least recently used given up first: a scene made again, or the next level with the same
// voices, finds them decoded.
constexpr size_t kKeptSoundBytes = 4u << 20;

// The taps on each side of the filter that makes the sample halfway between two samples
// when a sound is played at twice its rate.
constexpr int kHalfTaps = 5;

double besselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 30; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

// A sinc under a Kaiser window, at the half-sample offsets 0.5, 1.5, ..., its taps summed
// over both sides to exactly 1 so that a steady level stays as it is.
std::array<float, kHalfTaps> halfwayTaps() {
  constexpr double kPi = 3.14159265358979323846, kBeta = 7.857;
  std::array<double, kHalfTaps> h{};
  double sum = 0;
  for (int k = 0; k < kHalfTaps; ++k) {
    const double t = k + 0.5, edge = t / kHalfTaps;
    h[k] = std::sin(kPi * t) / (kPi * t) * besselI0(kBeta * std::sqrt(1 - edge * edge)) /
           besselI0(kBeta);
    sum += 2 * h[k];
  }
  std::array<float, kHalfTaps> out{};
  for (int k = 0; k < kHalfTaps; ++k) out[k] = static_cast<float>(h[k] / sum);
  return out;
}

// Sample i of a decoded buffer as a float from -1 to 1, as SDL converts it; false for a
// format this does not read.
bool sampleReader(SDL_AudioFormat format, float (**read)(const Uint8*, size_t)) {
  switch (format) {
    case AUDIO_U8:
      *read = [](const Uint8* b, size_t i) { return (static_cast<float>(b[i]) - 128) / 128; };
      return true;
    case AUDIO_S8:
      *read = [](const Uint8* b, size_t i) {
        return static_cast<float>(static_cast<Sint8>(b[i])) / 128;
      };
      return true;
    case AUDIO_S16LSB:
      *read = [](const Uint8* b, size_t i) {
        return static_cast<float>(static_cast<Sint16>(b[2 * i] | b[2 * i + 1] << 8)) / 32768;
      };
      return true;
    case AUDIO_S16MSB:
      *read = [](const Uint8* b, size_t i) {
        return static_cast<float>(static_cast<Sint16>(b[2 * i] << 8 | b[2 * i + 1])) / 32768;
      };
      return true;
    case AUDIO_F32SYS:
      *read = [](const Uint8* b, size_t i) {
        float f;
        std::memcpy(&f, b + 4 * i, 4);
        return f;
      };
      return true;
    default:
      return false;
  }
}

// The rate and channels of an Ogg Vorbis file, from the identification header that opens its
// first page; false when the file does not begin so.
bool oggFormat(const std::string& path, std::uint32_t* rate, unsigned* channels) {
  SDL_RWops* rw = files::open(path);
  if (!rw) return false;
  Uint8 page[27 + 255 + 16];
  const size_t got = SDL_RWread(rw, page, 1, sizeof page);
  SDL_RWclose(rw);
  if (got < 27 || std::memcmp(page, "OggS", 4) != 0) return false;
  const size_t at = 27 + page[26];  // past the segment table
  const Uint8* id = page + at;
  if (at + 16 > got || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) return false;
  *channels = id[11];
  *rate = static_cast<std::uint32_t>(id[12] | id[13] << 8 | id[14] << 16) |
          static_cast<std::uint32_t>(id[15]) << 24;
  return *channels > 0;
}

// The rate and channels the game's sounds are made at: the highest rate and the most channels
// of the WAV files in the folder (the asset script makes them all alike; the browser's package
// carries its long ones as Ogg Vorbis under their own names, read so too), so that the mixer
// holds each at its own rate and width; 44.1 kHz stereo when the folder has none. Each WAV's
// format is read by the start-up check's own reader.
void madeFormat(const std::string& dir, int* rate, int* channels) {
  int bestRate = 0, bestChannels = 0;
  for (const std::string& name : files::list(dir)) {
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".wav") != 0) continue;
    std::string path = dir;
    path += '/';
    path += name;
    WavFormat f;
    if (!wavFormat(path, &f) && !oggFormat(path, &f.rate, &f.channels)) continue;
    if (f.rate < 8000 || f.rate > 192000) continue;
    bestRate = std::max(bestRate, static_cast<int>(f.rate));
    bestChannels = std::max(bestChannels, static_cast<int>(f.channels));
  }
  *rate = bestRate ? bestRate : 44100;
  *channels = bestChannels ? bestChannels : 2;
}

#ifndef __EMSCRIPTEN__
bool mp3Name(const std::string& file) {
  if (file.size() < 4) return false;
  std::string ext = file.substr(file.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".mp3";
}

// An MP3 file decoded piece by piece into 16-bit samples at its own rate and channels, by the
// decoder the mixer itself decodes MP3 with, set up so that the samples are the ones the
// mixer's own decoding gives (and so is their number). The file is read through the asset
// folder's file interface.
class Mp3 {
 public:
  Mp3() = default;
  Mp3(const Mp3&) = delete;
  Mp3& operator=(const Mp3&) = delete;
  ~Mp3() {
    if (decoder_) mpg123_delete(decoder_);
    if (rw_) SDL_RWclose(rw_);
  }

  // Opens the file and the decoder on it; false when either cannot be.
  bool open(const std::string& path) {
    rw_ = files::open(path);
    decoder_ = rw_ ? mpg123_new(nullptr, nullptr) : nullptr;
    if (!decoder_) return false;
    mpg123_param(decoder_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // 16-bit samples at whatever rate and channels the file has: nothing resampled or mixed.
    mpg123_format_none(decoder_);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
      mpg123_format(decoder_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_replace_reader_handle(decoder_, &Mp3::read, &Mp3::seek, nullptr);
    return start();
  }
  // The decoder opened on the file again from its start, so that a play after the first gives
  // the same samples as the first (a seek back from the end would not: the decoder's state
  // carries over). Once opened it is sought to the start: only so are its samples the mixer's
  // own decoding's (read as it opened, a few differ from them by one step of 16 bits).
  bool start() {
    mpg123_close(decoder_);
    int encoding = 0;
    return SDL_RWseek(rw_, 0, RW_SEEK_SET) == 0 && mpg123_open_handle(decoder_, rw_) == MPG123_OK &&
           mpg123_seek(decoder_, 0, SEEK_SET) == 0 &&
           mpg123_getformat(decoder_, &rate_, &channels_, &encoding) == MPG123_OK &&
           encoding == MPG123_ENC_SIGNED_16 && rate_ > 0 && channels_ >= 1;
  }
  long rate() const { return rate_; }
  int channels() const { return channels_; }
  // The number of frames the whole file decodes to, from a walk over its frames' headers
  // (nothing decoded); 0 when it cannot be told. Starts the decoder again.
  std::uint64_t frames() {
    const off_t n = mpg123_scan(decoder_) == MPG123_OK ? mpg123_length(decoder_) : 0;
    return start() && n > 0 ? static_cast<std::uint64_t>(n) : 0;
  }
  // Decodes the next `bytes` bytes of samples into out; false when the file ends first or
  // cannot be decoded.
  bool decode(Uint8* out, size_t bytes) {
    while (bytes > 0) {
      size_t done = 0;
      const int r = mpg123_read(decoder_, out, bytes, &done);
      out += done;
      bytes -= done;
      if (r == MPG123_NEW_FORMAT) continue;  // the format told once, before any sample
      if (r != MPG123_OK || done == 0) return bytes == 0;
    }
    return true;
  }

 private:
  static ssize_t read(void* rw, void* buf, size_t n) {
    return static_cast<ssize_t>(SDL_RWread(static_cast<SDL_RWops*>(rw), buf, 1, n));
  }
  // The file interface's seeks are numbered as the system's.
  static off_t seek(void* rw, off_t at, int whence) {
    return static_cast<off_t>(SDL_RWseek(static_cast<SDL_RWops*>(rw), at, whence));
  }

  SDL_RWops* rw_ = nullptr;
  mpg123_handle* decoder_ = nullptr;
  long rate_ = 0;
  int channels_ = 0;
};
#else
// An Ogg Vorbis file decoded piece by piece into 16-bit samples at its own rate and channels,
// by the mixer's own decoder, which reads the file as it goes.
class Ogg {
 public:
  Ogg() = default;
  Ogg(const Ogg&) = delete;
  Ogg& operator=(const Ogg&) = delete;
  ~Ogg() {
    if (decoder_) stb_vorbis_close(decoder_);
  }

  // Opens the file and the decoder on it; false when either cannot be.
  bool open(const std::string& path, int channels) {
    SDL_RWops* rw = channels >= 1 ? files::open(path) : nullptr;
    if (!rw) return false;
    int error = 0;
    decoder_ = stb_vorbis_open_rwops(rw, 1, &error, nullptr);
    if (!decoder_) SDL_RWclose(rw);
    channels_ = channels;
    return decoder_ != nullptr;
  }
  // The frames the whole file decodes to (from its last page's position).
  std::uint64_t frames() { return stb_vorbis_stream_length_in_samples(decoder_); }
  // Back to the first sample.
  bool start() { return stb_vorbis_seek_start(decoder_) != 0; }
  // Decodes the next `bytes` bytes of samples into out; false when the file ends first.
  bool decode(Uint8* out, size_t bytes) {
    auto* at = reinterpret_cast<short*>(out);
    size_t left = bytes / 2;
    while (left > 0) {
      const int n =
          stb_vorbis_get_samples_short_interleaved(decoder_, channels_, at, static_cast<int>(left));
      if (n <= 0) return false;
      at += static_cast<size_t>(n) * static_cast<size_t>(channels_);
      left -= static_cast<size_t>(n) * static_cast<size_t>(channels_);
    }
    return true;
  }

 private:
  stb_vorbis* decoder_ = nullptr;
  int channels_ = 1;
};
#endif

}  // namespace

Uint8* Audio::convert(const SDL_AudioSpec& source, const Uint8* buf, Uint32 len,
                      Uint32* outLen) const {
  float (*read)(const Uint8*, size_t) = nullptr;
  const int inCh = source.channels, outCh = channelsPerFrame_;
  const bool same = source.freq == freq_, twice = 2 * source.freq == freq_;
  if (bytesPerSample_ != 4 || !sampleReader(source.format, &read) || inCh < 1 ||
      !(inCh == outCh || inCh == 1) || !(same || twice))
    return nullptr;
  const size_t frames = len / (SDL_AUDIO_BITSIZE(source.format) / 8) / static_cast<size_t>(inCh);
  const size_t outFrames = twice ? 2 * frames : frames;
  *outLen = static_cast<Uint32>(outFrames * static_cast<size_t>(outCh) * sizeof(float));
  auto* out = static_cast<float*>(SDL_malloc(*outLen ? *outLen : 1));
  if (!out) return nullptr;
  static const std::array<float, kHalfTaps> taps = halfwayTaps();
  std::vector<float> x(frames + 2 * kHalfTaps, 0.0f);  // one channel, with silence around
  for (int c = 0; c < inCh; ++c) {
    for (size_t i = 0; i < frames; ++i) x[kHalfTaps + i] = read(buf, i * inCh + c);
    // Into every output channel it feeds: its own, or all of them from a mono sound.
    const int first = inCh == 1 ? 0 : c, last = inCh == 1 ? outCh - 1 : c;
    const float* at = x.data() + kHalfTaps;
    for (size_t i = 0; i < frames; ++i) {
      float between = 0;
      if (twice)
        for (int k = 0; k < kHalfTaps; ++k)
          between += taps[k] * (at[static_cast<std::ptrdiff_t>(i) - k] + at[i + 1 + k]);
      for (int o = first; o <= last; ++o) {
        if (twice) {
          out[(2 * i) * outCh + o] = at[i];
          out[(2 * i + 1) * outCh + o] = between;
        } else {
          out[i * outCh + o] = at[i];
        }
      }
    }
  }
  return reinterpret_cast<Uint8*>(out);
}

struct Audio::Feed {
  SDL_RWops* rw = nullptr;  // a WAV's file, its samples read as they lie
#ifndef __EMSCRIPTEN__
  std::unique_ptr<Mp3> mp3;  // or an MP3's decoder
#else
  std::unique_ptr<Ogg> ogg;  // or an Ogg Vorbis file's
#endif
  std::uint64_t dataAt = 0, frames = 0;
  std::uint64_t at = 0;  // the next frame of the file to read into the block
  int inCh = 1, outCh = 1;
  int plays = 0;  // plays left after this one, -1 for ever
  bool ended = false;
  // The file's frames read last, as they lie in it, and the next of them to hand on.
  std::vector<Uint8> block;
  size_t blockFrames = 0, next = 0;
  static constexpr size_t kBlockFrames = 8192;

  // Reads the next block, from the start again for another play; ended when the plays are
  // over or the file can no longer be read.
  void refill() {
    if (at == frames) {
      if (plays == 0) {
        ended = true;
        return;
      }
      if (plays > 0) --plays;
      at = 0;
      if (!restart()) {
        ended = true;
        return;
      }
    }
    const size_t want = static_cast<size_t>(std::min<std::uint64_t>(kBlockFrames, frames - at));
    const size_t bytes = want * static_cast<size_t>(inCh) * 2;
    block.resize(bytes);
    if (!read(bytes)) {
      ended = true;
      return;
    }
    blockFrames = want;
    next = 0;
    at += want;
  }
  // The file's next samples into the block, from frame `at`.
  bool read(size_t bytes) {
#ifndef __EMSCRIPTEN__
    if (mp3) return mp3->decode(block.data(), bytes);
#else
    if (ogg) return ogg->decode(block.data(), bytes);
#endif
    return SDL_RWseek(rw, static_cast<Sint64>(dataAt + at * static_cast<std::uint64_t>(inCh) * 2),
                      RW_SEEK_SET) >= 0 &&
           SDL_RWread(rw, block.data(), 1, bytes) == bytes;
  }
  // Back to the file's start for another play.
  bool restart() {
#ifndef __EMSCRIPTEN__
    if (mp3) return mp3->start();
#else
    if (ogg) return ogg->start();
#endif
    return true;
  }
};

void Audio::feed(int /*channel*/, void* stream, int bytes, void* arg) {
  Feed& f = *static_cast<Feed*>(arg);
  float* out = static_cast<float*>(stream);
  const size_t frames = static_cast<size_t>(bytes) / sizeof(float) / static_cast<size_t>(f.outCh);
  for (size_t i = 0; i < frames; ++i) {
    if (f.next == f.blockFrames && !f.ended) f.refill();
    float* o = out + i * static_cast<size_t>(f.outCh);
    if (f.ended) {
      std::fill(o, out + frames * static_cast<size_t>(f.outCh), 0.0f);
      return;
    }
    // As a decoded sound's samples are made: each 16-bit sample over 32768, a mono file's into
    // every channel.
    const Uint8* b = f.block.data() + f.next * static_cast<size_t>(f.inCh) * 2;
    for (int c = 0; c < f.outCh; ++c) {
      const Uint8* s = b + (f.inCh == 1 ? 0 : 2 * c);
      o[c] = static_cast<float>(static_cast<Sint16>(s[0] | s[1] << 8)) / 32768;
    }
    ++f.next;
  }
}

void Audio::fed(int /*channel*/, void* arg) {
  auto* f = static_cast<Feed*>(arg);
  if (f->rw) SDL_RWclose(f->rw);
  delete f;
}

std::shared_ptr<const Audio::Streamed> Audio::streamable(const std::string& file,
                                                         double* lengthMs) const {
  if (!opened_ || streamFrom_ == 0 || bytesPerSample_ != 4) return nullptr;
  auto s = std::make_shared<Streamed>();
  s->path = dir_ + '/' + file;
  long rate = 0;
  WavFormat f;
  if (wavFormat(s->path, &f)) {
    if (f.tag != 1 || f.bits != 16 || f.channels < 1) return nullptr;
    rate = static_cast<long>(f.rate);
    s->channels = static_cast<int>(f.channels);
    s->dataAt = f.dataAt;
    s->frames = f.dataBytes / (2 * f.channels);
  } else {
#ifndef __EMSCRIPTEN__
    Mp3 mp3;
    if (!mp3Name(file) || !mp3.open(s->path)) return nullptr;
    rate = mp3.rate();
    s->channels = mp3.channels();
    s->frames = mp3.frames();
    s->mp3 = true;
#else
    std::uint32_t oggRate = 0;
    unsigned oggChannels = 0;
    Ogg ogg;
    if (!oggFormat(s->path, &oggRate, &oggChannels) ||
        !ogg.open(s->path, static_cast<int>(oggChannels)))
      return nullptr;
    rate = static_cast<long>(oggRate);
    s->channels = static_cast<int>(oggChannels);
    s->frames = ogg.frames();
    s->ogg = true;
#endif
  }
  if (rate != freq_ || !(s->channels == 1 || s->channels == channelsPerFrame_)) return nullptr;
  const std::uint64_t held = s->frames * static_cast<std::uint64_t>(channelsPerFrame_) * 4;
  if (s->frames == 0 || held < streamFrom_) return nullptr;
  // The length as the decoded samples' bytes give it.
  *lengthMs = static_cast<double>(held) / (freq_ * channelsPerFrame_ * bytesPerSample_ / 1000.0);
  return s;
}

bool Audio::playStreamed(int c, const Sound& sound, int loops) {
  auto feed = std::make_unique<Feed>();
#ifndef __EMSCRIPTEN__
  if (sound.streamed->mp3) {
    feed->mp3 = std::make_unique<Mp3>();
    if (!feed->mp3->open(sound.streamed->path)) return false;
  } else
#else
  if (sound.streamed->ogg) {
    feed->ogg = std::make_unique<Ogg>();
    if (!feed->ogg->open(sound.streamed->path, sound.streamed->channels)) return false;
  } else
#endif
  {
    feed->rw = files::open(sound.streamed->path);
    if (!feed->rw) return false;
  }
  feed->dataAt = sound.streamed->dataAt;
  feed->frames = sound.streamed->frames;
  feed->inCh = sound.streamed->channels;
  feed->outCh = channelsPerFrame_;
  feed->plays = loops;
  // The channel plays silence at least as long as the sound, which the feed overwrites; its
  // effect is registered before it starts, so that no buffer goes out unfilled.
  const std::uint64_t total = feed->frames * static_cast<std::uint64_t>(loops + 1);
  const int carrierLoops =
      loops < 0 ? -1 : static_cast<int>((total + kCarrierFrames - 1) / kCarrierFrames) - 1;
  halt(c);
  // The mixer's once registered: it calls fed() when the channel is done. The level and
  // ramps come after the samples are written.
  Feed* raw = feed.release();
  if (!Mix_RegisterEffect(c, &Audio::feed, &Audio::fed, raw)) {
    fed(c, raw);
    return false;
  }
  shapeChannel(c, sound.file);
  if (Mix_PlayChannel(c, carrier_.get(), carrierLoops) < 0) {
    Mix_UnregisterAllEffects(c);
    return false;
  }
  return true;
}

Audio::Audio(const Clock& clock, std::string assetDir) : clock_(clock), dir_(std::move(assetDir)) {
  for (Shape& s : shapes_) s.audio = this;
}

Audio::~Audio() {
  // The mixer's thread is let go first: it must be free to end when the device closes.
  if (following_) SDL_UnlockAudioDevice(device_);
  following_ = false;
  for (int c = 0; c < kChannels; ++c)
    if (opened_) halt(c);
  sounds_.clear();
  decoded_.clear();
  carrier_.reset();
  if (opened_) {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

namespace {

// How the mixer was opened.
enum class Device {
  None,     // not at all: every sound is silent
  Default,  // on the default device (or the driver that SDL_AUDIODRIVER names)
  Silent,   // on SDL's dummy driver, as the default device could not be opened
};

// Opens the mixer for the sounds of the asset folder `dir`: 32-bit floats at the sounds'
// own rate and channels (44.1 kHz stereo when it has none), which SDL converts to the
// device's as it plays the mix, so that no sound is converted at load or held larger than
// its file needs. Sets no hint and no variable of the environment, so that it may run on a
// thread of its own while the window is being made.
Device openDevice(const std::string& dir) {
  int rate = 0, channels = 0;
  madeFormat(dir, &rate, &channels);
  // About 23 ms a buffer whatever the rate.
  int buffer = 256;
  while (buffer < rate / 44) buffer *= 2;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Device::None;
  if (Mix_OpenAudioDevice(rate, AUDIO_F32SYS, channels, buffer, nullptr, 0) == 0)
    return Device::Default;
  // No device: SDL's dummy driver plays into nothing, so the game runs silently. Switching
  // driver waits for the first one's device watch to end (a tenth of a second where no
  // sound card is found), which is why the window is made meanwhile.
  if (SDL_AudioInit("dummy") == 0 &&
      Mix_OpenAudioDevice(rate, AUDIO_F32SYS, channels, buffer, nullptr, 0) == 0)
    return Device::Silent;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return Device::None;
}

#ifndef __EMSCRIPTEN__
// The mixer being opened ahead for a folder (openAhead()), until open() takes it. Used on
// the main thread only; the opening thread writes `device` alone, read after the join.
struct Ahead {
  std::thread thread;
  std::string dir;
  Device device = Device::None;
  ~Ahead() {
    if (thread.joinable()) thread.join();
  }
};
Ahead ahead;
#endif

}  // namespace

void Audio::openAhead(const std::string& dir) {
#ifndef __EMSCRIPTEN__
  if (ahead.thread.joinable()) return;
  ahead.dir = dir;
  ahead.device = Device::None;
  try {
    // SDL keeps per-thread data (its error message) for a thread it did not make: it is
    // let go before the thread ends.
    ahead.thread = std::thread([] {
      ahead.device = openDevice(ahead.dir);
      SDL_TLSCleanup();
    });
  } catch (const std::system_error&) {
    // No thread to be had: open() opens the mixer itself.
  }
#else
  (void)dir;
#endif
}

void Audio::dropAhead() {
#ifndef __EMSCRIPTEN__
  if (!ahead.thread.joinable()) return;
  ahead.thread.join();
  if (ahead.device == Device::None) return;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
#endif
}

void Audio::open() {
  if (opened_) return;
  Device device = Device::None;
#ifndef __EMSCRIPTEN__
  if (ahead.thread.joinable() && ahead.dir == dir_) {
    ahead.thread.join();
    device = ahead.device;
  } else {
    dropAhead();
    device = openDevice(dir_);
  }
#else
  device = openDevice(dir_);
#endif
  if (device != Device::Default) {
    // Any later opening in this process goes to the dummy driver at once.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (device == Device::None) device = openDevice(dir_);
    if (device == Device::None) return;
  }
  heard_ = device == Device::Default;
  listened_ = false;
  if (heard_) {
    if (const char* drv = SDL_GetCurrentAudioDriver()) {
      heard_ = SDL_strcmp(drv, "dummy") != 0 && SDL_strcmp(drv, "disk") != 0;
      listened_ = SDL_strcmp(drv, "dummy") != 0;
    }
  }
  opened_ = true;
  Uint16 format = 0;
  Mix_QuerySpec(&freq_, &format, &channelsPerFrame_);
  // The mixer keeps its device to itself; the one open for output is its own.
  for (SDL_AudioDeviceID id = 1; id < 64 && !device_; ++id)
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) device_ = id;
  if (freq_ > 0) {
    rampStep_ = static_cast<float>(1000.0 / (kRampMs * freq_));
    duckAttack_ = static_cast<float>(1 - std::exp(-1000.0 / (kDuckAttackMs * freq_)));
    duckRelease_ = static_cast<float>(1 - std::exp(-1000.0 / (kDuckReleaseMs * freq_)));
  }
  bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
  Mix_AllocateChannels(kChannels);
  if (bytesPerSample_ == 4 && channelsPerFrame_ > 0) {
    const Uint32 bytes = kCarrierFrames * static_cast<Uint32>(channelsPerFrame_) * 4;
    auto* silence = static_cast<Uint8*>(SDL_calloc(1, bytes));
    if (Mix_Chunk* c = silence ? Mix_QuickLoad_RAW(silence, bytes) : nullptr)
      carrier_.reset(c, [silence](Mix_Chunk* ch) {
        Mix_FreeChunk(ch);
        SDL_free(silence);
      });
    else
      SDL_free(silence);
  }
  if (format == AUDIO_F32SYS && freq_ > 0) {
    limiter_.channels = std::max(1, channelsPerFrame_);
    limiter_.release = static_cast<float>(1 - std::exp(-1.0 / (0.05 * freq_)));
    limiter_.ahead = std::max(1, static_cast<int>(std::lround(kLookAheadMs * freq_ / 1000)));
    const auto width = static_cast<size_t>(limiter_.channels);
    limiter_.delayed.assign((static_cast<size_t>(limiter_.ahead) + kPeakTaps / 2) * width, 0.0f);
    limiter_.recent.assign(static_cast<size_t>(kPeakTaps) * width, 0.0f);
    limiter_.allows.assign(static_cast<size_t>(limiter_.ahead), 1.0f);
    limiter_.held.assign(static_cast<size_t>(limiter_.ahead), 1.0f);
    limiter_.heldSum = limiter_.ahead;
    limiter_.step = static_cast<float>(1000.0 / (kDeviceFadeMs * freq_));
    limiter_.over = &overCeiling_;
    limiter_.mixed = &mixed_;
    Mix_SetPostMix(&Audio::limit, &limiter_);
    limiterOn_ = true;
    shaped_ = true;
  }
}

std::array<std::array<float, Audio::kPeakTaps>, 3> Audio::betweenTaps() {
  // A sinc under a Kaiser window, at the quarter, half and three quarter points between the
  // fourth and fifth of kPeakTaps samples.
  constexpr double kPi = 3.14159265358979323846, kBeta = 6;
  std::array<std::array<float, kPeakTaps>, 3> out{};
  for (int q = 1; q <= 3; ++q) {
    for (int k = 0; k < kPeakTaps; ++k) {
      constexpr int kHalf = kPeakTaps / 2;
      const double t = k - (kHalf - 1) - q / 4.0, edge = t / kHalf;
      const double sinc = std::sin(kPi * t) / (kPi * t);
      out[q - 1][k] = static_cast<float>(
          sinc * besselI0(kBeta * std::sqrt(std::max(0.0, 1 - edge * edge))) / besselI0(kBeta));
    }
  }
  return out;
}

void Audio::limit(void* arg, std::uint8_t* stream, int bytes) {
  Limiter& l = *static_cast<Limiter*>(arg);
  const bool quiet = l.quiet;
  float* s = reinterpret_cast<float*>(stream);
  const int frames = bytes / static_cast<int>(sizeof(float)) / l.channels;
  const auto n = static_cast<size_t>(l.ahead), width = static_cast<size_t>(l.channels);
  const size_t ring = n + kPeakTaps / 2;
  static const std::array<std::array<float, kPeakTaps>, 3> taps = betweenTaps();
  std::uint64_t over = 0;
  for (int i = 0; i < frames; ++i) {
    float* f = s + static_cast<std::ptrdiff_t>(i) * l.channels;
    // The device fade acts on the frames coming in, so that it is heard whole; the output
    // is silent once the ring holds nothing from before the fade ended.
    l.fade = quiet ? std::max(0.0f, l.fade - l.step) : std::min(1.0f, l.fade + l.step);
    l.faded = l.fade == 0 ? std::min(l.faded + 1, static_cast<int>(ring)) : 0;
    // Half a cosine's rise: no corner where the fade starts or ends.
    const float shaped = 0.5f - 0.5f * std::cos(3.14159265f * l.fade);
    // The last kPeakTaps frames in, oldest first from `recent`; the peak of the frame half
    // of them back and of the waveform between it and the next, as a sound played from
    // these samples swings (the true peak), over every channel.
    float* const now = l.recent.data() + static_cast<size_t>(l.newest) * width;
    for (size_t c = 0; c < width; ++c) now[c] = f[c] * shaped;
    l.newest = (l.newest + 1) % kPeakTaps;
    float peak = 0;
    for (size_t c = 0; c < width; ++c) {
      float x[kPeakTaps];
      for (int k = 0; k < kPeakTaps; ++k)
        x[k] = l.recent[static_cast<size_t>((l.newest + k) % kPeakTaps) * width + c];
      peak = std::max(peak, std::fabs(x[kPeakTaps / 2 - 1]));
      for (const auto& t : taps) {
        float between = 0;
        for (int k = 0; k < kPeakTaps; ++k) between += t[k] * x[k];
        peak = std::max(peak, std::fabs(between));
      }
    }
    const float most = peak > kCeiling ? kCeiling / peak : 1.0f;
    if (most < 1) ++over;
    // The gain that frame allows, and the least that any frame of the last `ahead` allows:
    // down at once to that, back up gently, never past it. The mean of those gains over
    // `ahead` frames glides down ahead of the peak, and is no more than the peak allows by
    // the time the peak goes out.
    const auto at = static_cast<size_t>(l.at);
    l.allows[at] = most;
    const float least = *std::min_element(l.allows.begin(), l.allows.end());
    l.gain = least < l.gain ? least : l.gain + (least - l.gain) * l.release;
    l.heldSum += static_cast<double>(l.gain) - l.held[at];
    l.held[at] = l.gain;
    l.at = static_cast<int>((at + 1) % n);
    const auto gain = static_cast<float>(l.heldSum / static_cast<double>(n));
    // The frame into the delay, the one `ahead` - 1 frames older than the frame whose peak
    // was just told out of it. The clamp only catches rounding.
    const auto in = static_cast<size_t>(l.delay), out = (in + 1) % ring;
    std::copy(now, now + width, l.delayed.data() + in * width);
    for (size_t c = 0; c < width; ++c)
      f[c] = std::clamp(l.delayed[out * width + c] * gain, -kCeiling, kCeiling);
    l.delay = static_cast<int>(out);
  }
  l.silent = quiet && l.faded == static_cast<int>(ring);
  if (over) *l.over += over;
  *l.mixed += static_cast<std::uint64_t>(frames);
}

void Audio::shape(int /*channel*/, void* stream, int bytes, void* arg) {
  Shape& sh = *static_cast<Shape*>(arg);
  const Audio& a = *sh.audio;
  float* s = static_cast<float*>(stream);
  const int perFrame = std::max(1, a.channelsPerFrame_);
  const int frames = bytes / static_cast<int>(sizeof(float)) / perFrame;
  const float gain = sh.gain, duckTo = sh.ducked ? a.duckTo_.load() : 1.0f;
  const bool down = sh.ramp == static_cast<int>(Ramp::Down);
  for (int i = 0; i < frames; ++i) {
    sh.at = down ? std::max(0.0f, sh.at - a.rampStep_) : std::min(1.0f, sh.at + a.rampStep_);
    sh.duck += (duckTo - sh.duck) * (duckTo < sh.duck ? a.duckAttack_ : a.duckRelease_);
    // Half a cosine, as the device fade: no corner where the ramp starts or ends.
    const float g = gain * sh.duck * (0.5f - 0.5f * std::cos(3.14159265f * sh.at));
    float* f = s + static_cast<std::ptrdiff_t>(i) * perFrame;
    for (int c = 0; c < perFrame; ++c) f[c] *= g;
  }
  if (down && sh.at == 0) sh.silent = true;
}

void Audio::shapeChannel(int c, const std::string& file) {
  const double gain = std::pow(10.0, level(file) / 20);
  if (!shaped_) {
    Mix_Volume(c, static_cast<int>(std::lround(std::min(1.0, gain) * MIX_MAX_VOLUME)));
    return;
  }
  Mix_Volume(c, MIX_MAX_VOLUME);
  Shape& sh = shapes_[c];
  sh.gain = static_cast<float>(gain);
  sh.ramp = static_cast<int>(Ramp::Up);
  sh.ducked = ducked_.count(file) > 0;
  sh.silent = false;
  sh.at = 1;
  sh.duck = sh.ducked ? duckTo_.load() : 1.0f;
  Mix_RegisterEffect(c, &Audio::shape, nullptr, &sh);
}

void Audio::halt(int c) {
  Mix_HaltChannel(c);
  Mix_UnregisterAllEffects(c);
  fading_[c] = Fading{};
}

void Audio::fadeOut(int c, bool pause) {
  // Where nobody listens, or where the mixer is already still, there is nothing to ramp.
  const bool sounding = listened_ && shaped_ && Mix_Playing(c) && !Mix_Paused(c);
  if (!sounding) {
    if (pause)
      Mix_Pause(c);
    else
      halt(c);
    return;
  }
  Fading& f = fading_[c];
  f.on = true;
  f.pausing = pause;
  // The samples stay alive until the channel is halted, whatever is released meanwhile.
  if (!pause && !f.chunk) {
    auto s = sounds_.find(channels_[c].sound);
    if (s != sounds_.end()) f.chunk = s->second.chunk;
  }
  shapes_[c].ramp = static_cast<int>(Ramp::Down);
}

void Audio::finishFades() {
  for (int c = 0; c < kChannels; ++c) {
    Fading& f = fading_[c];
    // Done once silent, or once the mixer has played the sound to its end meanwhile.
    if (!f.on || (!shapes_[c].silent && Mix_Playing(c))) continue;
    if (f.pausing) {
      Mix_Pause(c);
      f = Fading{};
    } else {
      halt(c);
    }
  }
}

void Audio::setDucking(std::set<std::string> ducked, std::map<std::string, double> depths) {
  ducked_ = std::move(ducked);
  duckDepths_ = std::move(depths);
  for (int c = 0; c < kChannels; ++c)
    if (channels_[c].sound) shapes_[c].ducked = ducked_.count(fileOn(ChannelId{c})) > 0;
  duck();
}

void Audio::duck() {
  double depth = 0;
  for (int c = 0; c < kChannels; ++c) {
    if (!channels_[c].sound || channels_[c].paused) continue;
    auto s = sounds_.find(channels_[c].sound);
    if (s == sounds_.end()) continue;
    auto d = duckDepths_.find(s->second.file);
    if (d != duckDepths_.end()) depth = std::max(depth, d->second);
  }
  duckDepth_ = depth;
  duckTo_ = static_cast<float>(std::pow(10.0, -depth / 20));
}

bool Audio::followClock() {
  if (following_) return true;
  if (!opened_) return false;
  for (SDL_AudioDeviceID id = 1; id < 64 && !device_; ++id)
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) device_ = id;
  if (!device_) {
    error_ = "cannot hold the mixer to the clock: its device is not to be found";
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", error_.c_str());
    return false;
  }
  SDL_LockAudioDevice(device_);
  following_ = true;
  followedFrom_ = clock_.now();
  followedMixed_ = mixed_.load();
  return true;
}

void Audio::catchUp() {
  if (!following_) return;
  const auto to = followedMixed_ + static_cast<std::uint64_t>(std::max(
                                       0.0, (clock_.now() - followedFrom_) * freq_ / 1000.0));
  // One buffer at a time: the mixer's thread takes the device each time it is let go.
  while (mixed_.load() < to) {
    const std::uint64_t before = mixed_.load();
    SDL_UnlockAudioDevice(device_);
    while (mixed_.load() == before) std::this_thread::yield();
    SDL_LockAudioDevice(device_);
  }
}

void Audio::setLevels(std::map<std::string, double> decibels) {
  levels_ = std::move(decibels);
}

double Audio::level(const std::string& file) const {
  auto it = levels_.find(file);
  return it == levels_.end() ? 0 : it->second;
}

void Audio::log(const std::string& op, const std::string& file, int channel, int loops) {
  if (journalLimit_ && journal_.size() >= journalLimit_) journal_.pop_front();
  journal_.push_back({clock_.now(), op, file, ChannelId{channel}, loops});
}

std::shared_ptr<Mix_Chunk> Audio::decode(const std::string& file, double* lengthMs) {
  *lengthMs = kUnknownLength;
  if (!opened_) return nullptr;
  const std::string path = dir_ + "/" + file;
  std::shared_ptr<Mix_Chunk> chunk;
  // A WAV file at the mixer's rate or at half of it (all of the game's are) is converted
  // here, several times faster than by the mixer's general resampler; any other file the
  // mixer decodes and converts itself.
  SDL_AudioSpec source;
  Uint8* native = nullptr;
  Uint32 nativeLen = 0;
  if (SDL_RWops* rw = files::open(path)) {
    char magic[4] = {};
    const bool wav = SDL_RWread(rw, magic, 1, 4) == 4 && std::memcmp(magic, "RIFF", 4) == 0 &&
                     SDL_RWseek(rw, 0, RW_SEEK_SET) == 0;
    if (wav && SDL_LoadWAV_RW(rw, 0, &source, &native, &nativeLen)) {
      Uint32 len = 0;
      if (Uint8* samples = convert(source, native, nativeLen, &len)) {
        if (Mix_Chunk* c = Mix_QuickLoad_RAW(samples, len)) {
          chunk.reset(c, [samples](Mix_Chunk* ch) {
            Mix_FreeChunk(ch);
            SDL_free(samples);
          });
        } else {
          SDL_free(samples);
        }
      }
      SDL_FreeWAV(native);
    }
    SDL_RWclose(rw);
  }
  if (!chunk) {
    // The stream is closed here whatever the decoding did: the mixer leaves it open when a
    // file is too short to tell its kind, although it was asked to close it.
    SDL_RWops* rw = files::open(path);
    Mix_Chunk* raw = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!raw) {
      error_ =
          "cannot decode sound \"" + file + "\": " + (rw ? Mix_GetError() : "it cannot be read");
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", error_.c_str());
      return nullptr;
    }
    chunk.reset(raw, [](Mix_Chunk* c) { Mix_FreeChunk(c); });
  }
  const double bytesPerMs = freq_ * channelsPerFrame_ * bytesPerSample_ / 1000.0;
  if (bytesPerMs > 0) *lengthMs = chunk->alen / bytesPerMs;
  return chunk;
}

void Audio::keepWithinBound() {
  for (;;) {
    size_t kept = 0;
    auto oldest = decoded_.end();
    for (auto it = decoded_.begin(); it != decoded_.end(); ++it) {
      if (it->second.streamed || it->second.chunk.use_count() > 1)
        continue;  // nothing held, or used
      kept += it->second.chunk->alen;
      if (oldest == decoded_.end() || it->second.used < oldest->second.used) oldest = it;
    }
    if (kept <= kKeptSoundBytes) return;
    decoded_.erase(oldest);
  }
}

SoundId Audio::load(const std::string& file, ScopeId owner) {
  double len = 0;
  std::shared_ptr<Mix_Chunk> chunk;
  // A sound decoded before, still loaded or kept since, shares its decoded samples.
  auto known = decoded_.find(file);
  std::shared_ptr<const Streamed> streamed;
  if (known != decoded_.end()) {
    chunk = known->second.chunk;
    len = known->second.lengthMs;
    streamed = known->second.streamed;
    known->second.used = ++uses_;
  } else {
    if (carrier_) streamed = streamable(file, &len);
    chunk = streamed ? carrier_ : decode(file, &len);
    if (!chunk && opened_) return {};
    if (chunk) decoded_[file] = Decoded{chunk, len, ++uses_, streamed};
  }
  SoundId id{next_++};
  sounds_[id] = Sound{file, chunk, len, owner, streamed};
  log("load", file, -1, 0);
  keepWithinBound();
  return id;
}

ChannelId Audio::play(SoundId sound, int loops, ScopeId owner) {
  auto it = sounds_.find(sound);
  if (it == sounds_.end()) return {};
  update();
  const std::string& file = it->second.file;
  for (int c = 0; c < kChannels; ++c) {
    const Channel& ch = channels_[c];
    if (ch.sound && !ch.paused && ch.startedFrame == clock_.frame() && fileOn(ChannelId{c}) == file)
      return ChannelId{c};
  }
  // A free channel whose mixer channel is still; else one still fading out, cut short.
  int c = -1;
  for (int pass = 0; pass < 2 && c < 0; ++pass)
    for (int i = 0; i < kChannels && c < 0; ++i)
      if (!channels_[i].sound && (pass == 1 || !fading_[i].on)) c = i;
  if (c < 0) return {};
  channels_[c] = Channel{sound, false, clock_.now(), 0, loops, owner, clock_.frame()};
  if (opened_ && it->second.chunk) {
    if (it->second.streamed) {
      // Heard or not, the channel keeps the sound by the clock, as a decoded one's does.
      if (!playStreamed(c, it->second, loops)) {
        error_ = "cannot stream sound \"" + file + "\"";
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", error_.c_str());
      }
    } else {
      halt(c);
      shapeChannel(c, file);
      Mix_PlayChannel(c, it->second.chunk.get(), loops);
    }
  }
  log("play", file, c, loops);
  duck();
  return ChannelId{c};
}

void Audio::pause(ChannelId id) {
  const int c = id.value();
  if (c < 0 || c >= kChannels || !channels_[c].sound || channels_[c].paused) return;
  channels_[c].paused = true;
  channels_[c].pausedAt = clock_.now();
  if (opened_) fadeOut(c, true);
  log("pause", fileOn(id), c, 0);
  duck();
}

void Audio::pauseAll() {
  update();
  for (int c = 0; c < kChannels; ++c) pause(ChannelId{c});
}

void Audio::resume(ChannelId id) {
  const int c = id.value();
  if (c < 0 || c >= kChannels || !channels_[c].sound || !channels_[c].paused) return;
  channels_[c].paused = false;
  channels_[c].startedAt += clock_.now() - channels_[c].pausedAt;
  if (opened_) {
    // Up again from where its ramp down got to: from silence once the mixer has paused it.
    fading_[c] = Fading{};
    shapes_[c].silent = false;
    shapes_[c].ramp = static_cast<int>(Ramp::Up);
    Mix_Resume(c);
  }
  log("resume", fileOn(id), c, 0);
  duck();
}

void Audio::stop(ChannelId id) {
  const int c = id.value();
  if (c < 0 || c >= kChannels || !channels_[c].sound) return;
  log("stop", fileOn(id), c, 0);
  if (opened_) fadeOut(c, false);
  channels_[c] = Channel{};
  duck();
}

void Audio::release(SoundId sound) {
  auto it = sounds_.find(sound);
  if (it == sounds_.end()) return;
  for (int c = 0; c < kChannels; ++c)
    if (channels_[c].sound == sound) stop(ChannelId{c});
  log("release", it->second.file, -1, 0);
  sounds_.erase(it);
  keepWithinBound();
}

void Audio::releaseOwnedBy(ScopeId owner) {
  for (int c = 0; c < kChannels; ++c)
    if (channels_[c].sound && channels_[c].owner == owner) stop(ChannelId{c});
  std::vector<SoundId> mine;
  for (const auto& [id, s] : sounds_)
    if (s.owner == owner) mine.push_back(id);
  for (SoundId id : mine) release(id);
}

const Audio::Channel* Audio::channel(ChannelId id) const {
  const int c = id.value();
  if (c < 0 || c >= kChannels || !channels_[c].sound) return nullptr;
  return &channels_[c];
}

bool Audio::playing(ChannelId id) const {
  const Channel* ch = channel(id);
  return ch && !ch->paused;
}

bool Audio::paused(ChannelId id) const {
  const Channel* ch = channel(id);
  return ch && ch->paused;
}

bool Audio::plays(ChannelId id, SoundId sound) const {
  const Channel* ch = channel(id);
  return ch && sound && ch->sound == sound;
}

std::string Audio::fileOn(ChannelId id) const {
  const int c = id.value();
  if (!channel(id)) return {};
  auto it = sounds_.find(channels_[c].sound);
  return it == sounds_.end() ? std::string() : it->second.file;
}

double Audio::length(SoundId sound) const {
  auto it = sounds_.find(sound);
  return it == sounds_.end() ? 0 : it->second.lengthMs;
}

size_t Audio::decodedBytes() const {
  size_t n = 0;
  for (const auto& [file, d] : decoded_)
    if (!d.streamed) n += d.chunk->alen;
  return n;
}

size_t Audio::busyChannels() const {
  size_t n = 0;
  for (const auto& ch : channels_) n += ch.sound ? 1 : 0;
  return n;
}

size_t Audio::soundsOwnedBy(ScopeId owner) const {
  size_t n = 0;
  for (const auto& [id, s] : sounds_) n += s.owner == owner ? 1 : 0;
  return n;
}

size_t Audio::channelsOwnedBy(ScopeId owner) const {
  size_t n = 0;
  for (const auto& ch : channels_) n += ch.sound && ch.owner == owner ? 1 : 0;
  return n;
}

void Audio::update() {
  const double now = clock_.now();
  for (int c = 0; c < kChannels; ++c) {
    Channel& ch = channels_[c];
    if (!ch.sound || ch.paused || ch.loops < 0) continue;
    auto it = sounds_.find(ch.sound);
    if (it == sounds_.end()) continue;
    const double end = ch.startedAt + it->second.lengthMs * (ch.loops + 1);
    if (now >= end) {
      // The clock may be a little ahead of the mixer: what is left of the sound ramps out.
      if (opened_) fadeOut(c, false);
      ch = Channel{};
    }
  }
  if (opened_) finishFades();
  duck();
  catchUp();
}

void Audio::suspend() {
  if (!opened_) return;
  // The last stage fades the output out, and the channels stop once it is silent: at
  // once where nobody listens (the dummy driver), and after the wait where no buffer is
  // being made (a device that has stopped asking).
  limiter_.silent = false;
  limiter_.quiet = true;
  if (following_) SDL_UnlockAudioDevice(device_);
  if (limiterOn_ && listened_)
    for (int waited = 0; !limiter_.silent && waited < kDeviceFadeWaitMs; ++waited) SDL_Delay(1);
  if (following_) SDL_LockAudioDevice(device_);
  Mix_Pause(-1);
  // The output is silent by now: what was still fading out can go at once.
  for (int c = 0; c < kChannels; ++c)
    if (fading_[c].on) {
      if (fading_[c].pausing)
        fading_[c] = Fading{};
      else
        halt(c);
    }
}

void Audio::wake() {
  if (!opened_) return;
  limiter_.quiet = false;
  for (int c = 0; c < kChannels; ++c)
    if (channels_[c].sound && !channels_[c].paused) Mix_Resume(c);
}

}  // namespace engine
