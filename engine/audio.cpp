#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/clock.h"

namespace engine {

namespace {
constexpr double kUnknownLength = std::numeric_limits<double>::infinity();
}

Audio::Audio(const Clock& clock, std::string assetDir) : clock_(clock), dir_(std::move(assetDir)) {}

Audio::~Audio() {
  for (int c = 0; c < kChannels; ++c)
    if (opened_) Mix_HaltChannel(c);
  sounds_.clear();
  if (opened_) {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void Audio::open() {
  if (opened_) return;
  auto tryOpen = []() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Floats, so that channels adding up beyond full scale are not cut off in the sum.
    if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    return true;
  };
  heard_ = tryOpen();
  if (!heard_) {
    // No device: SDL's dummy driver plays into nothing, so the game runs silently.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!tryOpen()) return;
  } else if (const char* drv = SDL_GetCurrentAudioDriver()) {
    heard_ = SDL_strcmp(drv, "dummy") != 0 && SDL_strcmp(drv, "disk") != 0;
  }
  opened_ = true;
  Uint16 format = 0;
  Mix_QuerySpec(&freq_, &format, &channelsPerFrame_);
  bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
  Mix_AllocateChannels(kChannels);
  if (format == AUDIO_F32SYS && freq_ > 0) {
    limiter_.channels = std::max(1, channelsPerFrame_);
    limiter_.release = static_cast<float>(1 - std::exp(-1.0 / (0.05 * freq_)));
    limiter_.over = &overCeiling_;
    limiter_.mixed = &mixed_;
    Mix_SetPostMix(&Audio::limit, &limiter_);
  }
}

void Audio::limit(void* arg, std::uint8_t* stream, int bytes) {
  Limiter& l = *static_cast<Limiter*>(arg);
  float* s = reinterpret_cast<float*>(stream);
  const int frames = bytes / static_cast<int>(sizeof(float)) / l.channels;
  std::uint64_t over = 0;
  for (int i = 0; i < frames; ++i) {
    float* f = s + static_cast<std::ptrdiff_t>(i) * l.channels;
    float peak = 0;
    for (int c = 0; c < l.channels; ++c) peak = std::max(peak, std::fabs(f[c]));
    const float most = peak > kCeiling ? kCeiling / peak : 1.0f;
    if (most < 1) ++over;
    // Down at once to what the frame allows; back up gently, never past it.
    l.gain = most < l.gain ? most : l.gain + (most - l.gain) * l.release;
    for (int c = 0; c < l.channels; ++c) f[c] *= l.gain;
  }
  if (over) *l.over += over;
  *l.mixed += static_cast<std::uint64_t>(frames);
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
  Mix_Chunk* raw = Mix_LoadWAV(path.c_str());
  if (!raw) {
    error_ = "cannot decode sound \"" + file + "\": " + Mix_GetError();
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", error_.c_str());
    return nullptr;
  }
  const double bytesPerMs = freq_ * channelsPerFrame_ * bytesPerSample_ / 1000.0;
  if (bytesPerMs > 0) *lengthMs = raw->alen / bytesPerMs;
  return std::shared_ptr<Mix_Chunk>(raw, [](Mix_Chunk* c) { Mix_FreeChunk(c); });
}

SoundId Audio::load(const std::string& file, ScopeId owner) {
  double len = 0;
  std::shared_ptr<Mix_Chunk> chunk;
  // A sound already loaded shares its decoded samples.
  for (const auto& [id, s] : sounds_) {
    if (s.file == file && s.chunk) {
      chunk = s.chunk;
      len = s.lengthMs;
      break;
    }
  }
  if (!chunk) {
    chunk = decode(file, &len);
    if (!chunk && opened_) return {};
  }
  SoundId id{next_++};
  sounds_[id] = Sound{file, chunk, len, owner};
  log("load", file, -1, 0);
  return id;
}

ChannelId Audio::play(SoundId sound, int loops, ScopeId owner) {
  auto it = sounds_.find(sound);
  if (it == sounds_.end()) return {};
  update();
  for (int c = 0; c < kChannels; ++c) {
    Channel& ch = channels_[c];
    if (ch.sound) continue;
    ch = Channel{sound, false, clock_.now(), 0, loops, owner};
    if (opened_ && it->second.chunk) {
      const double gain = std::min(1.0, std::pow(10.0, level(it->second.file) / 20));
      Mix_Volume(c, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
      Mix_PlayChannel(c, it->second.chunk.get(), loops);
    }
    log("play", it->second.file, c, loops);
    return ChannelId{c};
  }
  return {};
}

void Audio::pause(ChannelId id) {
  const int c = id.value();
  if (c < 0 || c >= kChannels || !channels_[c].sound || channels_[c].paused) return;
  channels_[c].paused = true;
  channels_[c].pausedAt = clock_.now();
  if (opened_) Mix_Pause(c);
  log("pause", fileOn(id), c, 0);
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
  if (opened_) Mix_Resume(c);
  log("resume", fileOn(id), c, 0);
}

void Audio::stop(ChannelId id) {
  const int c = id.value();
  if (c < 0 || c >= kChannels || !channels_[c].sound) return;
  log("stop", fileOn(id), c, 0);
  if (opened_) Mix_HaltChannel(c);
  channels_[c] = Channel{};
}

void Audio::release(SoundId sound) {
  auto it = sounds_.find(sound);
  if (it == sounds_.end()) return;
  for (int c = 0; c < kChannels; ++c)
    if (channels_[c].sound == sound) stop(ChannelId{c});
  log("release", it->second.file, -1, 0);
  sounds_.erase(it);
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
      if (opened_) Mix_HaltChannel(c);
      ch = Channel{};
    }
  }
}

void Audio::suspend() {
  if (opened_) Mix_Pause(-1);
}

void Audio::wake() {
  if (!opened_) return;
  for (int c = 0; c < kChannels; ++c)
    if (channels_[c].sound && !channels_[c].paused) Mix_Resume(c);
}

}  // namespace engine
