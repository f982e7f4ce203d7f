// SPDX-License-Identifier: Zlib
// "about": the Overlay that About opens above the menu, a dark veil with the about text.
// Any touch that begins while it is up closes it; the menu's music and bob go on beneath.
#include "kit/names.h"
#include "screens/layout.h"
#include "screens/register.h"

namespace screens {

namespace {

// Above the OverlayShade, which the kit makes. None of them takes a touch, so a touch
// on them reaches the shade.
const ScreenObject kObjects[] = {
    {.name = "frame",
     .shape = Shape::Image,
     .file = "aboutBackground.png",
     .width = 774.5454545454545,
     .height = 1090.9090909090908,
     .x = fromCentre(0),
     .y = fromCentre(0)},
    {.name = "about text",
     .shape = Shape::Image,
     .file = "aboutText.png",
     .width = 730.9090909090909,
     .height = 894.5454545454545,
     .x = fromCentre(0),
     .y = fromCentre(0)},
    {.name = "version",
     .shape = Shape::Text,
     .text = "version " PELLWIG_VERSION,
     .size = 25,
     .x = fromCentre(0),
     .y = fromCentre(-350)},
};

constexpr double kShadeAlpha = 0.9;

class About : public Screen {
 public:
  using Screen::Screen;

  void create() override {
    addShade(kit::kBlack, kShadeAlpha, [this] { report(kit::Outcome::Done); });
    build(kObjects);
  }
};

}  // namespace

void addAbout(engine::Scenes& scenes, kit::Context context) {
  addScreen<About>(scenes, kit::kAbout, context);
}

}  // namespace screens
