// SPDX-License-Identifier: Zlib
#include "engine/display.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
}  // namespace

// The product applies o first and this transform second, so a parent stands on the left of its
// child; the operands cannot be swapped.
Affine Affine::operator*(const Affine& o) const {
  Affine r;
  r.a = a * o.a + c * o.b;
  r.b = b * o.a + d * o.b;
  r.c = a * o.c + c * o.d;
  r.d = b * o.c + d * o.d;
  r.tx = a * o.tx + c * o.ty + tx;
  r.ty = b * o.tx + d * o.ty + ty;
  return r;
}

void Affine::apply(double px, double py, double* ox, double* oy) const {
  *ox = a * px + c * py + tx;
  *oy = b * px + d * py + ty;
}

// out must not be this same transform: out->a is written while a is still needed for out->d, and
// out->tx while tx is needed for out->ty.
bool Affine::invert(Affine* out) const {
  double det = a * d - b * c;
  if (std::fabs(det) < 1e-12) return false;
  out->a = d / det;
  out->b = -b / det;
  out->c = -c / det;
  out->d = a / det;
  // The offset is undone through the inverse terms just written, so they must come first: with a
  // scale of 2 and tx 10, out->a is 0.5 and out->tx is -5, which takes x = 10 back to 0.
  out->tx = -(out->a * tx + out->c * ty);
  out->ty = -(out->b * tx + out->d * ty);
  return true;
}

double DisplayObject::get(Prop p) const {
  switch (p) {
    case Prop::X:
      return x;
    case Prop::Y:
      return y;
    case Prop::Width:
      return width;
    case Prop::Height:
      return height;
    case Prop::Rotation:
      return rotation;
    case Prop::Alpha:
      return alpha;
    case Prop::XScale:
      return xScale;
    case Prop::YScale:
      return yScale;
  }
  return 0;
}

// Values are stored without a range check, and a text's width or height set here lasts only until
// it is measured again.
void DisplayObject::set(Prop p, double v) {
  switch (p) {
    case Prop::X:
      x = v;
      break;
    case Prop::Y:
      y = v;
      break;
    case Prop::Width:
      width = v;
      break;
    case Prop::Height:
      height = v;
      break;
    case Prop::Rotation:
      rotation = v;
      break;
    case Prop::Alpha:
      alpha = v;
      break;
    case Prop::XScale:
      xScale = v;
      break;
    case Prop::YScale:
      yScale = v;
      break;
  }
}

void DisplayObject::removeSelf() {
  // Marked before detaching, because the group may hold the last reference and the object may be
  // gone when detach() returns.
  removed_ = true;
  if (parent_) parent_->detach(this);
}

void DisplayObject::toFront() {
  if (parent_) parent_->raise(this);
}

Affine DisplayObject::worldTransform() const {
  // Most objects are not turned: the same numbers without the sine and cosine.
  const double rad = rotation * kDegToRad;
  const double cs = rotation == 0 ? 1.0 : std::cos(rad), sn = rotation == 0 ? 0.0 : std::sin(rad);
  Affine local;
  // Scale acts before rotation, so a mirrored or stretched object is turned as a whole.
  local.a = cs * xScale;
  local.b = sn * xScale;
  local.c = -sn * yScale;
  local.d = cs * yScale;
  local.tx = x;
  local.ty = y;
  // Nothing is cached: each call climbs to the topmost group, so a moved group shows at once in
  // its descendants.
  if (parent_) return parent_->worldTransform() * local;
  return local;
}

double DisplayObject::worldAlpha() const {
  double a = alpha;
  for (const Group* g = parent_; g; g = g->parent_) a *= g->alpha;
  return a;
}

void DisplayObject::localRect(double* left, double* top, double* w, double* h) const {
  *left = -anchorX * width;
  *top = -anchorY * height;
  *w = width;
  *h = height;
}

void DisplayObject::worldCentre(double* cx, double* cy) const {
  double l, t, w, h;
  localRect(&l, &t, &w, &h);
  worldTransform().apply(l + w / 2, t + h / 2, cx, cy);
}

// The point is brought into the object's own space, so touchMargin grows with the scale: a margin
// of 10 at scale 2 reaches 20 canvas units. The edges count as inside, and an object scaled to
// zero contains nothing.
bool DisplayObject::contains(double px, double py) const {
  Affine inv;
  if (!worldTransform().invert(&inv)) return false;
  double lx, ly;
  inv.apply(px, py, &lx, &ly);
  double l, t, w, h;
  localRect(&l, &t, &w, &h);
  const double m = touchMargin;
  return lx >= l - m && lx <= l + w + m && ly >= t - m && ly <= t + h + m;
}

Image::Image(std::string f, double w, double h) : DisplayObject(Kind::Image), file(std::move(f)) {
  width = w;
  height = h;
}

Rect::Rect(double w, double h) : DisplayObject(Kind::Rect) {
  width = w;
  height = h;
}

Text::Text(std::string f, double s, const std::string& t)
    : DisplayObject(Kind::Text), font(std::move(f)), size(s) {
  // No measure is set yet, so this first size is the estimate: four one-byte letters at size 20
  // give 40 by 24.
  setText(t);
}

void Text::setText(const std::string& t) {
  text_ = t;
  if (measure_) {
    measure_(font, size, text_, &width, &height);
  } else {
    width = 0.5 * size * static_cast<double>(text_.size());
    height = 1.2 * size;
  }
}

void Text::measureWith(TextMeasure m) {
  measure_ = std::move(m);
  // Measures the present text again, so width and height follow the new measure at once.
  setText(text_);
}

Sprite::Sprite(std::string file, SheetData data, std::vector<Sequence> sequences)
    : DisplayObject(Kind::Sprite),
      sheetFile(std::move(file)),
      sheet(std::move(data)),
      sequences_(std::move(sequences)) {
  assert(!sequences_.empty() && "a sprite needs at least one sequence");
  for (const Sequence& s : sequences_) {
    for (int f : s.frames) {
      (void)f;
      assert(f >= 1 && f <= static_cast<int>(sheet.frames.size()) && "sequence names no frame");
    }
  }
  // The size comes from the sheet's first frame, whichever frame the first sequence starts with,
  // so the sheet must hold at least one.
  const SheetFrame& first = sheet.frames.front();
  width = first.sourceWidth;
  height = first.sourceHeight;
}

// Naming the current sequence restarts it too; of two sequences with one name, the earlier is
// taken.
void Sprite::setSequence(const std::string& n) {
  for (size_t i = 0; i < sequences_.size(); ++i) {
    if (sequences_[i].name == n) {
      seq_ = i;
      frame_ = 0;
      passes_ = 0;
      elapsed_ = 0;
      playing_ = false;
      return;
    }
  }
  assert(false && "unknown sprite sequence");
}

void Sprite::play() {
  playing_ = true;
}
void Sprite::pause() {
  playing_ = false;
}

void Sprite::advance(double dtMs) {
  if (!playing_) return;
  const Sequence& s = sequences_[seq_];
  int n = static_cast<int>(s.frames.size());
  if (n <= 1 || s.time <= 0) return;
  elapsed_ += dtMs;
  // s.time is the length of one whole pass, so a long step may finish several: with 4 frames in
  // 400 ms, a step of 950 leaves 150 after two passes, which is index 1.
  while (elapsed_ >= s.time) {
    elapsed_ -= s.time;
    ++passes_;
    // A loopCount of 0 or less repeats without end; otherwise the last pass stops on its final
    // frame.
    if (s.loopCount > 0 && passes_ >= s.loopCount) {
      frame_ = n - 1;
      playing_ = false;
      elapsed_ = 0;
      return;
    }
  }
  // The min keeps a quotient rounded up to n from indexing past the last frame.
  frame_ = std::min(n - 1, static_cast<int>(elapsed_ / (s.time / n)));
}

Group::Group() : DisplayObject(Kind::Group) {}

Group::~Group() {
  // parent_ is a plain pointer, so a child held elsewhere would otherwise point at a destroyed
  // group.
  for (auto& c : children_) c->parent_ = nullptr;
}

void Group::insert(const ObjectPtr& obj) {
  assert(obj && obj.get() != this && "a group cannot hold itself");
  // Inserting into the same group again also passes here, which moves the object to the top
  // instead of listing it twice.
  if (obj->parent_) obj->parent_->detach(obj.get());
  obj->parent_ = this;
  obj->removed_ = false;
  children_.push_back(obj);
}

void Group::clear() {
  std::vector<ObjectPtr> old;
  // The list is emptied before any child is touched; the references in old are dropped only at the
  // end.
  old.swap(children_);
  for (auto& c : old) {
    c->parent_ = nullptr;
    c->removed_ = true;
    if (c->kind == Kind::Group) static_cast<Group&>(*c).clear();
  }
}

// fn must not add to or remove from a group being walked, since that would invalidate the loop's
// iterators.
void Group::forEach(const std::function<void(DisplayObject&)>& fn) const {
  for (const auto& c : children_) {
    fn(*c);
    if (c->kind == Kind::Group) static_cast<const Group&>(*c).forEach(fn);
  }
}

// Leaves removed_ alone, so that insert() can use it for a plain move between groups.
void Group::detach(DisplayObject* obj) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [obj](const ObjectPtr& p) { return p.get() == obj; });
  if (it == children_.end()) return;
  ObjectPtr keep = *it;  // the caller may hold the last reference
  children_.erase(it);
  keep->parent_ = nullptr;
}

void Group::raise(DisplayObject* obj) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [obj](const ObjectPtr& p) { return p.get() == obj; });
  if (it == children_.end() || it + 1 == children_.end()) return;
  // Holds the object across the erase, which might otherwise drop its last reference.
  ObjectPtr keep = *it;
  children_.erase(it);
  children_.push_back(std::move(keep));
}

}  // namespace engine
