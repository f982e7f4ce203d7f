// SPDX-License-Identifier: Zlib
// Audio over SDL2_mixer: sounds loaded by file name and played on channels, with a
// journal of what was loaded, played, paused, stopped and released.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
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
// file (and lower while the music sinks under a voice or an effect), so a sum beyond full
// scale is not cut off there; a last stage holds the sum under the ceiling (a limiter that
// looks kLookAheadMs ahead, so that its gain glides down before a peak instead of stepping,
// and lets go over 50 ms). With the levels set well it seldom has to act.
//
// No sound is cut off with a click: a pause or a stop turns the channel down over kRampMs
// and only then pauses or halts it in the mixer, and a resume turns it up again over as
// long (where nobody listens, on the dummy driver, all of that happens at once). The
// channel is the game's to reuse at once; the mixer's channel under it is taken again only
// once it has fallen silent.
class Audio {
 public:
  static constexpr int kChannels = 32;
  // The highest the waveform the device is given may swing, between its samples too (its
  // true peak), as a fraction of full scale (-1.5 dBFS: under -1 dBTP with room for the
  // estimate's error).
  static constexpr float kCeiling = 0.841f;
  static constexpr double kLookAheadMs = 2;
  // How long a pause, a stop or a resume takes to turn a channel down or up.
  static constexpr double kRampMs = 8;
  // How fast the music sinks under another sound, and comes back once that has ended (the
  // time constants of its glides: most of the way in about twice as long).
  static constexpr double kDuckAttackMs = 60, kDuckReleaseMs = 600;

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
  // Starts opening the mixer for the sounds of the asset folder `dir` on a thread of its
  // own, so that the window is made meanwhile: the first open() of an Audio of that folder
  // then takes it, waiting for it if need be. SDL cannot start or stop its parts from two
  // threads at once: from this call until that open() (or dropAhead()), nothing else in the
  // process may start or stop an SDL subsystem. Where no thread can be made, open() opens
  // the mixer itself; in the browser it does so always.
  static void openAhead(const std::string& dir);
  // Waits for a mixer being opened ahead and closes it, for a start-up that ends before any
  // Audio is opened (no window could be made). Nothing when none is being opened.
  static void dropAhead();

  // Loads a sound file of the asset folder (WAV or MP3), decoded whole into memory: music
  // and narration are played as any other sound, each on a channel of its own. Returns
  // none, with an error message, when the file cannot be decoded. A file is decoded once:
  // every sound loaded from it shares its samples, and once none is loaded they are kept
  // for a later load while the samples so kept stay within 4 MB (the least recently
  // loaded are freed first). A 16-bit WAV or an MP3 at the mixer's rate whose samples would
  // take streamFrom() bytes or more is not decoded at load: each channel playing it reads it
  // from its file as the mixer asks for it (an MP3 decoded piece by piece), giving the same
  // samples, and its length is the same to the frame (an MP3's frames are counted at load
  // from their headers). The browser's build streams its long sounds from Ogg Vorbis, the
  // form its package carries them in, decoded piece by piece likewise; it streams no MP3.
  SoundId load(const std::string& file, ScopeId owner);
  // Sounds from this many bytes of decoded samples on are streamed (0: none is).
  static constexpr size_t kStreamFromBytes = 2u << 20;
  void streamFrom(size_t bytes) { streamFrom_ = bytes; }
  size_t streamFrom() const { return streamFrom_; }
  // Plays the sound on the first free channel: loops 0 plays it once, -1 for ever.
  // Returns the channel, or none when no channel is free or the sound is dead. A file
  // already started in this frame is not started a second time on top of itself (which
  // would only play it twice as loud): the channel it was started on is returned.
  ChannelId play(SoundId sound, int loops, ScopeId owner);
  // Pauses one channel; every playing channel with pauseAll(). Safe on none.
  void pause(ChannelId channel);
  void pauseAll();
  void resume(ChannelId channel);
  // The level of each sound file, in decibels against the file as it was made (0 plays it
  // as made, more plays it louder); a file not named plays as made. Applies to every play
  // from now on.
  void setLevels(std::map<std::string, double> decibels);
  // The level set for the file, in decibels (0 when none is set).
  double level(const std::string& file) const;
  // How the music sinks under the other sounds: while a channel plays (not paused) a file
  // named in `depths`, every channel playing a file of `ducked` sinks by the largest of
  // those files' depths, in decibels, gliding down (kDuckAttackMs) and back up
  // (kDuckReleaseMs) once none plays. Applies at once, to the channels playing as well.
  void setDucking(std::set<std::string> ducked, std::map<std::string, double> depths);
  // The depth, in decibels, by which the ducked files sink now (0 while nothing ducks them).
  double duckDepth() const { return duckDepth_; }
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

  // Frees channels whose sound has ended by the clock, finishes the pauses and stops whose
  // ramp is over, and sets how deep the music ducks (part of every frame).
  void update();
  // For a recording made faster than real time (the disk driver with a delay of 1 ms, which
  // lets the game take the device between two buffers): from now on the mixer makes its
  // output only as far as the clock has come, each update() letting it catch up, so that
  // the recording follows the game frame by frame (within a buffer) however fast the
  // frames go. The mixer is held between frames. False (and nothing held) when the mixer
  // is not open or its device cannot be found.
  bool followClock();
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
  // (on the desktop) or Ogg Vorbis file (in the browser) decoded as it plays; and how many
  // frames it has.
  struct Streamed {
    std::string path;
    bool mp3 = false, ogg = false;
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
    std::uint64_t startedFrame = 0;
  };
  // What the mixer's thread does to one channel's samples before they are added up: its
  // level, its ramp down for a pause or a stop (and up again on a resume), and its duck.
  enum class Ramp : int { Up, Down };
  struct Shape {
    std::atomic<float> gain{1};
    std::atomic<int> ramp{static_cast<int>(Ramp::Up)};
    std::atomic<bool> ducked{false};
    // Set by the mixer's thread once a ramp down has reached silence.
    std::atomic<bool> silent{false};
    // The mixer thread's own: where the ramp is (0 to 1) and the duck's present gain. Set
    // by the game only while the channel has no effect registered.
    float at = 1, duck = 1;
    const class Audio* audio = nullptr;
  };
  // A mixer channel still turning down after the game let go of it: the samples it plays
  // are kept alive until it is halted; pausing tells a pause from a stop.
  struct Fading {
    bool on = false, pausing = false;
    std::shared_ptr<Mix_Chunk> chunk;
  };
  // The last stage of the mix, run by the mixer's thread on every buffer it makes.
  struct Limiter {
    float gain = 1;
    float release = 0;  // the share of the way back to full gain made each frame
    // The look-ahead: the last kPeakTaps frames in (`newest` the next to write), whose
    // middle frame's true peak is told from them; the gain each of the last `ahead` frames
    // so told allows, and those gains once let go of gently (a ring, `at` the next to
    // write), whose mean is the gain of the frame leaving the delay (a ring of `ahead` +
    // kPeakTaps / 2 frames, `delay` the next to write).
    int ahead = 1, at = 0, newest = 0, delay = 0;
    int faded = 0;  // frames since the device fade reached silence, up to the delay's
    std::vector<float> recent, delayed, allows, held;
    double heldSum = 0;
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
  // The samples the limiter tells a true peak from, and its filters for the waveform at a
  // quarter, half and three quarters of the way from the middle one to the next.
  static constexpr int kPeakTaps = 8;
  static std::array<std::array<float, kPeakTaps>, 3> betweenTaps();
  // The mixer's effect on every channel it plays: level, ramp and duck (see Shape).
  static void shape(int channel, void* stream, int bytes, void* shape);
  // Registers shape() on mixer channel c for a sound at the file's level; the ramp starts
  // up (a sound begins as its file does).
  void shapeChannel(int c, const std::string& file);
  // Halts the mixer's channel c now and forgets it was fading.
  void halt(int c);
  // Turns mixer channel c down, then pauses or halts it (at once where nobody listens).
  void fadeOut(int c, bool pause);
  // Finishes the fades whose ramp has reached silence.
  void finishFades();
  // Sets the depth of the duck from what plays now.
  void duck();
  // Lets the mixer make up to the clock when it follows it.
  void catchUp();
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
  // shaped_: the channels are given their level, ramps and duck by shape() (float samples).
  bool opened_ = false, heard_ = false, listened_ = false, limiterOn_ = false, shaped_ = false;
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
  std::set<std::string> ducked_;
  std::map<std::string, double> duckDepths_;
  double duckDepth_ = 0;
  // The gain the ducked channels glide to (shared with the mixer's thread), and the share
  // of the way made each frame going down and coming back.
  std::atomic<float> duckTo_{1};
  float duckAttack_ = 1, duckRelease_ = 1, rampStep_ = 1;
  Shape shapes_[kChannels];
  Fading fading_[kChannels];
  // The mixer's device, and whether the game holds it between frames to keep it to the
  // clock (from the clock's time and the frames mixed when it began to).
  std::uint32_t device_ = 0;
  bool following_ = false;
  double followedFrom_ = 0;
  std::uint64_t followedMixed_ = 0;
  Limiter limiter_;
  std::atomic<std::uint64_t> overCeiling_{0}, mixed_{0};
  std::deque<AudioEntry> journal_;
  size_t journalLimit_ = 0;
  std::string error_;
};

}  // namespace engine
