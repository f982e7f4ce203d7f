// SPDX-License-Identifier: Zlib
// The floor of drawing a frame: the quads of the frame's own draw list drawn by a bare SDL
// loop, with no game or runtime logic. Each quad becomes the plain SDL call that draws it
// (a copy, a turned copy, a filled rectangle, or two triangles), worked out before the
// loop is timed.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/render.h"
#include "perf/calls.h"

namespace perf {

class Floor {
 public:
  // The calls for `list`, drawn clipped to `clip` on a black screen.
  Floor(const std::vector<engine::DrawQuad>& list, const SDL_Rect& clip);
  // Clears the output and makes every call; presents nothing.
  void draw(SDL_Renderer* sdl) const { drawCalls(sdl, calls_, clip_); }
  // The calls, in order.
  const std::vector<Call>& calls() const { return calls_; }

 private:
  std::vector<Call> calls_;
  SDL_Rect clip_;
};

}  // namespace perf
