// SPDX-License-Identifier: Zlib
// A frame drawn: the canvas scaled uniformly to the output and centred, black outside it.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/draw_list.h"
#include "engine/pictures.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Runtime;
class SdlBackend;

// The longest side the renderer draws: of the screen in device pixels and of the canvas in
// canvas units. A larger screen overflows the software renderer's whole-number arithmetic
// and the PNG writer's limits; a larger canvas overflows the layouts' whole numbers.
constexpr int kMaxCanvasSide = 16384;

// Fits a screen of *w × *h pixels to what the renderer draws, as the game's window does: a
// side below 1 becomes 1, a screen with a side beyond kMaxCanvasSide is scaled down to it
// keeping its shape, then the longer side is shortened (the shape made less extreme)
// until the longer side of the canvas that canvasSide gives for it is within
// kMaxCanvasSide too. A screen that already fits is left as it is.
void fitScreen(int* w, int* h, const std::function<int(int w, int h)>& canvasSide);

// Draws a runtime's frames through an SDL renderer: its layers made into a draw list
// (engine/draw_list.h) with the pictures of its picture store, and the list handed to the SDL
// backend (engine/sdl_backend.h), which makes the store's textures for as long as this lives.
class Renderer {
 public:
  // Draws with `sdl` (null: makes no texture and draws nothing, though the list is still
  // built), for the output's present size.
  Renderer(SDL_Renderer* sdl, Runtime& rt);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Sets the output size in device pixels (a side below 1 counts as 1); the canvas keeps
  // its size and is rescaled.
  void setOutput(int pixelW, int pixelH);
  double pixelsPerUnit() const { return list_.at.scale; }
  // Converts a device pixel position to canvas units.
  void toCanvas(double px, double py, double* cx, double* cy) const;
  // The canvas on the output, in device pixels (everything drawn is clipped to it).
  void canvasRect(int* x, int* y, int* w, int* h) const;

  // A frame: prepare(), then drawPrepared().
  void draw(const std::vector<const Group*>& layers);
  // Registers the layers with the picture store (Pictures::prepare()): what they name is
  // loaded when they are not the last ones, and the decoding ahead goes on.
  void prepare(const std::vector<const Group*>& layers);
  // Builds the layers' draw list and draws it, clearing the output to black first, and
  // presents nothing (the caller presents); a measure of it leaves out the loading and the
  // making ahead.
  void drawPrepared(const std::vector<const Group*>& layers);
  // While `list` is set, each draw sets it to the quads it drew, in order.
  void record(std::vector<DrawQuad>* list) { record_ = list; }
  // While `most` is set, each draw raises (*most)[file] to the largest enlargement at which
  // it draws each picture file (as the objects name it) and sprite sheet: the device pixels
  // along the picture's width or height for each of its pixels as held (1 draws the file's
  // pixels one for one; below 1 it is drawn smaller). Texts are left out: they are made at
  // the output's density.
  void measureEnlargement(std::map<std::string, double>* most) { enlarged_ = most; }
  // The output as a new 32-bit surface (the caller frees it), or null.
  SDL_Surface* capture();

 private:
  Pictures& store_;
  std::unique_ptr<SdlBackend> backend_;
  DrawList list_;
  std::vector<DrawQuad>* record_ = nullptr;
  std::map<std::string, double>* enlarged_ = nullptr;
};

}  // namespace engine
