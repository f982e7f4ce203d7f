// Draws the display objects of the canvas through an SDL renderer: the canvas scaled
// uniformly to the output and centred, black outside it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/display.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class Assets;

class Renderer {
 public:
  Renderer(SDL_Renderer* sdl, Assets& assets, int canvasW, int canvasH);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Sets the output size in device pixels; the canvas keeps its size and is rescaled.
  void setOutput(int pixelW, int pixelH);
  double pixelsPerUnit() const { return scale_; }
  // Converts a device pixel position to canvas units.
  void toCanvas(double px, double py, double* cx, double* cy) const;
  // Draws the groups bottom first and presents nothing (the caller presents).
  void draw(const std::vector<const Group*>& layers);
  // The output as a new 32-bit surface (the caller frees it), or null.
  SDL_Surface* capture();
  // Messages of files that failed to load or decode, each once.
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  struct Tex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
  };
  void drawObject(const DisplayObject& obj, const Affine& parent, double parentAlpha);
  void quad(SDL_Texture* tex, const Affine& m, double l, double t, double w, double h, double u0,
            double v0, double u1, double v1, const Color& tint, double alpha);
  Tex image(const std::string& file);
  Tex text(const Text& t);
  void fail(const std::string& message);

  SDL_Renderer* sdl_;
  Assets& assets_;
  int canvasW_, canvasH_;
  int outW_ = 0, outH_ = 0;
  double scale_ = 1, offX_ = 0, offY_ = 0;
  // SDL's software renderer, which draws large textured quads in tiles.
  bool software_ = false;
  std::map<std::string, Tex> images_;
  std::map<std::string, Tex> texts_;
  std::vector<std::string> errors_;
};

}  // namespace engine
