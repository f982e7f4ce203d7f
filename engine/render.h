// SPDX-License-Identifier: Zlib
// Draws the display objects of the canvas through an SDL renderer: the canvas scaled
// uniformly to the output and centred, black outside it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/display.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class Assets;
struct Decoded;
struct PictureNeed;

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

// One quad of a drawn frame as the renderer handed it to SDL: a texture (null for a
// filled rectangle), its corners in device pixels (the object's top left, top right,
// bottom right and bottom left), their texture coordinates from 0 to 1, and the colour
// and opacity it is modulated with. `blend` is false for an opaque picture drawn at full
// opacity, which needs no blending.
struct DrawQuad {
  SDL_Texture* texture = nullptr;
  float x[4] = {}, y[4] = {};
  float u[4] = {}, v[4] = {};
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  bool blend = true;
};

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
  // The canvas on the output, in device pixels (everything drawn is clipped to it).
  void canvasRect(int* x, int* y, int* w, int* h) const;

  // Whether a picture drawn far taller than the canvas, and not still, is held in strips (the
  // default): its decoded 8-bit values kept, and each strip's texture made only while it lies
  // on the canvas or near it and destroyed once it has left; the strips meet where the
  // whole picture's pixels would. Off: held whole as every other picture. Takes effect for
  // pictures loaded from now on.
  void holdTallInStrips(bool on) { strips_ = on; }

  // The largest texture side used: the driver's limit, or `pixels` when that is smaller
  // and above 0 (0 lifts the override). A picture larger than this is cut into tiles that
  // meet without a seam. Takes effect for pictures loaded from now on.
  void limitTextureSize(int pixels);
  int maxTextureSize() const;

  // Draws the groups bottom first and presents nothing (the caller presents). Objects at
  // opacity 0 (after rounding) or wholly off the canvas are not drawn: they cost a test of
  // their corners, no lookup and no call to the driver. Whenever the layers differ from the
  // last draw's (another scene, an Overlay coming or going), every picture that the
  // layers' objects name is loaded at once, visible or not, so that nothing is decoded in
  // the middle of a scene, and every texture that none of them names is released. A
  // picture far denser than the largest of the objects naming it is drawn is reduced as it
  // is loaded, by averaging, to that size with a quarter to spare (a sheet never is), and
  // made again from its file if a later scene draws it larger than that; the drawn size
  // never changes. A picture first named by an object made after that is loaded whole. A
  // tall picture held in strips (see holdTallInStrips()) has the textures of the strips on
  // the canvas made as it is drawn, and of one more near it at each draw; those that this
  // draw did not want are destroyed once it has drawn.
  void draw(const std::vector<const Group*>& layers);
  // What draw() does after prepare(): draws the layers as they were last prepared, so that
  // a measure of drawing alone leaves out the loading and the making ahead.
  void drawPrepared(const std::vector<const Group*>& layers);
  // What draw() does first: when the layers differ from the last ones prepared, loads
  // every picture they name and releases every texture they do not name. Then, when the
  // assets expect another scene next than when last asked (Assets::expect()), begins
  // decoding its pictures on threads of its own, those it would not keep from the present
  // ones; a scene prepared later takes each picture decoded ahead that it needs at that size
  // (waiting for those begun when it is the scene expected, and decoding the others as
  // ever), and every other one is freed then. What is decoded ahead is made into textures a
  // few ms at every prepare, a band of rows at a time (all but the largest pictures, which
  // wait decoded for their scene, so as not to be held twice on top of the present scene's
  // textures); a decoding whose
  // expectation a new one replaces (the next scene shown, or an Overlay) is let go as soon as
  // it ends.
  void prepare(const std::vector<const Group*>& layers);
  // While `list` is set, each draw clears it and lists in it every quad it draws, in order.
  void record(std::vector<DrawQuad>* list) { record_ = list; }
  // While `most` is set, each draw raises (*most)[file] to the largest enlargement at which
  // it draws each picture file (as the objects name it) and sprite sheet: the device pixels
  // along the picture's width or height for each of its pixels as held (1 draws the file's
  // pixels one for one; below 1 it is drawn smaller). Texts are left out: they are made at
  // the output's density.
  void measureEnlargement(std::map<std::string, double>* most) { enlarged_ = most; }
  // The output as a new 32-bit surface (the caller frees it), or null.
  SDL_Surface* capture();
  // Messages of files that failed to load or decode, one for each file, logged once: the
  // picture draws nothing, a text in a font that fails draws nothing, and drawing goes on.
  const std::vector<std::string>& errors() const { return errors_; }

  // The memory of the textures held now: width × height × 4 bytes of each, summed.
  std::size_t textureBytes() const;
  // The number of textures held now (each tile of a tiled picture counts, and each strip of a
  // tall one made).
  std::size_t textureCount() const;
  // The pictures decoded ahead (see prepare()) and held now, those given up included until
  // they are let go; and whether any decoding ahead is still running or has pictures still
  // to be made into textures.
  std::size_t picturesAhead() const;
  // The bytes of the pixels decoded or made ahead and held now (the drawing thread's: call it
  // where no decoding ahead runs, or for a figure that may lag a picture behind).
  std::size_t bytesAhead() const;
  bool decodingAhead() const;
  // The pictures that scenes prepared so far took from the decoding ahead.
  std::size_t takenAhead() const { return taken_; }

 private:
  // A part of a picture in a texture of its own: the rectangle of the picture it shows
  // (picture pixels) and where that lies in its texture, which also holds a one-pixel
  // border of the neighbouring tiles so that a smoothing driver samples across the seam.
  struct Tile {
    SDL_Texture* tex = nullptr;
    int x = 0, y = 0, w = 0, h = 0;
    int texX = 0, texY = 0, texW = 0, texH = 0;
    // Of a tall picture's strip: the last draw that wanted it held.
    std::uint64_t wanted = 0;
  };
  struct Tex {
    std::vector<Tile> tiles;
    int w = 0, h = 0;
    bool opaque = false;
    bool loaded = false;   // tried: a failed file is not tried again
    bool reduced = false;  // held at the density the objects naming it need, not as made
    // Only the part of the picture that the canvas showed is held: its tiles cover the
    // pixels from heldX0, heldY0 to heldX1, heldY1 of the whole w x h.
    bool part = false;
    int heldX0 = 0, heldY0 = 0, heldX1 = 0, heldY1 = 0;
    // A tall picture held in strips: its decoded 8-bit values (freed by release()) and the
    // ARGB colour of each. Its tiles are the strips, whose textures are made only while they
    // lie near the canvas and are null otherwise.
    SDL_Surface* values = nullptr;
    std::vector<std::uint32_t> colours;
    // A line of text with an outline: the outline's pixels round the letters on each side.
    int pad = 0;
  };
  // A line of text as made into a texture: font, size and outline in device pixels, and
  // the outline's grey (0 to 255), which the text's tint colours with the letters.
  struct TextKey {
    std::string font;
    int pt;
    std::string text;
    int outline = 0, shade = 0;
    bool operator<(const TextKey& o) const;
  };
  TextKey keyOf(const Text& txt) const;
  // Where a quad goes on the canvas and what it shows.
  struct Piece {
    const Tile* tile;
    double l, t, w, h;      // local rectangle
    double u0, v0, u1, v1;  // 0..1 of the tile's texture
  };

  void drawObject(const DisplayObject& obj, const Affine& parent, double parentAlpha);
  // Draws the part [sx0, sx1) × [sy0, sy1) of the picture (its pixels) into the local
  // rectangle l, t, w, h, tile by tile.
  void picture(const Tex& tex, const Affine& m, double l, double t, double w, double h, double sx0,
               double sy0, double sx1, double sy1, const Color& tint, double alpha);
  // Corners of the local rectangle on the output; false when they lie wholly off the canvas.
  bool corners(const Affine& m, double l, double t, double w, double h, float* xs, float* ys) const;
  // Hands the quad to SDL as the cheapest call that draws it: a copy, a turned copy, a
  // filled rectangle, or two triangles (sheared quads, and turned tiles of a picture). An
  // upright picture within a pixel of its texture part's size takes that size (the quad is
  // changed, and recorded so); on the software renderer a scaled upright copy is cut to the
  // screen's part first.
  void emit(DrawQuad& q, bool tiled);
  Tex* image(const std::string& file);
  // The share of the local rectangle l, t, w, h under m that lies on the canvas, as left, top,
  // right and bottom from 0 to 1 of its width and height: all of it when it is turned or has
  // no size, nothing (right below left) when it is wholly off.
  void shownPart(const Affine& m, double l, double t, double w, double h, double part[4]) const;
  // The picture's texture holding all of it: `tex` itself unless it holds only a part that
  // does not cover `part` (shares of the picture), when it is made again whole.
  const Tex* covering(const std::string& file, const Tex* tex, const double part[4]);
  Tex* text(const Text& t);
  Tex* loadImage(const std::string& chosen);
  // Makes the textures of a decoded picture (taking its surface), or notes why it failed; a
  // picture decoded compact becomes strips, none of them made yet.
  void install(Tex& t, Decoded& decoded);
  // True when a picture of this need is held in strips (see holdTallInStrips()).
  bool tall(const PictureNeed& n) const;
  // Cuts the 8-bit picture into strips (textures none yet), taking its surface.
  void installStrips(Tex& t, Decoded& decoded);
  // For a picture held in strips, drawn into the local rectangle l, t, w, h under m: makes
  // the textures of the strips on the canvas, and of one more near it, and marks every strip
  // within reach of the canvas as wanted by this draw.
  void reach(Tex& tex, const std::string& file, const Affine& m, double l, double t, double w,
             double h);
  // Makes a strip's texture from the picture's values; false (named once) when it cannot.
  bool makeStrip(const Tex& tex, Tile& tile, const std::string& file);
  // Destroys the textures of strips that the last draw did not want.
  void dropStrips();
  // Loads every picture the layers name and releases every texture they no longer name.
  void sweep(const std::vector<const Group*>& layers);
  // The file chosen for each picture of `files` (device pixels) and what is needed of it;
  // each picture's file is added to *fileIs when given.
  std::map<std::string, PictureNeed> choose(
      const std::map<std::string, PictureNeed>& files,
      std::vector<std::pair<std::string, std::string>>* fileIs);
  // True when the picture held as `t` serves a need of `n` as it is.
  static bool keeps(const Tex& t, const PictureNeed& n);
  // A decoding for each chosen file that no texture held serves.
  std::vector<Decoded> missing(const std::map<std::string, PictureNeed>& chosen) const;
  static void dropDecoded(std::vector<Decoded>& decoded);
  // A decoded picture made into its textures a band of rows at a time: beginFill() makes
  // them empty, fillRows() puts in up to `rows` more rows (true once all are in or it
  // failed), endFill() hands them to `t` and frees the pixels (or notes the failure), and
  // dropFill() frees them all.
  struct Filling;
  void beginFill(Filling& f);
  static bool fillRows(Filling& f, int rows);
  void endFill(Tex& t, Filling& f);
  static void dropFill(Filling& f);
  struct Ahead;
  // Begins decoding ahead when the assets expect a new scene (see prepare()), and makes what
  // has been decoded into textures for a few ms.
  void lookAhead();
  // Marks the largest of the pictures to decode ahead to wait as their values until their
  // scene comes, as far as the present scene's textures and those made ahead would otherwise
  // pass kAheadTextures.
  void waitAsValues(std::vector<Decoded>& jobs);
  void makeAhead();
  // Stops the decoding ahead and frees its textures; the rest is let go once it has ended.
  void giveUpAhead();
  // The decoding ahead, ended, when some of the `missing` pictures are among it (the scene
  // expected has come: those begun are waited for); otherwise null, and it goes on until the
  // next expectation replaces it.
  std::shared_ptr<Ahead> endAhead(const std::vector<Decoded>& missing);
  // Takes from `a` each of the jobs that it made or decoded at the size needed (those are
  // removed from `jobs`), and frees the rest of it.
  void takeAhead(Ahead& a, std::vector<Decoded>& jobs);
  void dropAhead(Ahead& a);
  // Ends every decoding ahead, waiting for each.
  void endAllAhead();
  void release(Tex& t);
  // The bytes of the textures that `t` holds now: width × height × 4 of each tile made.
  static std::size_t bytesOf(const Tex& t);
  // Mesa's OpenGL drivers keep every texture the last frame drew, destroyed or not, until a
  // later draw uses another one: a transparent pixel drawn and flushed after a scene's
  // textures are released lets them go before the next scene's are made, rather than
  // holding both scenes' at once. Nothing on the software renderer.
  void letGo();
  // Names the file's failure the first time only.
  void fail(const std::string& file, const std::string& message);
  // Draws the quad as two triangles; on the software renderer, whose triangles overflow
  // beyond a size, cut into pieces of bounded size, only those over the canvas.
  void triangles(const DrawQuad& q);

  SDL_Renderer* sdl_;
  // SDL's software renderer (see triangles()).
  bool software_ = false;
  Assets& assets_;
  int canvasW_, canvasH_;
  int outW_ = 0, outH_ = 0;
  double scale_ = 1, offX_ = 0, offY_ = 0;
  int driverLimit_ = 0, limit_ = 0;
  // Pictures by the variant file chosen, and each object file's entry at this density.
  std::map<std::string, Tex> images_;
  std::unordered_map<std::string, Tex*> byFile_;
  std::map<TextKey, Tex> texts_;
  std::vector<std::pair<const Group*, std::string>> lastLayers_;
  bool sweepDue_ = true;
  std::vector<DrawQuad>* record_ = nullptr;
  std::map<std::string, double>* enlarged_ = nullptr;
  // Notes in enlarged_ that `file` is drawn at `k` device pixels a pixel of it.
  void enlarged(const std::string& file, double k);
  // Tall pictures held in strips, and the draws so far (see reach()).
  bool strips_ = true;
  std::uint64_t draws_ = 0;
  SDL_Texture* blank_ = nullptr;  // the transparent pixel of letGo()
  // The driver takes pictures in RGBA byte order as they are decoded (not the software
  // renderer, which blits them fastest in its own order).
  bool rgbaTaken_ = false;
  std::shared_ptr<Ahead> ahead_;
  std::vector<std::shared_ptr<Ahead>> leaving_;
  // The expectation and the density that the decoding ahead was begun for.
  std::uint64_t aheadAsked_ = 0;
  double aheadScale_ = 0;
  std::size_t taken_ = 0;
  std::vector<std::string> errors_;
  std::set<std::string> failed_;
};

}  // namespace engine
