// SPDX-License-Identifier: Zlib
#include "tools/flash/flash.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/headless.h"
#include "tools/scenario/scenario.h"

namespace flash {

namespace {

// Undoes the sRGB transfer curve for one 8-bit channel: 0 gives 0 and 255 gives 1. The weights in
// readFrame hold only for linear light, so each channel must pass through here before they are
// summed.
double linear(Uint32 channel) {
  const double s = channel / 255.0;
  return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

// The topmost drawn object of that name, or null.
engine::DisplayObject* find(scenario::Session& s, const std::string& name) {
  // Each later match replaces the earlier one, so the result is the last in layer and forEach
  // order. Stopping at the first match would return the lowest object instead.
  engine::DisplayObject* found = nullptr;
  for (const engine::Group* g : s.rt().layers())
    g->forEach([&](engine::DisplayObject& o) {
      if (o.name == name) found = &o;
    });
  return found;
}

// Steps frames until `done` holds, at most limitMs; false when it never does.
bool until(scenario::Session& s, double limitMs, const std::function<bool()>& done) {
  // The condition is tested before the first frame, so one that already holds costs no frame. The
  // limit counts stepped game time, not wall time.
  for (double waited = 0; !done(); waited += engine::kFrameMs) {
    if (waited > limitMs) return false;
    s.host().frame();
  }
  return true;
}

// The level's opening curtain has lifted.
constexpr double kPlayableMs = 4500;

// The scare of a level brought up: the score set into the band, then the frames until the
// static stands at its full opacity over the face.
bool scare(scenario::Session& s, const char* scene, int inBand, std::string* why) {
  if (!s.start(scene)) {
    *why = std::string("no scene ") + scene;
    return false;
  }
  s.host().wait(kPlayableMs);
  s.state().score = inBand;
  engine::DisplayObject* st = find(s, "ScreenStatic");
  // A missing object and one that never reaches the opacity within 15 s of game time end in the
  // same message.
  if (!st || !until(s, 15000, [st] { return st->alpha >= 0.399; })) {
    *why = "the static never came up";
    return false;
  }
  return true;
}

// Clip::reach is a plain function pointer and can carry no arguments, so a wrapper for each level
// fixes its scene name and score.
bool level3(scenario::Session& s, std::string* why) {
  return scare(s, "game scene3", 1500, why);
}
bool level4(scenario::Session& s, std::string* why) {
  return scare(s, "game scene4", 500, why);
}
bool level5(scenario::Session& s, std::string* why) {
  return scare(s, "game scene5", 300, why);
}

// Level 1 half a second before its first lightning, which brightens 10 s after the scene
// is made, over a second.
bool lightning(scenario::Session& s, std::string* why) {
  if (!s.start("game scene1")) {
    *why = "no scene game scene1";
    return false;
  }
  s.host().wait(9500);
  return true;
}

// A deadly head caught in level 0: its landing flashes the screen dark red.
bool hurt(scenario::Session& s, std::string* why) {
  if (!s.start("game scene")) {
    *why = "no scene game scene";
    return false;
  }
  s.host().wait(kPlayableMs);
  engine::DisplayObject* head = find(s, "Swimmer 64");
  engine::DisplayObject* hook = find(s, "Hook");
  if (!head || !hook) {
    *why = "no deadly head or no hook";
    return false;
  }
  // Running tweens would go on moving the head, so they are cancelled before it is placed on the
  // hook.
  s.rt().tweens().cancelOn(head);
  hook->worldCentre(&head->x, &head->y);
  // The image is looked up anew on each step because it only appears once the catch has happened.
  if (!until(s, 1000, [&] { return find(s, "CaughtImage") != nullptr; })) {
    *why = "the deadly head was not caught";
    return false;
  }
  head->x = 4000;  // out of the way of the Hook made at the landing
  return true;
}

}  // namespace

// Follows the series as a zigzag. Small steps in one direction add up, because each value is
// compared with the last extreme and not with its neighbour. For 0.20, 0.25, 0.35, 0.50, 0.38 the
// result is {2, 4}: at frame 2 the rise from 0.20 reaches 0.15, the peak then moves to 0.50, and
// at frame 4 the fall from it is 0.12.
std::vector<int> changes(const std::vector<double>& lum) {
  std::vector<int> out;
  if (lum.empty()) return out;
  int dir = 0;                      // of the last change: +1 up, -1 down, 0 none yet
  double lo = lum[0], hi = lum[0];  // before the first change: the extremes so far
  double turn = lum[0];             // after it: the extreme since the last change
  for (int t = 1; t < static_cast<int>(lum.size()); ++t) {
    const double v = lum[static_cast<size_t>(t)];
    if (dir == 0) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      if (v - lo >= kChange || hi - v >= kChange) {
        dir = v - lo >= kChange ? 1 : -1;
        // The darker state is the old low on a rise and the new value on a fall. The direction is
        // set even when the change is too bright to be counted.
        if ((dir > 0 ? lo : v) < kDarker) out.push_back(t);
        turn = v;
      }
    } else if (dir > 0) {
      // Moving further the same way only shifts the extreme and adds no change, so one long ramp
      // counts once.
      if (v > turn) {
        turn = v;
      } else if (turn - v >= kChange) {
        if (v < kDarker) out.push_back(t);
        dir = -1;
        turn = v;
      }
    } else {
      if (v < turn) {
        turn = v;
      } else if (v - turn >= kChange) {
        // On a rise the darker state is the turn it started from. A rise from 0.85 to 0.97 is
        // therefore not listed, yet it still reverses the direction.
        if (turn < kDarker) out.push_back(t);
        dir = 1;
        turn = v;
      }
    }
  }
  return out;
}

Figures analyse(const Cells& cells) {
  Figures f;
  const int n = static_cast<int>(cells.frames.size());
  const int count = cells.cols * cells.rows;
  if (n < 2 || count == 0) return f;
  // Holds the change frames of each cell, worked out once so that every window below only has to
  // search them.
  std::vector<std::vector<int>> at(static_cast<size_t>(count));
  std::vector<double> series(static_cast<size_t>(n));
  for (int c = 0; c < count; ++c) {
    for (int t = 0; t < n; ++t) series[static_cast<size_t>(t)] = cells.frames[t][c];
    at[static_cast<size_t>(c)] = changes(series);
  }
  // Every second of the clip: the changes from frame `from` to frame `from + 30`.
  const int last = std::max(0, n - 1 - kFramesASecond);
  // A clip of 91 frames has windows starting at 0 to 60. One shorter than 31 frames gets a single
  // window over what there is.
  for (int from = 0; from <= last; ++from) {
    int flashing = 0;
    for (const std::vector<int>& ts : at) {
      // A change listed at frame t lies between t - 1 and t, so one at `from` belongs to the step
      // before this window and is left out, while one at from + 30 is included. The binary search
      // relies on changes() returning frames in ascending order.
      const auto b = std::upper_bound(ts.begin(), ts.end(), from);
      const auto e = std::upper_bound(ts.begin(), ts.end(), from + kFramesASecond);
      const int k = static_cast<int>(e - b);
      f.mostChanges = std::max(f.mostChanges, k);
      if (k > kMostChangesASecond) ++flashing;
    }
    const double area = static_cast<double>(flashing) / count;
    // The strict comparison keeps the earliest of several equally bad seconds.
    if (area > f.worstArea) {
      f.worstArea = area;
      f.worstFrom = from;
    }
  }
  return f;
}

void readFrame(scenario::Session& s, const std::vector<double>& cellUnits,
               std::vector<Cells>* into) {
  engine::Renderer& r = s.host().renderer();
  r.draw(s.rt().layers());
  const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> shot(r.capture(), SDL_FreeSurface);
  int left = 0, top = 0, w = 0, h = 0;
  r.canvasRect(&left, &top, &w, &h);
  std::vector<double> lum(static_cast<size_t>(w) * h);
  if (shot)
    for (int y = 0; y < h; ++y) {
      // The pitch is in bytes and is divided by 4 to step in 32-bit pixels. The offsets skip
      // whatever surrounds the canvas in the capture, and the shifts below expect red in bits 16
      // to 23, green in 8 to 15 and blue in 0 to 7.
      const auto* line = static_cast<const Uint32*>(shot->pixels) +
                         static_cast<size_t>(y + top) * (shot->pitch / 4) + left;
      for (int x = 0; x < w; ++x)
        lum[static_cast<size_t>(y) * w + x] = 0.2126 * linear((line[x] >> 16) & 255) +
                                              0.7152 * linear((line[x] >> 8) & 255) +
                                              0.0722 * linear(line[x] & 255);
    }
  // Frames already gathered stay in place, so repeated calls with the same sizes build up the
  // clip.
  into->resize(cellUnits.size());
  for (size_t i = 0; i < cellUnits.size(); ++i) {
    Cells& cells = (*into)[i];
    // A cell is never narrower than one pixel, since smaller ones could receive no pixel at all.
    const double cellPx = std::max(1.0, cellUnits[i] * r.pixelsPerUnit());
    // Rounding up keeps the remainder as a smaller edge cell: 410 pixels in cells of 25 make 17
    // columns, the last 10 pixels wide.
    cells.cols = static_cast<int>(std::ceil(w / cellPx));
    cells.rows = static_cast<int>(std::ceil(h / cellPx));
    const size_t count = static_cast<size_t>(cells.cols) * cells.rows;
    std::vector<double> sum(count), weight(count);
    for (int y = 0; y < h; ++y) {
      const size_t row =
          static_cast<size_t>(std::min(cells.rows - 1, static_cast<int>(y / cellPx)));
      for (int x = 0; x < w; ++x) {
        const size_t c = row * cells.cols + static_cast<size_t>(std::min(
                                                cells.cols - 1, static_cast<int>(x / cellPx)));
        sum[c] += lum[static_cast<size_t>(y) * w + x];
        weight[c] += 1;
      }
    }
    // Dividing by the pixels really received gives the smaller edge cells a true mean too.
    for (size_t c = 0; c < sum.size(); ++c) sum[c] = weight[c] > 0 ? sum[c] / weight[c] : 0;
    cells.frames.push_back(std::move(sum));
  }
}

const std::vector<Clip>& clips() {
  static const std::vector<Clip> all{{"level 3's scare", level3},
                                     {"level 4's scare", level4},
                                     {"level 5's scare", level5},
                                     {"level 1's lightning", lightning},
                                     {"the hurt flash", hurt}};
  return all;
}

bool record(const Clip& clip, int w, int h, double seconds, const std::vector<double>& cellUnits,
            std::vector<Cells>* out, std::string* why) {
  // Each clip gets a session of its own with a fixed seed, so nothing carries over from the clip
  // before.
  scenario::Session s(w, h, 3);
  if (!clip.reach(s, why)) return false;
  // Cleared only after the moment is reached, so a failed clip leaves *out as it was.
  out->assign(cellUnits.size(), Cells{});
  // One frame more than the steps between them: 3 seconds give 91 frames and 90 steps.
  const int frames = static_cast<int>(std::lround(seconds * kFramesASecond)) + 1;
  for (int f = 0; f < frames; ++f) {
    // Frame 0 is the moment reach() left the session at, so it is read before any stepping.
    if (f > 0) s.host().frame();
    readFrame(s, cellUnits, out);
  }
  return true;
}

}  // namespace flash
