// SPDX-License-Identifier: Zlib
// A drawn frame as plain data: the display tree made into a list of quads, in device pixels,
// naming the textures of the picture store. Nothing here knows how a quad reaches the screen:
// a drawing backend (engine/sdl_backend.h) takes the list from here.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Group;
class Pictures;
struct Affine;
struct Color;

// A texture of the picture store (engine/pictures.h).
struct Texture;

// One quad of a drawn frame: a texture (null for a filled rectangle), its corners in device
// pixels (the object's top left, top right, bottom right and bottom left), their texture
// coordinates from 0 to 1, and the colour and opacity it is modulated with. `blend` is false
// for an opaque picture drawn at full opacity, which needs no blending; `tiled` is set on the
// quads of a picture cut into several textures, whose turned tiles must meet their
// neighbours. `texW` x `texH` is the size of the texture in pixels.
struct DrawQuad {
  Texture* texture = nullptr;
  float x[4] = {}, y[4] = {};
  float u[4] = {}, v[4] = {};
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  bool blend = true;
  bool tiled = false;
  int texW = 0, texH = 0;
};

// Where the canvas lies on the output: scaled uniformly by `scale` device pixels a canvas
// unit and centred at offX, offY on an output of outW x outH device pixels.
struct Placement {
  int canvasW = 0, canvasH = 0;
  int outW = 1, outH = 1;
  double scale = 1, offX = 0, offY = 0;
  // The canvas's right and bottom edges on the output.
  double right() const { return offX + canvasW * scale; }
  double bottom() const { return offY + canvasH * scale; }
};

// The quads of one frame, bottom first, and where the canvas lies.
struct DrawList {
  Placement at;
  std::vector<DrawQuad> quads;
};

// Makes the layers (bottom first) into `list`'s quads, on the canvas placed as list->at says,
// with the pictures and texts that `store` holds for them. Objects at opacity 0 (after
// rounding) or wholly off the canvas give no quad: they cost a test of their corners and no
// lookup in the store. A quad along the pixel grid has its corners rounded to whole pixels, so
// that the tiles of a picture meet where the whole picture's pixels would; an upright picture
// of one texture within a pixel of its texture part's size takes that size. A quad of no area
// is left out. While `enlarged` is set, (*enlarged)[file] is raised to the largest enlargement
// at which the list draws each picture file and sprite sheet (see Renderer).
void buildList(const std::vector<const Group*>& layers, Pictures& store, DrawList* list,
               std::map<std::string, double>* enlarged = nullptr);

}  // namespace engine
