// Draws the display objects of the canvas through an SDL renderer: the canvas scaled
// uniformly to the output and centred, black outside it.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/display.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Color;
struct SDL_Vertex;

namespace engine {

class Assets;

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

class Renderer {
 public:
  Renderer(SDL_Renderer* sdl, Assets& assets, int canvasW, int canvasH);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Sets the output size in device pixels (a side below 1 counts as 1); the canvas keeps
  // its size and is rescaled.
  void setOutput(int pixelW, int pixelH);
  double pixelsPerUnit() const { return scale_; }
  // Converts a device pixel position to canvas units.
  void toCanvas(double px, double py, double* cx, double* cy) const;
  // Draws the groups bottom first and presents nothing (the caller presents).
  void draw(const std::vector<const Group*>& layers);
  // The output as a new 32-bit surface (the caller frees it), or null.
  SDL_Surface* capture();
  // Messages of files that failed to load or decode, one for each file, logged once: the
  // picture draws nothing, a text in a font that fails draws nothing, and drawing goes on.
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  struct Tex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
  };
  struct Quad {
    double l, t, w, h;      // the rectangle in the object's own units
    double u0, v0, u1, v1;  // the part of the texture on it, 0..1
  };
  void drawObject(const DisplayObject& obj, const Affine& parent, double parentAlpha);
  // Draws the rectangle under m, cut into pieces where the software renderer needs it.
  void quad(const Tex* tex, const Affine& m, const Quad& q, const Color& tint, double alpha);
  // The rectangle's corners on the output, clockwise from its top left.
  void corners(const Affine& m, const Quad& q, const SDL_Color& colour, SDL_Vertex (&v)[4]) const;
  // Draws one piece as two triangles, unless it lies wholly off the canvas.
  void piece(const Tex* tex, const Affine& m, const Quad& q, const SDL_Color& colour);
  Tex image(const std::string& file);
  Tex text(const Text& t);
  // Names the file's failure the first time only.
  void fail(const std::string& file, const std::string& message);

  SDL_Renderer* sdl_;
  // SDL's software renderer, whose triangles overflow beyond a size (see quad()).
  bool software_ = false;
  Assets& assets_;
  int canvasW_, canvasH_;
  int outW_ = 0, outH_ = 0;
  double scale_ = 1, offX_ = 0, offY_ = 0;
  std::map<std::string, Tex> images_;
  std::map<std::string, Tex> texts_;
  std::vector<std::string> errors_;
  std::set<std::string> failed_;
};

}  // namespace engine
