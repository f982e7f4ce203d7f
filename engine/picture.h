// SPDX-License-Identifier: Zlib
// The picture pipeline: a picture file decoded into 32-bit pixels, reduced to the density the
// screen shows it at, on a few threads at once for a scene. Knows nothing of textures.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class Assets;

// A picture decoded into 32-bit pixels, and whether every pixel is opaque. needW and
// needH are the most device pixels along its width and height that any object naming it
// covers; 0 keeps the picture as decoded. part is the share of its width and height
// (left, top, right, bottom, from 0 to 1) that any object shows on the canvas: a picture
// held as decoded keeps only that part, with a few pixels around it, when it is far less
// than the whole; the surface then lies at atX, atY of the whole picture, wholeW x wholeH
// (0 x 0 when the surface is the whole, or reduced from it). With rgbaTaken set, a picture
// whose file holds its pixels in RGBA byte order keeps them so (the renderer takes that
// format as it is); otherwise every picture ends ARGB8888. With compact set, a picture held as
// decoded that has at most 256 colours (an 8-bit file's) ends as 8-bit values instead, and
// `colours` holds the ARGB colour of each value (a tall picture whose textures are made a
// strip at a time, as they are shown). With valuesUntilMade set too (a picture decoded ahead of
// its scene, to be made into textures only when its scene comes), it is made whole, not in
// strips; with valuesAhead set as well, it is made whole ahead of its scene, from its values,
// a band at a time (so that an 8-bit file decoded ahead is never held 32-bit beside its
// texture's making).
struct Decoded {
  std::string file;
  double needW = 0, needH = 0;
  double part[4] = {0, 0, 1, 1};
  int atX = 0, atY = 0, wholeW = 0, wholeH = 0;
  bool rgbaTaken = false;
  bool compact = false;
  bool valuesUntilMade = false;
  bool valuesAhead = false;
  SDL_Surface* surface = nullptr;
  std::vector<std::uint32_t> colours;
  bool opaque = false;
  bool reduced = false;
  std::string error;
};

// The colours of the w x h values of 8-bit `values` from x0, y0, row after row into `out`
// (w * h ARGB pixels, what decoding the file 32-bit gives there).
void colourValues(const SDL_Surface* values, int x0, int y0, int w, int h,
                  const std::uint32_t* colours, std::uint32_t* out);

// The pixels to hold along a side of `pixels` that objects draw over at most `need` device
// pixels: `pixels` itself unless that is far more than they need (0: no need known).
int reducedSide(double need, int pixels);

// Where a picture of n rows drawn over `need` device pixels is cut into strips of about
// `rows` rows: 0, each cut, and n. Each cut is moved by up to a quarter of a strip to the row
// whose edge falls nearest a whole device pixel, so that the strips' pixels are drawn where
// the whole picture's would be.
std::vector<int> stripEdges(int n, double need, int rows);

// Frees a decoded picture's surface (and the picture a reordered surface lies over).
void freeDecoded(SDL_Surface* s);

// What the picture store reads of a surface: its size, the bytes of a row and of a pixel,
// whether its 32-bit pixels are in RGBA byte order (ARGB otherwise), and its pixels.
struct PixelView {
  int w = 0, h = 0, pitch = 0, bytes = 0;
  bool rgba = false;
  const std::uint8_t* pixels = nullptr;
};
PixelView viewOf(const SDL_Surface* s);

// Frees a surface made here that is not a decoded picture (a line of text, 8-bit values).
void freeSurface(SDL_Surface* s);

// Names a failure on the game's log.
void logError(const std::string& message);

// A line of text in white, with an outline in grey `shade` (0 to 255) `outline` pixels wide
// all round when that is above 0: a new surface (free it with freeSurface()), or null with
// *error saying why.
SDL_Surface* textPixels(TTF_Font* font, const std::string& text, int outline, int shade,
                        std::string* error);

// Decodes the file at `path` into out->surface, ARGB8888 (or RGBA as out->rgbaTaken allows),
// reduced along each side to what out->needW and out->needH call for; on failure the surface
// stays null and out->error says why. Safe to call on any thread.
void decode(const std::string& path, Decoded* out);

// True when `held`, decoded already (its surface made into a texture or not), draws what
// decoding `wanted` would wherever `wanted`'s part shows: the same file for the same need,
// and the part `held` kept holds every pixel that `wanted`'s would keep (the whole picture
// holds any part). A part recorded on a canvas a little taller serves a shorter one.
bool servesDecoding(const Decoded& held, const Decoded& wanted);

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
