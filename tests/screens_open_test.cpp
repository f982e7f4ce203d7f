// SPDX-License-Identifier: Zlib
// The screens that open the game: the splash card, the main menu's opening and bob, its
// buttons, and the about Overlay above the running menu.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/flow_game.h"
#include "tests/harness.h"

namespace {

using engine::Prop;
using flowtest::heard;

// A screen in device pixels, named for the test names ("1080x1920").
struct Screen {
  int w, h;
};
std::ostream& operator<<(std::ostream& os, const Screen& s) {
  return os << s.w << "x" << s.h;
}
std::string screenName(const ::testing::TestParamInfo<Screen>& p) {
  return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
}
const Screen kScreens[] = {{800, 1200}, {1080, 1920}};

struct Session : harness::Game {
  explicit Session(Screen s = {800, 1200}) : Game(s.w, s.h) {}
  // Steps whole frames until the clock has reached ms (counted from the start at 0).
  void until(double ms) {
    while (rt().now() < ms - 1e-6) frame();
  }
};

class SplashScreen : public ::testing::TestWithParam<Screen> {};

TEST_P(SplashScreen, TheCardIsLaidOutAroundTheCanvasCentre) {
  Session g(GetParam());
  g.start("splashscreen");
  const double cx = g.W() / 2, cy = g.H() / 2;
  struct Placed {
    const char* name;
    double x, y, width, height;
    engine::Color tint;
  };
  const Placed table[] = {
      {"background", cx, cy, 2000, 3000, {1, 1, 1}},
      {"logo", cx, cy - 350, 500, 500, {1, 1, 1}},
      {"ScreenCurtain", cx + 30, cy, 3000, 3000, {1, 1, 1}},
  };
  for (const Placed& p : table) {
    SCOPED_TRACE(p.name);
    engine::DisplayObject& o = g.obj(p.name);
    EXPECT_DOUBLE_EQ(o.x, p.x);
    EXPECT_DOUBLE_EQ(o.y, p.y);
    EXPECT_DOUBLE_EQ(o.width, p.width);
    EXPECT_DOUBLE_EQ(o.height, p.height);
    EXPECT_EQ(o.tint, p.tint);
  }
  EXPECT_EQ(static_cast<engine::Image&>(g.obj("logo")).file, "vorlith.png");

  struct Line {
    const char* name;
    const char* font;
    double size, y;
  };
  const Line lines[] = {{"monogram", "BELLB.TTF", 500, cy + 555},
                        {"first name", "pricedown bl.ttf", 100, cy - 48},
                        {"second name", "pricedown bl.ttf", 100, cy + 475}};
  for (const Line& l : lines) {
    SCOPED_TRACE(l.name);
    auto& t = static_cast<engine::Text&>(g.obj(l.name));
    EXPECT_EQ(t.font, l.font);
    EXPECT_DOUBLE_EQ(t.size, l.size);
    EXPECT_DOUBLE_EQ(t.x, cx);
    EXPECT_DOUBLE_EQ(t.y, l.y);
    EXPECT_EQ(t.tint, (engine::Color{0, 0, 0}));
    EXPECT_FALSE(t.text().empty());
  }
  // The monogram is the second name's initial, one capital letter.
  const std::string letter = static_cast<engine::Text&>(g.obj("monogram")).text();
  const std::string second = static_cast<engine::Text&>(g.obj("second name")).text();
  EXPECT_EQ(letter, second.substr(0, 1));
  EXPECT_TRUE(std::isupper(static_cast<unsigned char>(letter[0])));
}

TEST(SplashScreenLetter, TheMonogramStandsOnItsBaselineSoTheSecondNameCrossesItsFoot) {
  Session g;
  g.start("splashscreen");
  TTF_Font* f = g.rt().assets().font("BELLB.TTF", 500);
  ASSERT_NE(f, nullptr);
  const double baseline = static_cast<double>(TTF_FontAscent(f)) / TTF_FontHeight(f);
  EXPECT_NEAR(g.obj("monogram").anchorY, baseline, 1e-9);
}

// The second name is written across the black letter's stem in black: a white edge round
// its letters must pick them out of the stem, or a letter on the stem is lost.
TEST_P(SplashScreen, TheSecondNameReadsInFullWhereItCrossesTheLetter) {
  Session g(GetParam());
  g.start("splashscreen");
  g.until(3000);
  engine::Headless& host = g.host();
  host.renderer().draw(g.rt().layers());
  const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> shot(host.renderer().capture(),
                                                                  SDL_FreeSurface);
  ASSERT_TRUE(shot);
  const double ppu = host.renderer().pixelsPerUnit(), cx = g.W() / 2, cy = g.H() / 2;
  const auto light = [&](double ux, double uy) {
    const int px = static_cast<int>(ux * ppu), py = static_cast<int>(uy * ppu);
    const Uint32 c = static_cast<const Uint32*>(shot->pixels)[py * (shot->pitch / 4) + px];
    Uint8 r, gr, b;
    SDL_GetRGB(c, shot->format, &r, &gr, &b);
    return r + gr + b > 3 * 160;
  };
  // The stem, measured just above the name.
  const double aboveName = cy + 425;
  double left = cx, right = cx;
  while (left > 0 && !light(left - 1, aboveName)) --left;
  while (right < g.W() && !light(right + 1, aboveName)) ++right;
  ASSERT_GT(right - left, 20) << "no stem above the name";
  // Across the stem, on the name's line, the edge shows the letters' shapes in white.
  int lit = 0, points = 0;
  for (double y = cy + 450; y <= cy + 500; y += 1)
    for (double x = left + 2; x <= right - 2; x += 1) {
      ++points;
      lit += light(x, y);
    }
  EXPECT_GT(lit, points / 10) << lit << " light of " << points << " on the stem";
}

TEST(SplashScreenTimeline, FadesInFromWhiteTakesNoTouchAndLeavesAtFiveSeconds) {
  Session g;
  g.start("splashscreen");
  engine::DisplayObject* curtain = &g.obj("ScreenCurtain");
  EXPECT_EQ(curtain->alpha, 1);
  EXPECT_EQ(engine::Touches::handlerCount(g.rt().layers()), 0u);
  g.until(800);  // lifting from 10 ms on, over 1500 ms
  EXPECT_NEAR(curtain->alpha, 1 - (800 - 10) / 1500.0, 0.03);
  g.tap(400, 600);
  g.until(1600);
  EXPECT_DOUBLE_EQ(curtain->alpha, 0);
  g.down(200, 900);
  g.until(4950);
  EXPECT_EQ(g.scene(), "splashscreen");
  g.until(5050);
  g.up(200, 900);
  g.frame();
  EXPECT_EQ(g.scene(), "mainMenue");
  EXPECT_FALSE(g.rt().scenes().loaded("splashscreen"));
  // Silent all along: the first sound is the menu's music.
  ASSERT_FALSE(g.rt().audio().journal().empty());
  EXPECT_EQ(g.rt().audio().journal().front().file, "start bg.wav");
}

INSTANTIATE_TEST_SUITE_P(Screens, SplashScreen, ::testing::ValuesIn(kScreens), screenName);

// One thing the menu shows at a time after it has been shown. `value` is a height above
// or below the canvas's bottom edge (H + value) where `fromBottom`, else a plain value.
struct Sample {
  double atMs;
  const char* object;
  Prop prop;
  double value;
  bool fromBottom = true;
};

class MenuOpening : public ::testing::TestWithParam<Screen> {};

TEST_P(MenuOpening, SlidesUpReelsInTheHeadAndBobsTheSceneryOnItsTimetable) {
  Session g(GetParam());
  g.start("mainMenue");
  const double H = g.H();
  // Sampled where no tween is under way on that property.
  const Sample timeline[] = {
      // Everything but the sky starts far below the canvas.
      {700, "ground", Prop::Y, -270 + 3000},
      {700, "trees", Prop::Y, -1080 + 3000},
      {700, "Pellwig", Prop::Y, -850 + 3000},
      {700, "line", Prop::Y, 2250},
      {700, "line", Prop::Height, 1000, false},
      {700, "hanging head", Prop::Y, 630 - 250},
      {700, "title", Prop::Y, -300 + 3000},
      {700, "Play button", Prop::Y, -100 + 3000},
      {700, "version", Prop::Alpha, 0, false},
      // 800 ms: the scenery slides up over 2000 ms.
      {2900, "ground", Prop::Y, -275},
      {2900, "trees", Prop::Y, -1085},
      {2900, "Pellwig", Prop::Y, -855},
      {2900, "line", Prop::Y, -720},
      {2900, "line", Prop::Height, 1000, false},
      {2900, "About button", Prop::Y, -100 + 3000},
      // 10 ms: the curtain lifts over 3000 ms; 1300 ms: the title comes up.
      {3100, "ScreenCurtain", Prop::Alpha, 0, false},
      {3400, "title", Prop::Y, -300},
      // 3000 ms, first bob: ground and Pellwig go down, the trees the other way.
      {3900, "ground", Prop::Y, -240},
      {3900, "trees", Prop::Y, -1080 + 20},
      {3900, "Pellwig", Prop::Y, -840},
      {3900, "line", Prop::Y, -710},
      // 4000 ms: the buttons and the version come up, the line is reeled in to 50 and
      // the head rises to hang at its end.
      {6100, "Play button", Prop::Y, -100},
      {6100, "About button", Prop::Y, -100},
      {6100, "version", Prop::Alpha, 0.7, false},
      {6100, "line", Prop::Height, 50, false},
      {6100, "hanging head", Prop::Y, -560},
      // 6000 ms, second bob: every part swings back.
      {6900, "ground", Prop::Y, -270},
      {6900, "trees", Prop::Y, -1080 - 7},
      {6900, "Pellwig", Prop::Y, -857},
      {6900, "line", Prop::Y, -720},
      {6900, "hanging head", Prop::Y, -560},
      // The head bobs from the first tick after it has come to hang: 9000 ms, 12000 ms.
      {9900, "ground", Prop::Y, -240},
      {9900, "hanging head", Prop::Y, -540},
      {12900, "ground", Prop::Y, -270},
      {12900, "hanging head", Prop::Y, -560},
      {15900, "hanging head", Prop::Y, -540},
  };
  for (const Sample& s : timeline) {
    g.until(s.atMs);
    SCOPED_TRACE(std::string(s.object) + " at " + std::to_string(static_cast<int>(s.atMs)));
    EXPECT_DOUBLE_EQ(g.obj(s.object).get(s.prop), s.fromBottom ? H + s.value : s.value);
  }
  // The line hangs from its top, and the head's x never changes.
  EXPECT_DOUBLE_EQ(g.obj("line").anchorY, 0);
  EXPECT_DOUBLE_EQ(g.obj("hanging head").x, 225);
  EXPECT_DOUBLE_EQ(g.obj("hanging head").rotation, -30);
  EXPECT_DOUBLE_EQ(g.obj("Play button").x, g.W() / 2 - 180);
  EXPECT_DOUBLE_EQ(g.obj("About button").x, g.W() / 2 + 180);
  EXPECT_DOUBLE_EQ(g.obj("version").x, g.W() - 60);
  EXPECT_DOUBLE_EQ(g.obj("version").y, H - 30);
  EXPECT_EQ(static_cast<engine::Text&>(g.obj("version")).text(), "0.1.0");
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuOpening, ::testing::ValuesIn(kScreens), screenName);

TEST(MenuMusic, LoopsFromTheMomentTheMenuIsShownAndOnlyPlayPausesIt) {
  Session g;
  g.start("mainMenue");
  const auto plays = harness::sounds(g.rt(), "play", "start bg.wav");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].t, 0);
  EXPECT_EQ(plays[0].loops, -1);
  g.until(7000);
  EXPECT_EQ(heard(g.rt()), std::vector<std::string>{"start bg.wav"});
  g.tap(g.W() / 2 - 180, g.H() - 100);
  EXPECT_EQ(g.scene(), "intro");
  EXPECT_EQ(harness::sounds(g.rt(), "pause", "start bg.wav").size(), 1u);
  EXPECT_EQ(harness::sounds(g.rt(), "release", "start bg.wav").size(), 1u);
}

TEST(MenuButtons, PlayTakesATouchAsSoonAsItHasRisenIntoView) {
  Session g;
  g.start("mainMenue");
  engine::DisplayObject& play = g.obj("Play button");
  const double x = play.x, half = play.height / 2;
  // Its top edge comes over the bottom edge of the canvas on its way up.
  while (play.y - half >= g.H() - 2) {
    g.tap(x, g.H() - 1);  // on the last row of the canvas, where it is not yet
    ASSERT_EQ(g.scene(), "mainMenue");
  }
  EXPECT_GT(play.y, g.H() - 100 + 20);  // still far from rest
  g.tap(x, g.H() - 1);
  EXPECT_EQ(g.scene(), "intro");
}

TEST(MenuButtons, APressTintsTheButtonAndACancelGivesEverythingBack) {
  Session g;
  g.start("mainMenue");
  g.until(6100);
  const double y = g.H() - 100, playX = g.W() / 2 - 180, aboutX = g.W() / 2 + 180;
  engine::DisplayObject& play = g.obj("Play button");
  g.down(playX, y);
  g.frame();
  EXPECT_EQ(play.tint, (engine::Color{0.5, 0.5, 0.5}));
  g.cancel(playX, y);
  g.frame();
  EXPECT_EQ(play.tint, (engine::Color{1, 1, 1}));
  EXPECT_EQ(g.rt().touch().focus(), nullptr);
  EXPECT_EQ(g.scene(), "mainMenue");
  EXPECT_TRUE(harness::sounds(g.rt(), "pause", "start bg.wav").empty());
  // About holds the focus too: lifted over Play, it opens its Overlay.
  engine::DisplayObject& about = g.obj("About button");
  g.down(aboutX, y);
  g.frame();
  EXPECT_EQ(about.tint, (engine::Color{0.5, 0.5, 0.5}));
  g.move(playX, y);
  g.frame();
  g.up(playX, y);
  g.frame();
  EXPECT_EQ(g.overlay(), "about");
  EXPECT_EQ(g.scene(), "mainMenue");
  EXPECT_EQ(about.tint, (engine::Color{1, 1, 1}));
  EXPECT_EQ(g.rt().touch().focus(), nullptr);
}

TEST(AboutOverlay, ShowsItsVeilAndTextAboveAMenuThatGoesOnBeneath) {
  Session g({1080, 1920});
  g.start("mainMenue");
  g.until(6100);
  g.tap(g.W() / 2 + 180, g.H() - 100);
  ASSERT_EQ(g.overlay(), "about");
  const double cx = g.W() / 2, cy = g.H() / 2;

  // Bottom first: the shade, the frame, the about text, the version.
  const engine::Group* layer = g.rt().scenes().layers().back();
  ASSERT_EQ(layer->name, "about");
  std::vector<std::string> order;
  for (const engine::ObjectPtr& o : layer->children()) order.push_back(o->name);
  EXPECT_EQ(order, (std::vector<std::string>{"OverlayShade", "frame", "about text", "version"}));
  const engine::DisplayObject& shade = *layer->children()[0];
  EXPECT_EQ(shade.tint, (engine::Color{0, 0, 0}));
  EXPECT_DOUBLE_EQ(shade.alpha, 0.9);
  EXPECT_GE(shade.width, 2000);
  EXPECT_GE(shade.height, 3000);
  const auto& frame = static_cast<const engine::Image&>(*layer->children()[1]);
  const auto& text = static_cast<const engine::Image&>(*layer->children()[2]);
  EXPECT_EQ(frame.file, "aboutBackground.png");
  EXPECT_NEAR(frame.width, 774.545, 0.001);
  EXPECT_NEAR(frame.height, 1090.909, 0.001);
  EXPECT_EQ(text.file, "aboutText.png");
  EXPECT_NEAR(text.width, 730.909, 0.001);
  EXPECT_NEAR(text.height, 894.545, 0.001);
  for (const engine::DisplayObject* o : {&frame, &text}) {
    EXPECT_DOUBLE_EQ(o->x, cx);
    EXPECT_DOUBLE_EQ(o->y, cy);
  }
  const auto& version = static_cast<const engine::Text&>(*layer->children()[3]);
  EXPECT_EQ(version.text(), "version 0.1.0");
  EXPECT_EQ(version.font, "GhoulFriAOE.ttf");
  EXPECT_DOUBLE_EQ(version.size, 25);
  EXPECT_DOUBLE_EQ(version.y, cy - 350);
  EXPECT_EQ(version.tint, (engine::Color{1, 1, 1}));

  // Beneath the veil the menu's music plays on and its head goes on bobbing.
  g.until(9900);
  EXPECT_EQ(g.overlay(), "about");
  EXPECT_DOUBLE_EQ(g.obj("hanging head").y, g.H() - 540);
  EXPECT_EQ(heard(g.rt()), std::vector<std::string>{"start bg.wav"});
  EXPECT_TRUE(harness::sounds(g.rt(), "pause", "").empty());

  // A touch on the about text reaches the shade, which closes the Overlay.
  g.tap(cx, cy);
  EXPECT_EQ(g.overlay(), "");
  g.until(12900);
  EXPECT_EQ(g.rt().scenes().layers().size(), 1u);
  EXPECT_DOUBLE_EQ(g.obj("hanging head").y, g.H() - 560);
  EXPECT_EQ(heard(g.rt()), std::vector<std::string>{"start bg.wav"});
}

}  // namespace
