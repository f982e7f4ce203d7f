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

// Handles of runtime items. 0 is never a live handle.
using TimerId = std::uint64_t;
using TweenId = std::uint64_t;
using ListenerId = std::uint64_t;
using BodyId = std::uint64_t;
using SoundId = std::uint64_t;

// Repeat count of a timer that repeats until cancelled.
constexpr int kForever = 0;

}  // namespace engine
