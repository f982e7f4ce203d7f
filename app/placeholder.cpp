/*
 * Builds a rectangle the size of the canvas and a text, both placed at the canvas's centre.
 */
#include "app/placeholder.h"

#include "engine/runtime.h"

namespace app {

void Placeholder::create() {
  // Dividing by 2.0 keeps the half: 1423 gives 711.5.
  const double cx = rt.canvasW() / 2.0, cy = rt.canvasH() / 2.0;
  auto bg = make<engine::Rect>(rt.canvasW(), rt.canvasH());
  bg->name = "background";
  bg->x = cx;
  bg->y = cy;
  bg->tint = {0.1, 0.12, 0.12};
  add(bg);
  auto label = make<engine::Text>("GhoulFriAOE.ttf", 80, name());
  label->name = "title";
  label->x = cx;
  label->y = cy;
  label->tint = {0.5, 0.6, 0.61};
  add(label);
}

}  // namespace app
