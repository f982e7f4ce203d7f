// SPDX-License-Identifier: Zlib
#include "perf/floor.h"

#include <algorithm>
#include <cmath>

#include "engine/sdl_backend.h"

namespace perf {

// Turns each quad into the simplest SDL call that draws it, keeping the list's order. Corners are
// taken to run round the quad, and its edges from corner 0 give size, angle and mirroring.
// Textured rectangles become copies, untextured ones along the axes fills, and the rest two
// triangles.
Floor::Floor(const std::vector<engine::DrawQuad>& list, const SDL_Rect& clip) : clip_(clip) {
  for (const engine::DrawQuad& q : list) {
    Call c{};
    c.texture = engine::sdlTexture(q.texture);
    c.colour = {q.r, q.g, q.b, q.a};
    c.blend = q.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    const double e1x = q.x[1] - q.x[0], e1y = q.y[1] - q.y[0];
    const double e2x = q.x[3] - q.x[0], e2y = q.y[3] - q.y[0];
    const double len1 = std::hypot(e1x, e1y), len2 = std::hypot(e2x, e2y);
    // The tolerance scales with both edge lengths, so quads of any size are judged alike.
    const bool rectangle = std::fabs(e1x * e2x + e1y * e2y) <= 1e-6 * len1 * len2;
    const bool grid = rectangle && ((e1y == 0 && e2x == 0) || (e1x == 0 && e2y == 0));
    const bool mirrored = e1x * e2y - e1y * e2x < 0;
    // A mirrored quad's first edge is reversed before measuring, as the horizontal flip reverses
    // it again: an upside-down quad becomes a flip plus a half turn.
    double angle = std::atan2(mirrored ? -e1y : e1y, mirrored ? -e1x : e1x) * 180 / M_PI;
    if (std::fabs(angle) < 1e-4) angle = 0;
    if (q.texture && rectangle) {
      int tw, th;
      SDL_QueryTexture(c.texture, nullptr, nullptr, &tw, &th);
      c.src = {static_cast<int>(std::lround(q.u[0] * tw)),
               static_cast<int>(std::lround(q.v[0] * th)),
               static_cast<int>(std::lround((q.u[1] - q.u[0]) * tw)),
               static_cast<int>(std::lround((q.v[3] - q.v[0]) * th))};
      // SDL turns a copy about its centre, so dst is the unturned rectangle around the quad's
      // middle.
      const float cx = (q.x[0] + q.x[2]) / 2, cy = (q.y[0] + q.y[2]) / 2;
      c.dst = {cx - static_cast<float>(len1 / 2), cy - static_cast<float>(len2 / 2),
               static_cast<float>(len1), static_cast<float>(len2)};
      c.op = grid && angle == 0 && !mirrored ? Call::Op::Copy : Call::Op::TurnedCopy;
      c.angle = angle;
      c.flip = mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    } else if (!q.texture && grid) {
      c.op = Call::Op::Fill;
      c.dst = {std::min(q.x[0], q.x[2]), std::min(q.y[0], q.y[2]), std::fabs(q.x[2] - q.x[0]),
               std::fabs(q.y[2] - q.y[0])};
    } else {
      c.op = Call::Op::Triangles;
      for (int i = 0; i < 4; ++i) c.v[i] = {{q.x[i], q.y[i]}, c.colour, {q.u[i], q.v[i]}};
    }
    calls_.push_back(c);
  }
}

}  // namespace perf
