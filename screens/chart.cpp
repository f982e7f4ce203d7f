// SPDX-License-Identifier: Zlib
// "chart": the heads that can be caught and the points a landing of each brings, with a
// pulsing "Tap to Continue". A tap leads on to the first level's page, but only from
// 1.5 s on, so that a quick second tap after skipping the intro does not skip this too.
// Nothing else moves it on.
#include "kit/names.h"
#include "screens/layout.h"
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

// A head's value: 50 points times its kind's multiplier.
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
    {.name = "background",
     .shape = Shape::Rect,
     .width = 2000,
     .height = 3000,
     .x = fromCentre(0),
     .y = fromCentre(0),
     .tint = {0.8, 0.55, 0.55}},
    {.name = "head 1",
     .shape = Shape::Image,
     .file = "head1.png",
     .width = 178,
     .height = 196,
     .x = kHead1X,
     .y = kTopY},
    {.name = "head 2",
     .shape = Shape::Image,
     .file = "head2.png",
     .width = 192.8,
     .height = 226,
     .x = kLeftX,
     .y = kMiddleY},
    {.name = "head 3",
     .shape = Shape::Image,
     .file = "head3.png",
     .width = 178,
     .height = 240.8,
     .x = kRightX,
     .y = kMiddleY},
    {.name = "dodo head",
     .shape = Shape::Image,
     .file = "dodo blorf.png",
     .width = 180,
     .height = 224.4,
     .x = kRightX,
     .y = kBottomY},
    {.name = "laughing head",
     .shape = Shape::Image,
     .file = "jaja.png",
     .width = 178,
     .height = 196,
     .x = kLeftX,
     .y = kBottomY},
    value("value of head 1", "50", kHead1X, kTopY),
    value("value of head 2", "55", kLeftX, kMiddleY),
    value("value of head 3", "60", kRightX, kMiddleY),
    value("value of the dodo head", "100", kRightX, kBottomY),
    value("value of the laughing head", "100", kLeftX, kBottomY),
    {.name = "continue hint",
     .shape = Shape::Text,
     .text = "Tap to Continue",
     .size = 100,
     .x = fromCentre(0),
     .y = fromEnd(-80),
     .tint = kValueFill,
     .alpha = 0},
    {.name = "ScreenCurtain",
     .shape = Shape::Rect,
     .width = 3000,
     .height = 3000,
     .x = fromCentre(30),
     .y = fromCentre(0)},
};

const Cue kCues[] = {
    {.atMs = 10,
     .moves = {{.object = "ScreenCurtain", .prop = Prop::Alpha, .to = at(0), .ms = 2000}}},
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
    after(kTapFromMs, [this] {
      object(kit::kTapAnywhere)->onTouch = [this](const engine::TouchEvent& e) {
        if (e.phase == engine::Phase::Ended) {
          rt.touch().releaseFocus();
          report(kit::Outcome::Done);
        }
        return true;
      };
    });
  }
};

}  // namespace

void addChart(engine::Scenes& scenes, kit::Context context) {
  scenes.add(kit::kChart,
             [context](engine::Runtime& rt) { return std::make_unique<Chart>(rt, context); });
}

}  // namespace screens
