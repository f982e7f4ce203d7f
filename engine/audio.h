// SPDX-License-Identifier: Zlib
// Audio over SDL2_mixer: sounds loaded by file name and played on channels, with a
// journal of what was loaded, played, paused, stopped and released.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/types.h"

struct Mix_Chunk;
struct SDL_AudioSpec;

namespace engine {

class Clock;

// One line of the sound journal.
struct AudioEntry {
  double t;           // clock time, ms
  std::string op;     // "load", "play", "pause", "resume", "stop", "release"
  std::string file;   // empty for pause/resume of every channel
  ChannelId channel;  // none where no channel is concerned
  int loops;          // for "play": 0 once, -1 for ever
};

// The game's audio. Channel states follow the runtime's clock whether or not a device
// plays them: with no audio device (or the dummy driver) the run is silent and every
// channel behaves exactly as if it were heard.
//
// The mixer adds the channels up in floating point, each at the level the game set for its
// file, so a sum beyond full scale is not cut off there; a last stage holds the sum under
// the ceiling (a limiter that acts at once and lets go over 50 ms). With the levels set
// well it never has to act.
class Audio {
 public:
  static constexpr int kChannels = 32;
  // The highest sample the device is given, as a fraction of full scale (-0.3 dBFS).
  static constexpr float kCeiling = 0.966f;

  Audio(const Clock& clock, std::string assetDir);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Opens the mixer on the default device, falling back to SDL's dummy driver (a silent
  // run), mixing 32-bit floats at the rate and channels of the asset folder's WAV files
  // (44.1 kHz stereo when it has none). Without a call every sound is silent and timed from
  // its decoded length.
  void open();
  bool heard() const { return heard_; }

  // Loads a sound file of the asset folder (WAV or MP3), decoded whole into memory: music
  // and narration are played as any other sound, each on a channel of its own. Returns
  // none, with an error message, when the file cannot be decoded. A file is decoded once:
  // every sound loaded from it shares its samples, and once none is loaded they are kept
  // for a later load while the samples so kept stay within 4 MB (the least recently
  // loaded are freed first). A 16-bit WAV or an MP3 at the mixer's rate whose samples would
  // take streamFrom() bytes or more is not decoded at load: each channel playing it reads it
  // from its file as the mixer asks for it (an MP3 decoded piece by piece), giving the same
  // samples, and its length is the same to the frame (an MP3's frames are counted at load
  // from their headers). The browser's build streams no MP3.
  SoundId load(const std::string& file, ScopeId owner);
  // Sounds from this many bytes of decoded samples on are streamed (0: none is).
  static constexpr size_t kStreamFromBytes = 2u << 20;
  void streamFrom(size_t bytes) { streamFrom_ = bytes; }
  size_t streamFrom() const { return streamFrom_; }
  // Plays the sound on the first free channel: loops 0 plays it once, -1 for ever.
  // Returns the channel, or none when no channel is free or the sound is dead.
  ChannelId play(SoundId sound, int loops, ScopeId owner);
  // Pauses one channel; every playing channel with pauseAll(). Safe on none.
  void pause(ChannelId channel);
  void pauseAll();
  void resume(ChannelId channel);
  // The level of each sound file, in decibels against the file as it was made (0 or
  // more plays it as made); a file not named plays as made. Applies to every play from now
  // on.
  void setLevels(std::map<std::string, double> decibels);
  // The level set for the file, in decibels (0 when none is set).
  double level(const std::string& file) const;
  // The output frames at which the channels added up beyond the ceiling and the last
  // stage had to hold them under it, since the mixer opened.
  std::uint64_t framesOverCeiling() const { return overCeiling_.load(); }
  // The output frames the mixer has made since it opened (what a recording of its output
  // holds by now).
  std::uint64_t framesMixed() const { return mixed_.load(); }

  // Stops a channel; it is free again.
  void stop(ChannelId channel);
  // Stops the sound's channels and frees it. Safe on dead handles.
  void release(SoundId sound);
  // Stops every channel the owner played and releases every sound it loaded.
  void releaseOwnedBy(ScopeId owner);

  bool playing(ChannelId channel) const;
  bool paused(ChannelId channel) const;
  // True while the channel still holds that sound (playing or paused): a channel freed
  // when its sound ended may by then hold another scene's sound.
  bool plays(ChannelId channel, SoundId sound) const;
  // The file on a channel, empty when it is free.
  std::string fileOn(ChannelId channel) const;
  // Length of the sound in ms.
  double length(SoundId sound) const;
  size_t liveSounds() const { return sounds_.size(); }
  // The bytes of decoded samples held: those of the sounds loaded and those kept for later.
  size_t decodedBytes() const;
  size_t busyChannels() const;
  // The sounds the owner has loaded and not released, and the channels it plays on
  // (playing or paused), for leak checks.
  size_t soundsOwnedBy(ScopeId owner) const;
  size_t channelsOwnedBy(ScopeId owner) const;
  // The journal, oldest first. With a limit set only the latest entries are kept.
  const std::deque<AudioEntry>& journal() const { return journal_; }
  // Keeps at most n journal entries (0: all of them, as tests want).
  void setJournalLimit(size_t n) { journalLimit_ = n; }
  const std::string& lastError() const { return error_; }

  // Frees channels whose sound has ended by the clock (part of every frame).
  void update();
  // Suspend and resume of the app: the device's output fades out over kDeviceFadeMs and
  // falls silent (suspend waits for the fade, at most kDeviceFadeWaitMs), then fades in
  // again over kDeviceFadeMs on wake, so that neither cuts a sound with a click. Channel
  // states stay.
  void suspend();
  void wake();
  static constexpr double kDeviceFadeMs = 8;
  static constexpr int kDeviceFadeWaitMs = 100;

 private:
  // A sound played from its file: a WAV's 16-bit samples read where they lie, or an MP3
  // decoded as it plays; and how many frames it has.
  struct Streamed {
    std::string path;
    bool mp3 = false;
    std::uint64_t dataAt = 0, frames = 0;  // dataAt: a WAV's only
    int channels = 1;
  };
  // One channel's place in a streamed file, read and advanced by the mixer's thread.
  struct Feed;
  struct Sound {
    std::string file;
    std::shared_ptr<Mix_Chunk> chunk;  // for a streamed sound, the silence its feed fills
    double lengthMs;
    ScopeId owner;
    std::shared_ptr<const Streamed> streamed;
  };
  // Decoded samples of a file (or how to stream it), and when it was last loaded (a count
  // of loads).
  struct Decoded {
    std::shared_ptr<Mix_Chunk> chunk;
    double lengthMs;
    std::uint64_t used;
    std::shared_ptr<const Streamed> streamed;
  };
  struct Channel {
    SoundId sound;
    bool paused = false;
    double startedAt = 0, pausedAt = 0;
    int loops = 0;
    ScopeId owner = kNoScope;
  };
  // The last stage of the mix, run by the mixer's thread on every buffer it makes.
  struct Limiter {
    float gain = 1;
    float release = 0;  // the share of the way back to full gain made each frame
    // The device fade: its gain moves by step a frame towards 0 while quiet is set, and
    // towards 1 while it is not; silent tells that it has reached 0.
    float fade = 1;
    float step = 1;
    std::atomic<bool> quiet{false}, silent{false};
    int channels = 2;
    std::atomic<std::uint64_t>* over = nullptr;
    std::atomic<std::uint64_t>* mixed = nullptr;
  };
  static void limit(void* limiter, std::uint8_t* stream, int bytes);
  // The mixer's effect on a streamed sound's channel: writes the file's next samples over
  // the silence the channel plays; and frees the feed when the channel is done.
  static void feed(int channel, void* stream, int bytes, void* feed);
  static void fed(int channel, void* feed);
  // How to stream the file, with its length, when it is a WAV or an MP3 this streams and
  // long enough; else null.
  std::shared_ptr<const Streamed> streamable(const std::string& file, double* lengthMs) const;
  // Starts the streamed sound on channel c; false when it cannot (the channel stays free).
  bool playStreamed(int c, const Sound& sound, int loops);
  void log(const std::string& op, const std::string& file, int channel, int loops);
  const Channel* channel(ChannelId id) const;
  std::shared_ptr<Mix_Chunk> decode(const std::string& file, double* lengthMs);
  // The samples of a decoded WAV in the mixer's format (SDL_malloc'd, *outLen bytes), or
  // null when its format, channels or rate are not ones this converts.
  std::uint8_t* convert(const SDL_AudioSpec& source, const std::uint8_t* buf, std::uint32_t len,
                        std::uint32_t* outLen) const;
  // Frees the least recently loaded samples that no sound uses until the rest are within
  // the bound.
  void keepWithinBound();

  const Clock& clock_;
  std::string dir_;
  // listened_: the output goes somewhere (a device or a recording), not into nothing.
  bool opened_ = false, heard_ = false, listened_ = false, limiterOn_ = false;
  int freq_ = 0, channelsPerFrame_ = 0, bytesPerSample_ = 0;
  std::map<SoundId, Sound> sounds_;
  std::map<std::string, Decoded> decoded_;
  size_t streamFrom_ = kStreamFromBytes;
  // The silence every streamed sound's channel plays (kCarrierFrames frames), looped.
  std::shared_ptr<Mix_Chunk> carrier_;
  static constexpr std::uint32_t kCarrierFrames = 4096;
  std::uint64_t uses_ = 0;
  Channel channels_[kChannels];
  std::uint64_t next_ = 1;
  std::map<std::string, double> levels_;
  Limiter limiter_;
  std::atomic<std::uint64_t> overCeiling_{0}, mixed_{0};
  std::deque<AudioEntry> journal_;
  size_t journalLimit_ = 0;
  std::string error_;
};

}  // namespace engine
