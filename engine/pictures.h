// SPDX-License-Identifier: Zlib
// The picture store: the one owner of a picture from its file to its texture. It chooses the
// file variant a scene draws, decodes and reduces it (engine/picture.h is its pixel library),
// cuts it into tiles or the strips of a tall picture, keeps only the part a scene shows, makes
// lines of text, decodes the next scene's pictures ahead on threads of its own, and releases
// what no scene names any more. Textures are made and freed by the backend attached to it,
// which is all it knows of drawing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/picture.h"

namespace engine {

class Assets;
class Group;
class Text;
struct Affine;

// A texture as a backend made it for the store: a handle that only the backend that made it
// looks into.
struct Texture;

// How large the objects of a scene draw a picture file (as the game names it), at most:
// the device pixels an image covers along its width and its height, or, for a sprite
// sheet, the device pixels its sprites are drawn at for each pixel of its plain file. A
// picture drawn at no size (or not finitely) keeps `keep`; a sprite drawn at no size keeps
// `anyDensity` too, and its sheet is then chosen by the screen's density alone.
// `part` is the share of the picture (left, top, right, bottom, from 0 to 1) that any object
// shows on the canvas: none (right below left) until one does.
struct PictureNeed {
  double w = 0, h = 0;
  bool keep = false;
  double density = 0;
  bool anyDensity = false;
  double part[4] = {1, 1, 0, 0};
  // Widens part to take in p.
  void show(const double p[4]);
};

// What the objects of `layers` (all of them, visible or not) need of each picture file
// they name, at `scale` device pixels a canvas unit (1 gives canvas units), on a canvas of
// canvasW x canvasH units.
std::map<std::string, PictureNeed> pictureNeeds(const std::vector<const Group*>& layers,
                                                double scale, int canvasW, int canvasH);

// The share of the local rectangle l, t, w, h under m that lies on a canvas of canvasW x
// canvasH units, as left, top, right and bottom from 0 to 1 of its width and height: all of
// it when it is turned or has no size, nothing (right below left) when it is wholly off.
void shownPart(const Affine& m, double l, double t, double w, double h, int canvasW, int canvasH,
               double part[4]);

// What the store asks of a drawing backend: textures made, filled and freed, and what the
// driver takes. A texture made is blended by its alpha unless a quad says otherwise.
class TextureMaker {
 public:
  virtual ~TextureMaker() = default;
  // The longest texture side the driver takes; 0 when it gives none.
  virtual int maxTextureSide() const = 0;
  // True on a renderer drawing in software (no driver to free textures to, see letGo()).
  virtual bool software() const = 0;
  // True when the driver takes pixels in RGBA byte order as they are decoded.
  virtual bool takesRgba() const = 0;
  // An empty w x h texture of 32-bit pixels in ARGB order (RGBA with `rgba`); null on failure.
  virtual Texture* makeTexture(int w, int h, bool rgba) = 0;
  // Puts w x h pixels (rows `pitch` bytes apart, in the texture's order) at x, y of it.
  virtual bool fillTexture(Texture* t, int x, int y, int w, int h, const void* pixels,
                           int pitch) = 0;
  // A texture of the surface's pixels as they are (a line of text); null on failure.
  virtual Texture* textureOf(const SDL_Surface* s) = 0;
  virtual void freeTexture(Texture* t) = 0;
  // Lets the driver give back the memory of textures freed since it last drew (a driver may
  // keep those the last frame drew until another is drawn).
  virtual void letGo() = 0;
  // Why the last call failed.
  virtual std::string lastError() const = 0;
};

// A part of a picture in a texture of its own: the rectangle of the picture it shows
// (picture pixels) and where that lies in its texture, which also holds a one-pixel border of
// the neighbouring tiles so that a smoothing driver samples across the seam.
struct Tile {
  Texture* tex = nullptr;
  int x = 0, y = 0, w = 0, h = 0;
  int texX = 0, texY = 0, texW = 0, texH = 0;
  // Of a tall picture's strip: the last draw that wanted it held.
  std::uint64_t wanted = 0;
};

// A picture or a line of text as the store holds it.
struct Held {
  std::vector<Tile> tiles;
  int w = 0, h = 0;
  bool opaque = false;
  bool loaded = false;   // tried: a failed file is not tried again
  bool reduced = false;  // held at the density the objects naming it need, not as made
  // Only the part of the picture that the canvas showed is held: its tiles cover the pixels
  // from heldX0, heldY0 to heldX1, heldY1 of the whole w x h.
  bool part = false;
  int heldX0 = 0, heldY0 = 0, heldX1 = 0, heldY1 = 0;
  // A tall picture held in strips: its decoded 8-bit values and the ARGB colour of each. Its
  // tiles are the strips, whose textures are made only while they lie near the canvas and are
  // null otherwise.
  SDL_Surface* values = nullptr;
  std::vector<std::uint32_t> colours;
  // A line of text with an outline: the outline's pixels round the letters on each side.
  int pad = 0;
};

class Pictures {
 public:
  // The pictures of `assets`' folder, for a canvas of canvasW x canvasH units.
  Pictures(Assets& assets, int canvasW, int canvasH);
  ~Pictures();
  Pictures(const Pictures&) = delete;
  Pictures& operator=(const Pictures&) = delete;

  // The backend that makes the textures from now on, or none (null): every texture the one
  // before made is freed through it first, and any decoding ahead ended. Without a backend,
  // pictures are decoded and named as ever but no texture is made.
  void attach(TextureMaker* maker);
  // The output's density in device pixels a canvas unit: texts are made at it and picture
  // variants chosen by it, so a new density lets the present texts go and chooses again at
  // the next prepare().
  void setDensity(double pixelsPerUnit);

  // Whether a picture drawn far taller than the canvas, and not still, is held in strips (the
  // default): its decoded 8-bit values kept, and each strip's texture made only while it lies
  // on the canvas or near it and destroyed once it has left; the strips meet where the whole
  // picture's pixels would. Off: held whole as every other picture. Takes effect for pictures
  // loaded from now on.
  void holdTallInStrips(bool on) { strips_ = on; }
  // The largest texture side used: the driver's limit, or `pixels` when that is smaller and
  // above 0 (0 lifts the override). A picture larger than this is cut into tiles that meet
  // without a seam. Takes effect for pictures loaded from now on.
  void limitTextureSize(int pixels);
  int maxTextureSize() const;

  // The pictures that the scene expected next names, with what it needs of each in canvas
  // units, as the game's flow expects it while the present screen plays: the next prepare()
  // begins decoding those it would not keep from the present ones, on threads of its own.
  // Each call replaces the last; an empty one expects nothing.
  void expect(std::map<std::string, PictureNeed> pictures);

  // Registers what the layers shown name. When they differ from the last ones (another scene,
  // an Overlay coming or going), every picture and text they name is loaded at once, visible
  // or not, so that nothing is decoded in the middle of a scene, and every texture that none
  // of them names is released. A picture far denser than the largest of the objects naming it
  // is drawn is reduced as it is loaded, by averaging, to that size with a quarter to spare (a
  // sheet never is), and made again from its file if a later scene draws it larger; a picture
  // first named by an object made later is loaded whole when it is drawn. At a call with the
  // same layers as the last (from a scene's second frame on), when another scene is expected
  // than at the last such call (or the asset folder has gained files), begins decoding its
  // pictures ahead; a scene registered later takes each picture decoded ahead
  // that it needs at that size (waiting for those begun when it is the scene expected) and
  // every other one is freed then. What is decoded ahead is made into textures a few ms at
  // every such call, a band of rows at a time (all but the largest pictures, which wait decoded
  // for their scene, so as not to be held twice on top of the present scene's textures); a
  // decoding whose expectation a new one replaces is let go as soon as it ends.
  void prepare(const std::vector<const Group*>& layers);

  // What the list of a frame draws, as it is built. The picture held for the file as objects
  // name it, loaded whole the first time it is asked for when no prepare() named it.
  Held* image(const std::string& file);
  // The picture's texture holding all of the share `part` of it (left, top, right, bottom
  // from 0 to 1): `held` itself unless it holds only a part that does not cover `part`, when
  // it is made again whole (the textures it had are freed once the frame is drawn).
  const Held* covering(const std::string& file, const Held* held, const double part[4]);
  // For a picture held in strips, drawn into the local rectangle l, t, w, h under m: makes
  // the textures of the strips on the canvas, and of one more near it, and marks every strip
  // within reach of the canvas as wanted by this frame.
  void reach(Held& held, const std::string& file, const Affine& m, double l, double t, double w,
             double h);
  // The line of text made at the output's density (empty, with the failure named, when its
  // font fails).
  Held* text(const Text& t);
  // The frame's list has been drawn: the textures of strips this frame did not want are
  // destroyed, and those let go during it are freed.
  void drawn();

  // Messages of files that failed to load or decode, one for each file, logged once: the
  // picture draws nothing, a text in a font that fails draws nothing, and drawing goes on.
  const std::vector<std::string>& errors() const { return errors_; }
  // The memory of the textures held now: width × height × 4 bytes of each, summed.
  std::size_t textureBytes() const;
  // The number of textures held now (each tile of a tiled picture counts, and each strip of a
  // tall one made).
  std::size_t textureCount() const;
  // The pictures decoded ahead and held now, those given up included until they are let go.
  std::size_t picturesAhead() const;
  // The bytes of the pixels decoded or made ahead and held now (the drawing thread's: call it
  // where no decoding ahead runs, or for a figure that may lag a picture behind).
  std::size_t bytesAhead() const;
  // Whether any decoding ahead is still running or has pictures still to be made into
  // textures.
  bool decodingAhead() const;
  // The pictures that scenes prepared so far took from the decoding ahead.
  std::size_t takenAhead() const { return taken_; }

 private:
  // A line of text as made into a texture: font, size and outline in device pixels, and the
  // outline's grey (0 to 255), which the text's tint colours with the letters.
  struct TextKey {
    std::string font;
    int pt;
    std::string text;
    int outline = 0, shade = 0;
    bool operator<(const TextKey& o) const;
  };
  TextKey keyOf(const Text& txt) const;
  Held* loadImage(const std::string& chosen);
  // Makes the textures of a decoded picture (taking its surface), or notes why it failed; a
  // picture decoded compact becomes strips, none of them made yet.
  void install(Held& t, Decoded& decoded);
  // True when a picture of this need is held in strips (see holdTallInStrips()).
  bool tall(const PictureNeed& n) const;
  // Cuts the 8-bit picture into strips (textures none yet), taking its surface.
  void installStrips(Held& t, Decoded& decoded);
  // Makes a strip's texture from the picture's values; false (named once) when it cannot.
  bool makeStrip(const Held& held, Tile& tile, const std::string& file);
  // Loads every picture the layers name and releases every texture they no longer name.
  void sweep(const std::vector<const Group*>& layers);
  // The file chosen for each picture of `files` (device pixels) and what is needed of it;
  // each picture's file is added to *fileIs when given.
  std::map<std::string, PictureNeed> choose(
      const std::map<std::string, PictureNeed>& files,
      std::vector<std::pair<std::string, std::string>>* fileIs);
  // True when the picture held as `t` serves a need of `n` as it is.
  static bool keeps(const Held& t, const PictureNeed& n);
  // A decoding for each chosen file that no texture held serves.
  std::vector<Decoded> missing(const std::map<std::string, PictureNeed>& chosen) const;
  static void dropDecoded(std::vector<Decoded>& decoded);
  // A decoded picture made into its textures a band of rows at a time: beginFill() makes
  // them empty, fillRows() puts in up to `rows` more rows (true once all are in or it
  // failed), endFill() hands them to `t` and frees the pixels (or notes the failure), and
  // dropFill() frees them all.
  struct Filling;
  void beginFill(Filling& f);
  bool fillRows(Filling& f, int rows);
  void endFill(Held& t, Filling& f);
  void dropFill(Filling& f);
  struct Ahead;
  // Begins decoding ahead when a new scene is expected (see prepare()), and makes what has
  // been decoded into textures for a few ms.
  void lookAhead();
  // Marks the largest of the pictures to decode ahead to wait as their values until their
  // scene comes, as far as the present scene's textures and those made ahead would otherwise
  // pass a budget.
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
  // Frees the textures and values that `t` holds.
  void release(Held& t);
  // As release(), but the textures are freed only once the frame being built has been drawn
  // (its list may name them).
  void retire(Held& t);
  // Frees every texture held, the retired ones among them.
  void releaseAll();
  // The bytes of the textures that `t` holds now: width × height × 4 of each tile made.
  static std::size_t bytesOf(const Held& t);
  // Names the file's failure the first time only.
  void fail(const std::string& file, const std::string& message);

  Assets& assets_;
  TextureMaker* maker_ = nullptr;
  int canvasW_, canvasH_;
  double scale_ = 1;
  int limit_ = 0;
  // Pictures by the variant file chosen, and each object file's entry at this density.
  std::map<std::string, Held> images_;
  std::unordered_map<std::string, Held*> byFile_;
  std::map<TextKey, Held> texts_;
  // Textures let go while a frame's list may still name them.
  std::vector<Texture*> retired_;
  std::vector<std::pair<const Group*, std::string>> lastLayers_;
  bool sweepDue_ = true;
  // Tall pictures held in strips, and the frames drawn so far (see reach()).
  bool strips_ = true;
  std::uint64_t frames_ = 1;
  std::shared_ptr<Ahead> ahead_;
  std::vector<std::shared_ptr<Ahead>> leaving_;
  // The pictures expected next, the calls of expect() so far, and the expectation, the asset
  // folder's arrivals and the density that the decoding ahead was begun for.
  std::map<std::string, PictureNeed> expected_;
  std::uint64_t expectations_ = 0;
  std::uint64_t aheadAsked_ = 0, aheadArrivals_ = 0;
  double aheadScale_ = 0;
  std::size_t taken_ = 0;
  std::vector<std::string> errors_;
  std::set<std::string> failed_;
};

}  // namespace engine
