// SPDX-License-Identifier: Zlib
// "chart": the heads that can be caught and the points a landing of each brings, with a
// pulsing "Tap to Continue". A tap leads on to the first level's page, but only from
// 1.5 s on, so that a quick second tap after skipping the intro does not skip this too.
// Nothing else moves it on.
#include "kit/heads.h"
#include "kit/names.h"
#include "screens/page.h"
#include "screens/register.h"

namespace screens {

namespace {

using engine::Prop;

// Head 1 stands alone at the top, the others in two columns of two rows below it; each
// value stands 180 to the right of its head.
constexpr Along kHead1X = fromCentre(-60), kLeftX = fromShare(0.25, -50),
                kRightX = fromShare(0.75, -80);
constexpr Along kTopY = at(200), kMiddleY = at(200 + 350 - 20), kBottomY = at(200 + 350 - 20 + 350);
constexpr Along beside(Along head) {
  return {.share = head.share, .plus = head.plus + 180};
}

constexpr engine::Color kValueFill{1, 0.9, 0.91};

// A head of the catalogue as caught, at (x, y).
constexpr ScreenObject head(const char* name, const kit::HeadKind& kind, Along x, Along y) {
  return {.name = name,
          .shape = Shape::Image,
          .file = kind.caught.file,
          .width = kind.caught.width,
          .height = kind.caught.height,
          .x = x,
          .y = y};
}

// A head's value: the points its landing brings (kit::kPoints).
constexpr ScreenObject value(const char* name, const char* points, Along headX, Along y) {
  return {.name = name,
          .shape = Shape::Text,
          .text = points,
          .size = 150,
          .x = beside(headX),
          .y = y,
          .tint = kValueFill};
}

const ScreenObject kObjects[] = {
    // Takes the taps, wherever they land.
    backdrop({0.8, 0.55, 0.55}),
    head("head 1", kit::kHead1, kHead1X, kTopY),
    head("head 2", kit::kHead2, kLeftX, kMiddleY),
    head("head 3", kit::kHead3, kRightX, kMiddleY),
    head("dodo head", kit::kDodoHead, kRightX, kBottomY),
    // The laughing head, drawn at a plain head's size here.
    {.name = "laughing head",
     .shape = Shape::Image,
     .file = kit::kJajaHead.caught.file,
     .width = kit::kHead1.caught.width,
     .height = kit::kHead1.caught.height,
     .x = kLeftX,
     .y = kBottomY},
    value("value of head 1", kit::kPoints<kit::kHead1>.text, kHead1X, kTopY),
    value("value of head 2", kit::kPoints<kit::kHead2>.text, kLeftX, kMiddleY),
    value("value of head 3", kit::kPoints<kit::kHead3>.text, kRightX, kMiddleY),
    value("value of the dodo head", kit::kPoints<kit::kDodoHead>.text, kRightX, kBottomY),
    value("value of the laughing head", kit::kPoints<kit::kJajaHead>.text, kLeftX, kBottomY),
    {.name = "continue hint",
     .shape = Shape::Text,
     .text = "Tap to Continue",
     .size = 100,
     .x = fromCentre(0),
     .y = fromEnd(-80),
     .tint = kValueFill,
     .alpha = 0,
     // A dark edge reads the light letters off the pink.
     .outline = 6},
    kCurtain,
};

const Cue kCues[] = {
    kCurtainLifts,
    // Both fades are asked for in one instant: the one farther from the hint's present
    // alpha wins, so the hint fades in and out in turn, a 2 s pulse.
    {.atMs = 1000,
     .forever = true,
     .moves = {{.object = "continue hint", .prop = Prop::Alpha, .to = at(1), .ms = 1000}}},
    {.atMs = 1000,
     .forever = true,
     .moves = {{.object = "continue hint", .prop = Prop::Alpha, .to = at(0), .ms = 1000}}},
};

constexpr double kTapFromMs = 1500;

class Chart : public Screen {
 public:
  using Screen::Screen;

  void load() override { state.replay = true; }

  void create() override {
    build(kObjects);
    startCues(kCues);
    maker.after(kTapFromMs, [this] {
      object(kit::kTapAnywhere)->onTouch = [this](const engine::TouchEvent& e) {
        if (e.phase == engine::Phase::Ended) {
          maker.releaseFocus();
          report(kit::Outcome::Done);
        }
        return true;
      };
    });
  }
};

}  // namespace

void addChart(engine::Scenes& scenes, kit::Context context) {
  addScreen<Chart>(scenes, kit::kChart, context);
}

}  // namespace screens
