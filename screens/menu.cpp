// SPDX-License-Identifier: Zlib
// "mainMenue": Pellwig on the ground under a pink sky with a head hanging on his line,
// the title, the version and the Play and About buttons. Everything but the sky starts
// far below the canvas and slides up once the menu has been shown; then the scenery bobs
// every 3 s. The menu is built afresh at every visit, so its opening always plays.
#include "kit/names.h"
#include "screens/layout.h"
#include "screens/register.h"

namespace screens {

namespace {

using engine::Prop;

// What starts below the canvas is made this far under its resting place (the line and
// the head excepted, which hang from their own starts).
constexpr double kBelow = 3000;

const ScreenObject kObjects[] = {
    {.name = "sky",
     .shape = Shape::Image,
     .file = "start pink sky.png",
     .width = 1000,
     .height = 2000,
     .x = fromCentre(0),
     .y = fromCentre(0)},
    {.name = "trees",
     .shape = Shape::Image,
     .file = "trees.png",
     .width = 1121.6,
     .height = 1212.8,
     .x = fromCentre(0),
     .y = fromEnd(-1080 + kBelow),
     .restY = fromEnd(-1080 - 5)},
    {.name = "ground",
     .shape = Shape::Image,
     .file = "start ground.png",
     .width = 1024,
     .height = 554,
     .x = fromCentre(0),
     .y = fromEnd(-270 + kBelow),
     .restY = fromEnd(-275)},
    {.name = "Pellwig",
     .shape = Shape::Image,
     .file = "start pellwig.png",
     .width = 429,
     .height = 721,
     .x = fromCentre(30),
     .y = fromEnd(-850 + kBelow),
     .restY = fromEnd(-855)},
    // Hangs from its top; reeled in to 50 high once it has come up.
    {.name = "line",
     .shape = Shape::Rect,
     .width = 6,
     .height = 1000,
     .x = at(225),
     .y = fromEnd(2250),
     .restY = fromEnd(-720),
     .anchorY = 0,
     .tint = kit::kBlack},
    {.name = "hanging head",
     .shape = Shape::Image,
     .file = "head1.png",
     .width = 222,
     .height = 245,
     .x = at(225),
     .y = fromEnd(630 - 250),
     .restY = fromEnd(-560),
     .rotation = -30},
    {.name = "title",
     .shape = Shape::Image,
     .file = "title.png",
     .width = 751.8,
     .height = 198.8,
     .x = fromCentre(0),
     .y = fromEnd(-300 + kBelow),
     .restY = fromEnd(-300)},
    {.name = kit::kPlayButton,
     .shape = Shape::Image,
     .file = "play.png",
     .width = 321.1,
     .height = 113.4,
     .x = fromCentre(-180),
     .y = fromEnd(-100 + kBelow),
     .restY = fromEnd(-100)},
    {.name = "About button",
     .shape = Shape::Image,
     .file = "about.png",
     .width = 321.1,
     .height = 113.4,
     .x = fromCentre(180),
     .y = fromEnd(-100 + kBelow),
     .restY = fromEnd(-100)},
    {.name = "ScreenCurtain",
     .shape = Shape::Rect,
     .width = 3000,
     .height = 3000,
     .x = fromCentre(0),
     .y = fromCentre(0)},
    {.name = "version",
     .shape = Shape::Text,
     // The version the build gives, from its one place.
     .text = PELLWIG_VERSION,
     .size = 25,
     .x = fromEnd(-60),
     .y = fromEnd(-100 + 70),
     .alpha = 0},
};

// The heights between which the head bobs once it hangs at the end of the line.
constexpr Along kHeadHangs = fromEnd(-560), kHeadLow = fromEnd(-540);

// Counted from the moment the menu has been shown.
const Cue kCues[] = {
    {.atMs = 10,
     .moves = {{.object = "ScreenCurtain", .prop = Prop::Alpha, .to = at(0), .ms = 3000}}},
    {.atMs = 800,
     .moves = {{.object = "ground", .toRest = true, .ms = 2000},
               {.object = "trees", .toRest = true, .ms = 2000},
               {.object = "Pellwig", .toRest = true, .ms = 2000},
               {.object = "line", .toRest = true, .ms = 2000}}},
    {.atMs = 1300, .moves = {{.object = "title", .toRest = true, .ms = 2000}}},
    {.atMs = 4000,
     .moves = {{.object = kit::kPlayButton, .toRest = true, .ms = 1800},
               {.object = "About button", .toRest = true, .ms = 2000}}},
    {.atMs = 4000,
     .moves = {{.object = "version", .prop = Prop::Alpha, .to = at(0.7), .ms = 2000}}},
    // The line is reeled in (its top stays put) and the head rises to hang at its end.
    {.atMs = 4000,
     .moves = {{.object = "line", .prop = Prop::Height, .to = at(50), .ms = 2000},
               {.object = "hanging head", .toRest = true, .ms = 2000}}},
    // The two poses are asked for in one instant: each object keeps the one farther from
    // where it is, so the scenery swings between them, ground and trees against each
    // other. The head moves from whichever height it hangs at to the other.
    {.atMs = 3000,
     .forever = true,
     .moves = {{.object = "ground", .to = fromEnd(-240), .ms = 800},
               {.object = "trees", .to = fromEnd(-1080 - 7), .ms = 800},
               {.object = "Pellwig", .to = fromEnd(-840), .ms = 800},
               {.object = "line", .to = fromEnd(-710), .ms = 800},
               {.object = "hanging head", .to = kHeadLow, .ms = 800, .onlyFrom = kHeadHangs}}},
    {.atMs = 3000,
     .forever = true,
     .moves = {{.object = "ground", .to = fromEnd(-270), .ms = 800},
               {.object = "trees", .to = fromEnd(-1080 + 20), .ms = 800},
               {.object = "Pellwig", .to = fromEnd(-857), .ms = 800},
               {.object = "line", .to = fromEnd(-720), .ms = 800},
               {.object = "hanging head", .to = kHeadHangs, .ms = 800, .onlyFrom = kHeadLow}}},
};

constexpr const char* kMusic = "start bg.wav";

class Menu : public Screen {
 public:
  using Screen::Screen;

  // Nothing moves yet.
  void create() override { build(kObjects); }

  // The music, the buttons and the opening, all from this moment. The buttons are still
  // far below the canvas: they can be touched once they have risen into view.
  void didShow() override {
    maker.loadTrack(music_, kMusic, true);
    maker.playTrack(music_, -1);
    engine::DisplayObject* play = object(kit::kPlayButton).get();
    makeButton(object(kit::kPlayButton), [this, play] {
      play->tint = kit::kUntinted;
      maker.pauseTrack(music_);
      report(kit::Outcome::Play);
    });
    engine::DisplayObject* about = object("About button").get();
    makeButton(object("About button"), [this, about] {
      about->tint = kit::kUntinted;
      report(kit::Outcome::About);
    });
    startCues(kCues);
  }

 private:
  Track music_;
};

}  // namespace

void addMenu(engine::Scenes& scenes, kit::Context context) {
  addScreen<Menu>(scenes, kit::kMainMenu, context);
}

}  // namespace screens
