// SPDX-License-Identifier: Zlib
#include "screens/layout.h"

#include <algorithm>
#include <cassert>
#include <memory>

namespace screens {

// Works in three passes: make one object per row, narrow the texts, then hand all to the maker in
// table order. Rows and objects share an index, which fit relies on, and table_ is set first
// because fit, and later run, look rows up in it.
void Screen::build(std::span<const ScreenObject> table) {
  table_ = table;
  std::vector<engine::ObjectPtr> made;
  for (const ScreenObject& r : table) {
    const double x = xAt(r.x), y = yAt(r.y);
    engine::ObjectPtr o;
    switch (r.shape) {
      case Shape::Image:
        o = maker.image(r.name, r.file, r.width, r.height, x, y, r.tint);
        static_cast<engine::Image&>(*o).still = r.still;
        break;
      case Shape::Rect:
        o = maker.rect(r.name, r.width, r.height, x, y, r.tint);
        break;
      case Shape::Text:
        o = maker.text(r.name, r.text, r.size, x, y, r.tint, r.font);
        static_cast<engine::Text&>(*o).outline = r.outline;
        static_cast<engine::Text&>(*o).outlineShade = r.outlineShade;
        break;
    }
    o->anchorX = r.anchorX;
    o->anchorY = r.anchorY;
    o->rotation = r.rotation;
    o->alpha = r.alpha;
    if (r.feet) keepFeetInView(r, *o);
    made.push_back(o);
  }
  // Waits until every row has its object, since a picture that limits a line may stand later in
  // the table.
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].shape == Shape::Text) fit(i, made);
  for (const engine::ObjectPtr& o : made) maker.add(o);
}

void Screen::fit(size_t i, const std::vector<engine::ObjectPtr>& made) const {
  const ScreenObject& r = table_[i];
  const engine::DisplayObject& line = *made[i];
  double left = kTextMargin, right = rt.canvasW() - kTextMargin;
  const auto sameHeight = [&](const ScreenObject& o) {
    return yAt(o.y) == yAt(r.y) && o.restY.has_value() == r.restY.has_value() &&
           (!r.restY || yAt(*o.restY) == yAt(*r.restY));
  };
  // A picture that spans the line's own x limits neither side.
  for (size_t j = 0; j < table_.size(); ++j) {
    const ScreenObject& o = table_[j];
    if (o.shape != Shape::Image || !sameHeight(o)) continue;
    const double from = made[j]->x - o.anchorX * o.width, to = from + o.width;
    if (to <= line.x) left = std::max(left, to + kTextGap);
    if (from >= line.x) right = std::min(right, from - kTextGap);
  }
  const double w = line.width;
  double scale = 1;
  if (r.anchorX > 0 && w > 0) scale = std::min(scale, (line.x - left) / (r.anchorX * w));
  if (r.anchorX < 1 && w > 0) scale = std::min(scale, (right - line.x) / ((1 - r.anchorX) * w));
  // Room can come out negative; the floor of 0 keeps the text from being mirrored.
  if (scale < 1) made[i]->xScale = std::max(scale, 0.0);
}

double feetScale(const ScreenObject& r, double canvasH) {
  if (!r.feet) return 1;
  const double top = r.y.on(canvasH) - r.anchorY * r.height;
  const double reach = r.anchorY * r.height + *r.feet;
  const double room = canvasH - kFeetMargin - top;
  // With no room at all, as for a figure made below the canvas, no positive scale would help, so
  // the size stays.
  if (room >= reach || room <= 0 || reach <= 0) return 1;
  return room / reach;
}

// Takes y 600, height 400, centre anchor and feet 180 on a canvas 602 high: top 400, room 190,
// reach 380, scale 0.5. The anchor moves to 500 and the feet end at 590, 12 above the foot.
void Screen::keepFeetInView(const ScreenObject& r, engine::DisplayObject& o) const {
  const double scale = feetScale(r, rt.canvasH());
  if (scale == 1) return;
  const double top = o.y - r.anchorY * r.height;
  o.xScale *= scale;
  o.yScale *= scale;
  o.y = top + scale * r.anchorY * r.height;
}

const engine::ObjectPtr& Screen::object(std::string_view name) const {
  for (const engine::ObjectPtr& o : viewPtr()->children())
    if (o->name == name) return o;
  // Without assertions a missing name yields an empty pointer, which run skips.
  assert(!"no object of that name on this screen");
  static const engine::ObjectPtr none;
  return none;
}

const ScreenObject& Screen::row(std::string_view name) const {
  for (const ScreenObject& r : table_)
    if (name == r.name) return r;
  assert(!"no row of that name in this screen's table");
  return table_.front();
}

// Alpha and height also take the canvas height, so their targets need a share of 0, as at() gives.
double Screen::valueFor(engine::Prop prop, Along a) const {
  return prop == engine::Prop::X ? xAt(a) : yAt(a);
}

void Screen::run(const Move& m) {
  const engine::ObjectPtr& o = object(m.object);
  if (!o) return;
  if (m.onlyFrom && o->get(m.prop) != valueFor(m.prop, *m.onlyFrom)) return;
  Along to = m.to;
  if (m.toRest) {
    const ScreenObject& r = row(m.object);
    assert(r.restY && m.prop == engine::Prop::Y && "only a row with a resting place rests");
    to = r.restY.value_or(r.y);
  }
  maker.tween(o, {{m.prop, valueFor(m.prop, to)}}, m.ms);
}

void Screen::startCues(std::span<const Cue> cues) {
  // The timer refers to the cue itself, not a copy, hence the static list in the credits.
  for (const Cue& c : cues)
    maker.timer(c.atMs, c.forever ? engine::kForever : 1, [this, &c] {
      for (const Move& m : c.moves) run(m);
    });
}

}  // namespace screens
