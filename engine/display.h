// SPDX-License-Identifier: Zlib
// Display objects: images, filled rectangles, texts, sprites and groups, with the
// properties every Pellwig screen sets (position, anchor, size, scale, rotation, tint,
// alpha) and their place in a drawing order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/sheet.h"
#include "engine/types.h"

namespace engine {

enum class Kind { Image, Rect, Text, Sprite, Group };

// The phases of the one touch the game follows at a time.
enum class Phase { Began, Moved, Ended, Cancelled };

// A touch phase at canvas coordinates.
struct TouchEvent {
  Phase phase;
  double x, y;
};

class DisplayObject;
class Group;
using ObjectPtr = std::shared_ptr<DisplayObject>;

// Called for a touch phase that reaches the object; returns true when the touch is
// handled, which stops it there, false to let it pass to the next object below.
using TouchHandler = std::function<bool(const TouchEvent&)>;

// A 2D affine transform (x' = a x + c y + tx, y' = b x + d y + ty).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Affine operator*(const Affine& o) const;
  void apply(double x, double y, double* ox, double* oy) const;
  // Returns false when the transform cannot be inverted (a zero scale).
  bool invert(Affine* out) const;
};

// Base of every display object. Positions are canvas units of the parent's space; the
// anchor (0..1 of width and height) is the point placed at (x, y) and the centre of
// rotation and scaling. Rotation is in degrees clockwise; a negative scale mirrors.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  explicit DisplayObject(Kind k) : kind(k) {}
  virtual ~DisplayObject() = default;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  const Kind kind;
  std::string name;
  double x = 0, y = 0;
  double width = 0, height = 0;
  double xScale = 1, yScale = 1;
  double rotation = 0;
  double alpha = 1;
  double anchorX = 0.5, anchorY = 0.5;
  Color tint;
  // An invisible touch area still takes touches at alpha 0.
  bool touchArea = false;
  // How far past its rectangle, in its own units on every side, the object still takes
  // touches: a small button's area for a finger. Its picture and centre stay as they are.
  double touchMargin = 0;
  TouchHandler onTouch;
  // Who made the object; clearing that scope removes it wherever it is drawn.
  ScopeId owner = kNoScope;

  // Reads or writes one tweenable property.
  double get(Prop p) const;
  void set(Prop p, double v);

  // The group the object is drawn in, or null while it is not in one.
  Group* parent() const { return parent_; }
  // True once the object has been taken out of the drawing order by removeSelf() or by
  // the end of its group; tweens, bodies and touch focus on it end then.
  bool removed() const { return removed_; }
  // Takes the object out of its group; safe from inside any callback.
  void removeSelf();
  // Moves the object to the top of its group's drawing order.
  void toFront();

  // Transform from the object's own space (origin at its anchor point) to the canvas.
  Affine worldTransform() const;
  // Product of the object's and its groups' alphas.
  double worldAlpha() const;
  // The object's rectangle in its own space: left, top, width, height (before scale).
  void localRect(double* left, double* top, double* w, double* h) const;
  // The centre of the object's rectangle on the canvas.
  void worldCentre(double* cx, double* cy) const;
  // True when the canvas point lies inside the object's rectangle, widened by its
  // touchMargin.
  bool contains(double cx, double cy) const;

 private:
  friend class Group;
  Group* parent_ = nullptr;
  bool removed_ = false;
};

// A picture file drawn at width × height canvas units.
class Image : public DisplayObject {
 public:
  Image(std::string file, double w, double h);
  const std::string file;
  // Set for a picture that stays where its scene is prepared (neither moved, scaled nor
  // turned): only the part of it that the canvas shows then is held. Moved anyway, it is
  // made again whole on the frame it shows more.
  bool still = false;
};

// A filled rectangle of width × height; its tint is its fill.
class Rect : public DisplayObject {
 public:
  Rect(double w, double h);
};

// Measures a text in a font at a size: writes its width and height in canvas units.
using TextMeasure = std::function<void(const std::string& font, double size,
                                       const std::string& text, double* w, double* h)>;

// A single line of text in a TrueType font; its tint is its fill. Its width and height
// follow the text.
class Text : public DisplayObject {
 public:
  Text(std::string font, double size, const std::string& text);
  const std::string font;
  const double size;
  // The width in canvas units of an outline round the letters, in a darker shade of the
  // text's colour: its tint times outlineShade (0 to 1). The letters keep their place and
  // size, the outline lies round them; 0 draws none.
  double outline = 0;
  double outlineShade = 0.25;
  const std::string& text() const { return text_; }
  // Replaces the text and measures it again.
  void setText(const std::string& t);
  // Measures this text with m from now on (a scene's texts use their runtime's fonts);
  // without one its size is a rough estimate from the number of characters.
  void measureWith(TextMeasure m);

 private:
  std::string text_;
  TextMeasure measure_;
};

// A figure drawn from a sprite sheet, placed and scaled by its untrimmed source frame.
class Sprite : public DisplayObject {
 public:
  // The sequences must name frames of the sheet; the first sequence is set at frame 1.
  Sprite(std::string sheetFile, SheetData sheet, std::vector<Sequence> sequences);
  const std::string sheetFile;
  const SheetData sheet;

  // Sets the named sequence at its first frame, not playing. Asserts the name exists.
  void setSequence(const std::string& name);
  // Starts or goes on animating the current sequence.
  void play();
  // Stops the animation at the frame shown.
  void pause();
  const std::string& sequence() const { return sequences_[seq_].name; }
  // Index in the current sequence, from 1.
  int frame() const { return frame_ + 1; }
  // Number of the sheet frame shown, from 1.
  int sheetFrame() const { return sequences_[seq_].frames[frame_]; }
  bool playing() const { return playing_; }
  // Advances the animation by dt ms of the runtime's clock.
  void advance(double dtMs);

 private:
  std::vector<Sequence> sequences_;
  size_t seq_ = 0;
  int frame_ = 0;
  int passes_ = 0;
  double elapsed_ = 0;
  bool playing_ = false;
};

// A group draws its children in order, bottom first, in its own coordinate space.
class Group : public DisplayObject {
 public:
  Group();
  ~Group() override;
  // Adds obj at the top of the drawing order (taking it out of any other group).
  void insert(const ObjectPtr& obj);
  // Removes every child (each is marked removed).
  void clear();
  const std::vector<ObjectPtr>& children() const { return children_; }
  // Calls fn for this group's descendants, bottom to top, depth first.
  void forEach(const std::function<void(DisplayObject&)>& fn) const;

 private:
  friend class DisplayObject;
  void detach(DisplayObject* obj);
  void raise(DisplayObject* obj);
  std::vector<ObjectPtr> children_;
};

}  // namespace engine
