// SPDX-License-Identifier: Zlib
// The picture pipeline: a picture file decoded into 32-bit pixels, reduced to the density the
// screen shows it at, on a few threads at once for a scene. Knows nothing of textures.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

class Assets;
class Group;

// How large the objects of a scene draw a picture file (as the game names it), at most:
// the device pixels an image covers along its width and its height, or, for a sprite
// sheet, the device pixels its sprites are drawn at for each pixel of its plain file. A
// picture drawn at no size (or not finitely) keeps `keep`; a sprite drawn at no size keeps
// `anyDensity` too, and its sheet is then chosen by the screen's density alone.
struct PictureNeed {
  double w = 0, h = 0;
  bool keep = false;
  double density = 0;
  bool anyDensity = false;
};

// What the objects of `layers` (all of them, visible or not) need of each picture file
// they name, at `scale` device pixels a canvas unit (1 gives canvas units).
std::map<std::string, PictureNeed> pictureNeeds(const std::vector<const Group*>& layers,
                                                double scale);

// A picture decoded into 32-bit pixels, and whether every pixel is opaque. needW and
// needH are the most device pixels along its width and height that any object naming it
// covers; 0 keeps the picture as decoded. With rgbaTaken set, a picture whose file holds
// its pixels in RGBA byte order keeps them so (the renderer takes that format as it is);
// otherwise every picture ends ARGB8888. fileW and fileH are the file's own pixel size.
struct Decoded {
  std::string file;
  double needW = 0, needH = 0;
  bool rgbaTaken = false;
  SDL_Surface* surface = nullptr;
  int fileW = 0, fileH = 0;
  bool opaque = false;
  bool reduced = false;
  std::string error;
};

// The pixels to hold along a side of `pixels` that objects draw over at most `need` device
// pixels: `pixels` itself unless that is far more than they need (0: no need known).
int reducedSide(double need, int pixels);

// Frees a decoded picture's surface (and the picture a reordered surface lies over).
void freeDecoded(SDL_Surface* s);

// Decodes the file at `path` into out->surface, ARGB8888 (or RGBA as out->rgbaTaken allows),
// reduced along each side to what out->needW and out->needH call for; on failure the surface
// stays null and out->error says why. Safe to call on any thread.
void decode(const std::string& path, Decoded* out);

// True when a picture of a fileW x fileH file, held at w x h, is what decoding the file for
// needW x needH would give now (the same pixel size), so that it can stand for that decoding.
bool decodedFits(int fileW, int fileH, int w, int h, double needW, double needH);

// Decodes the pictures on at most `threads` threads at once, largest first, starting one only
// while those being decoded and it stay within a fixed budget of memory, and hands each to
// `done` on the calling thread as soon as its decoding ends (so that its texture is made while
// the others decode), every one before it returns. Once *stop (when given) is set, no further
// picture is begun: those begun are handed over, the others are left with no surface and no
// error, and it returns.
void decodeAll(std::vector<Decoded>& jobs, const Assets& assets,
               const std::function<void(Decoded&)>& done, unsigned threads = 8,
               const std::atomic<bool>* stop = nullptr);

}  // namespace engine
