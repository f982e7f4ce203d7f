#include "screens/standin.h"

namespace screens {

std::shared_ptr<engine::Rect> StandIn::addBackdrop(engine::Color fill, engine::Color titleFill) {
  auto bg = make<engine::Rect>(2000, 3000);
  bg->name = "background";
  bg->x = cx();
  bg->y = cy();
  bg->tint = fill;
  add(bg);
  auto title = make<engine::Text>(kit::kFont, 90, name());
  title->name = "title";
  title->x = cx();
  // y grows downwards, so this stands 300 above the centre.
  title->y = cy() - 300;
  title->tint = titleFill;
  add(title);
  return bg;
}

}  // namespace screens
