// SPDX-License-Identifier: Zlib
// "splashscreen": the makers' white card, shown once at start-up. It fades in from white
// and moves on to the menu after 5 s, whatever the player does: it takes no touch.
#include <algorithm>

#include "engine/page.h"
#include "kit/names.h"
#include "screens/makers.h"
#include "screens/page.h"
#include "screens/register.h"

namespace screens {

namespace {

using engine::Prop;

// The monogram is the second maker's initial.
constexpr const char* kMonogram = "T";
// The monogram's letter stands on (cx, cy + 555) and the second name is written across
// its foot. A capital has no descender, so the letter's bottom is the line's baseline:
// the anchor sits at the font's ascent over its line height (485 of 620 in "BELLB.TTF").
constexpr double kMonogramBaseline = 485.0 / 620.0;

// Where the second name crosses the black letter, black on black, a white edge round its
// letters keeps them apart from the stem: white copies of the name, drawn just beneath it
// and shifted kEdge units in sixteen directions. On the white card the edge cannot be
// seen. A text without a fill is white.
constexpr double kEdge = 6;
constexpr double kCos[16] = {1,  0.9239,  0.7071,  0.3827,  0, -0.3827, -0.7071, -0.9239,
                             -1, -0.9239, -0.7071, -0.3827, 0, 0.3827,  0.7071,  0.9239};
constexpr double kSecondNameY = 475;

constexpr ScreenObject secondNameEdge(int k) {
  return {.name = "second name edge",
          .shape = Shape::Text,
          .text = kSecondName,
          .font = "pricedown bl.ttf",
          .size = 100,
          .x = fromCentre(kEdge * kCos[k]),
          // a quarter turn on: the sine
          .y = fromCentre(kSecondNameY + kEdge * kCos[(k + 12) % 16])};
}

const ScreenObject kObjects[] = {
    backdrop(kit::kUntinted),
    {.name = "logo",
     .shape = Shape::Image,
     .file = "vorlith.png",
     .width = 500,
     .height = 500,
     .x = fromCentre(0),
     .y = fromCentre(-350)},
    {.name = "monogram",
     .shape = Shape::Text,
     .text = kMonogram,
     .font = "BELLB.TTF",
     .size = 500,
     .x = fromCentre(0),
     .y = fromCentre(555),
     .anchorY = kMonogramBaseline,
     .tint = kit::kBlack},
    {.name = "first name",
     .shape = Shape::Text,
     .text = kFirstName,
     .font = "pricedown bl.ttf",
     .size = 100,
     .x = fromCentre(0),
     .y = fromCentre(-48),
     .tint = kit::kBlack},
    secondNameEdge(0),
    secondNameEdge(1),
    secondNameEdge(2),
    secondNameEdge(3),
    secondNameEdge(4),
    secondNameEdge(5),
    secondNameEdge(6),
    secondNameEdge(7),
    secondNameEdge(8),
    secondNameEdge(9),
    secondNameEdge(10),
    secondNameEdge(11),
    secondNameEdge(12),
    secondNameEdge(13),
    secondNameEdge(14),
    secondNameEdge(15),
    {.name = "second name",
     .shape = Shape::Text,
     .text = kSecondName,
     .font = "pricedown bl.ttf",
     .size = 100,
     .x = fromCentre(0),
     .y = fromCentre(kSecondNameY),
     .tint = kit::kBlack},
    kCurtain,
};

// The white curtain lifts: the logo and the black names come up out of the white.
const Cue kCues[] = {
    curtainLifts(1500),
};

constexpr double kLeaveAtMs = 5000;

class Splash : public Screen {
 public:
  using Screen::Screen;

  void create() override {
    build(kObjects);
    // In the browser the page has shown this very card, fading in as it does here, while
    // the game's files came: the splash goes on from where the card has got to, so that
    // the player sees one splash of 5 s. 0 on the desktop.
    const double shown = std::clamp(engine::pageSplashShownMs(), 0.0, kLeaveAtMs);
    if (shown == 0) {
      startCues(kCues);
    } else {
      const Cue& lift = kCues[0];
      const Move& m = lift.moves[0];
      const double done = std::clamp((shown - lift.atMs) / m.ms, 0.0, 1.0);
      object(m.object)->alpha = 1 - done;
      const auto rest = [this, m, done] {
        run({.object = m.object, .prop = m.prop, .to = m.to, .ms = m.ms * (1 - done)});
      };
      if (shown < lift.atMs)
        maker.timer(lift.atMs - shown, 1, rest);
      else if (done < 1)
        rest();
    }
    maker.after(kLeaveAtMs - shown, [this] { report(kit::Outcome::Done); });
  }
};

}  // namespace

void addSplash(engine::Scenes& scenes, kit::Context context) {
  addScreen<Splash>(scenes, kit::kSplash, context);
}

}  // namespace screens
