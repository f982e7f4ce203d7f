// SPDX-License-Identifier: Zlib
// A frame as the plain SDL calls that draw it, and a file that carries frames and their
// textures' pixels to a program of SDL alone, so that it makes exactly the same calls. Only
// SDL is used here: the bare floor program is built from this file and its own main.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace perf {

// One drawing call: a copy, a turned copy, a filled rectangle, or two triangles.
struct Call {
  enum class Op : std::uint8_t { Copy, TurnedCopy, Fill, Triangles };
  Op op = Op::Copy;
  SDL_Texture* texture = nullptr;
  SDL_Rect src{};
  SDL_FRect dst{};
  double angle = 0;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Color colour{255, 255, 255, 255};
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_Vertex v[4]{};
  // In recorded frames: the place of its texture among theirs, plus one (0: none).
  std::uint32_t textureIndex = 0;
};

// Clears the output to black and makes every call, clipped to `clip`; presents nothing.
void drawCalls(SDL_Renderer* sdl, const std::vector<Call>& calls, const SDL_Rect& clip);

// Waits until the SDL renderer has carried out every drawing call made so far.
void finish(SDL_Renderer* sdl);

// Frames drawn on an output of w x h pixels, each its calls, with the pixels of every
// texture they name.
struct Frames {
  struct Texture {
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    int w = 0, h = 0;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    // w × h pixels of 4 bytes in `format`, row after row.
    std::vector<Uint8> pixels;
  };
  int w = 0, h = 0;
  SDL_Rect clip{};
  std::vector<Texture> textures;
  // Each call names its texture by `textureIndex`; its `texture` is null until make().
  std::vector<std::vector<Call>> frames;

  // Writes the frames to `path`; false when it cannot be written.
  bool save(const std::string& path) const;
  // Reads frames that save() wrote; false (and *why set) when the file is not such frames.
  bool load(const std::string& path, std::string* why);
  // Makes the textures in `sdl` (the caller destroys them, in the order given) and points
  // every call at its texture; false (and *why set) when one cannot be made.
  bool make(SDL_Renderer* sdl, std::vector<SDL_Texture*>* made, std::string* why);
};

// Collects the frames a renderer draws, reading each texture's pixels back from the
// renderer the first time a frame names it.
class FrameRecorder {
 public:
  // Starts an empty recording of frames on a w x h output clipped to `clip`.
  FrameRecorder(int w, int h, const SDL_Rect& clip);
  // Adds a frame drawn by `sdl` (its textures are alive); false when a texture's pixels
  // cannot be read back.
  bool add(SDL_Renderer* sdl, const std::vector<Call>& calls);
  const Frames& frames() const { return frames_; }

 private:
  Frames frames_;
  // A texture by its pointer and shape: one made again at a freed one's address with another
  // shape counts as new; with the same shape (a score's text of as many digits) it is taken
  // for the one read, whose pixels differ but draw at the same cost.
  std::map<std::tuple<SDL_Texture*, int, int, Uint32>, size_t> known_;
};

}  // namespace perf
