// SPDX-License-Identifier: Zlib
// Small value types shared by every part of the runtime.
#pragma once

#include <cstdint>

namespace engine {

// An RGB colour with components from 0 to 1; (1, 1, 1) draws an image in its own colours.
struct Color {
  double r = 1, g = 1, b = 1;
  bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The numeric properties of a display object that tweens animate.
enum class Prop { X, Y, Width, Height, Rotation, Alpha, XScale, YScale };
constexpr int kPropCount = 8;

// Identifies whoever owns a timer, tween, listener, body, sound or object: a scene's
// lifetime, a module's lifetime, or the runtime itself (kNoScope). Clearing a scope cancels,
// removes and releases everything it owns.
using ScopeId = std::uint32_t;
constexpr ScopeId kNoScope = 0;

// A handle of one kind of runtime item. Each kind is its own type, so that a timer's
// handle cannot be passed where a tween's is wanted. A default-made handle names nothing;
// `if (id)` tells whether it names an item (which may since have ended).
template <class Tag, class Rep = std::uint64_t, Rep kNone = 0>
class Handle {
 public:
  constexpr Handle() = default;
  constexpr explicit Handle(Rep value) : value_(value) {}
  constexpr Rep value() const { return value_; }
  constexpr explicit operator bool() const { return value_ != kNone; }
  friend constexpr bool operator==(Handle a, Handle b) { return a.value_ == b.value_; }
  friend constexpr bool operator!=(Handle a, Handle b) { return a.value_ != b.value_; }
  friend constexpr bool operator<(Handle a, Handle b) { return a.value_ < b.value_; }

 private:
  Rep value_ = kNone;
};

using TimerId = Handle<struct TimerTag>;
using TweenId = Handle<struct TweenTag>;
using ListenerId = Handle<struct ListenerTag>;
using BodyId = Handle<struct BodyTag>;
using SoundId = Handle<struct SoundTag>;
// A mixer channel: its value is the channel's number, from 0; none is -1.
using ChannelId = Handle<struct ChannelTag, int, -1>;

// Repeat count of a timer that repeats until cancelled.
constexpr int kForever = 0;

}  // namespace engine
