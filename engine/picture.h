// SPDX-License-Identifier: Zlib
// The picture pipeline: a picture file decoded into 32-bit pixels, reduced to the density the
// screen shows it at, on a few threads at once for a scene. Knows nothing of textures.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

class Assets;

// A picture decoded into 32-bit pixels, and whether every pixel is opaque. needW and
// needH are the most device pixels along its width and height that any object naming it
// covers; 0 keeps the picture as decoded. part is the share of its width and height
// (left, top, right, bottom, from 0 to 1) that any object shows on the canvas: a picture
// held as decoded keeps only that part, with a few pixels around it, when it is far less
// than the whole; the surface then lies at atX, atY of the whole picture, wholeW x wholeH
// (0 x 0 when the surface is the whole, or reduced from it).
struct Decoded {
  std::string file;
  double needW = 0, needH = 0;
  double part[4] = {0, 0, 1, 1};
  int atX = 0, atY = 0, wholeW = 0, wholeH = 0;
  SDL_Surface* surface = nullptr;
  bool opaque = false;
  bool reduced = false;
  std::string error;
};

// The pixels to hold along a side of `pixels` that objects draw over at most `need` device
// pixels: `pixels` itself unless that is far more than they need (0: no need known).
int reducedSide(double need, int pixels);

// Frees a decoded picture's surface (and the picture a reordered surface lies over).
void freeDecoded(SDL_Surface* s);

// Decodes the file at `path` into out->surface, ARGB8888, reduced along each side to what
// out->needW and out->needH call for; on failure the surface stays null and out->error says
// why. Safe to call on any thread.
void decode(const std::string& path, Decoded* out);

// Decodes the pictures on a few threads at once, largest first, starting one only while
// those being decoded and it stay within a fixed budget of memory, and hands each to `done`
// on the calling thread as soon as its decoding ends (so that its texture is made while the
// others decode), every one before it returns.
void decodeAll(std::vector<Decoded>& jobs, const Assets& assets,
               const std::function<void(Decoded&)>& done);

}  // namespace engine
