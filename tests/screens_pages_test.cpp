// SPDX-License-Identifier: Zlib
// The tutorial pages as the player meets them: the title card and the picture of Pellwig
// under a lifting white curtain, the clip, the swap at 7 s that slides the card away and
// the advice into place, and the level at 13 s (the endless level's page: its
// instructions at once and the level at 6 s). No touch changes any of it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/flow_game.h"

namespace {

using flowtest::FlowGame;

constexpr double kEps = 1e-6;

// What the player sees of a drawn object: its file, its text, or "rect".
std::string looksLike(const engine::DisplayObject& o) {
  switch (o.kind) {
    case engine::Kind::Image:
      return static_cast<const engine::Image&>(o).file;
    case engine::Kind::Text:
      return static_cast<const engine::Text&>(o).text();
    default:
      return "rect";
  }
}

// The objects that are not the page's frame (background, title card, curtain): its advice.
bool isAdvice(const engine::DisplayObject& o) {
  for (const char* frame : {"background", "title", "title shadow", "picture", "ScreenCurtain"})
    if (o.name == frame) return false;
  return true;
}

struct Bounds {
  double left, top, right, bottom;
};

Bounds boundsOf(const engine::DisplayObject& o) {
  return {o.x - o.width / 2, o.y - o.height / 2, o.x + o.width / 2, o.y + o.height / 2};
}

// The top of an image as drawn, at its scale.
double topOf(const engine::DisplayObject& o) {
  return o.y - o.anchorY * o.height * o.yScale;
}

// A page on a screen, started at time 0 with probe levels after it.
struct Page : FlowGame {
  Page(const std::string& scene, int screenW, int screenH)
      : FlowGame(std::nullopt, screenW, screenH) {
    start(scene);
  }
  double cx() { return W() / 2; }
  double cy() { return H() / 2; }
  // The page's objects, bottom first.
  std::vector<engine::DisplayObject*> objects() {
    std::vector<engine::DisplayObject*> out;
    for (const auto& o : rt().scenes().current()->view().children()) out.push_back(o.get());
    return out;
  }
  std::vector<engine::DisplayObject*> advice() {
    std::vector<engine::DisplayObject*> out;
    for (engine::DisplayObject* o : objects())
      if (isAdvice(*o)) out.push_back(o);
    return out;
  }
  // Frames until the clock reaches ms.
  void until(double ms) {
    while (rt().now() < ms - kEps) frame();
  }
  bool onCanvas(const engine::DisplayObject& o) {
    const Bounds b = boundsOf(o);
    return b.right > 0 && b.left < W() && b.bottom > 0 && b.top < H();
  }
  // Wholly between the canvas's top and bottom, centred across it (the widest lines of
  // the advice, "random!" at 250, are drawn narrower to fit an 800-wide canvas).
  bool inView(const engine::DisplayObject& o) {
    const Bounds b = boundsOf(o);
    return o.x > 0 && o.x < W() && b.top >= 0 && b.bottom <= H();
  }
};

// One of the pages of levels 1 to 5 on one screen.
struct PageCase {
  const char* scene;
  const char* level;
  // Bottom first, the curtain last: what each object shows.
  std::vector<std::string> order;
  engine::Color background;
  engine::Color titleFill;
  // The picture's place before the swap, and how far it leaves sideways.
  std::function<double(double W, double H)> pictureX, pictureY;
  double pictureShift;
  const char* clip;
  double clipAtMs;
  int screenW = 0, screenH = 0;
};

// How a failure names the case.
std::ostream& operator<<(std::ostream& os, const PageCase& c) {
  return os << c.scene << " on " << c.screenW << "x" << c.screenH;
}

std::string nameOf(const ::testing::TestParamInfo<PageCase>& info) {
  return std::string(info.param.scene) + "_" + std::to_string(info.param.screenW) + "x" +
         std::to_string(info.param.screenH);
}

std::vector<PageCase> pageCases() {
  const std::vector<PageCase> pages = {
      {.scene = "how1",
       .level = "game scene1",
       .order = {"green background.png", "deadly head.png", "AVOID!", "to move left or right",
                 "Click the buttons", "to release the hook", "Click anywhere else", "level 1",
                 "how1 pel.png", "rect"},
       .background = {0.3, 0.2, 0.25},
       .titleFill = {0.7, 0.6, 0.61},
       .pictureX = [](double W, double) { return W - 350; },
       .pictureY = [](double, double H) { return H / 2 + 160; },
       .pictureShift = 900,
       .clip = "Martini.wav",
       .clipAtMs = 3000},
      {.scene = "how2",
       .level = "game scene2",
       .order = {"green background.png", "mega deadly head.png", "AVOID!", "AVOID!", "like son?",
                 "like father,", "how2 pel.png", "level 2", "level 2", "rect"},
       .background = {0.9, 0.8, 0.75},
       .titleFill = {0.9, 0.7, 0.71},
       .pictureX = [](double, double) { return 530; },
       .pictureY = [](double, double H) { return H / 2; },
       .pictureShift = -1200,
       .clip = "monster.mp3",
       .clipAtMs = 3000},
      {.scene = "how3",
       .level = "game scene3",
       .order = {"green background.png", "evil pel head.png", "AVOID!", "by your own past",
                 "Don't get trapped", "how3 pel.png", "level 3", "rect"},
       .background = {0.4, 0.25, 0.35},
       .titleFill = {0.6, 0.5, 0.41},
       .pictureX = [](double W, double) { return W / 2 + 25; },
       .pictureY = [](double, double H) { return H / 2 + 550; },
       .pictureShift = -1200,
       .clip = "part.mp3",
       .clipAtMs = 3000},
      {.scene = "how4",
       .level = "game scene4",
       .order = {"rect", "use it wisely", "you only have 20 chances", "how4 pel.png", "level 4",
                 "head1.png", "50", "head2.png", "55", "head3.png", "60", "dodo blorf.png", "100",
                 "rect"},
       .background = {0.8, 0.55, 0.55},
       .titleFill = {1, 0.9, 0.91},
       .pictureX = [](double, double) { return 390; },
       .pictureY = [](double, double H) { return H / 2 + 170; },
       .pictureShift = -1200,
       .clip = "75.mp3",
       .clipAtMs = 2000},
      {.scene = "how5",
       .level = "game scene5",
       .order = {"green background.png", "dino.png", "random!", "could be me?", "Could be you,",
                 "how5 pel.png", "level 5", "rect"},
       .background = {0.4, 0.35, 0.45},
       .titleFill = {0.9, 0.6, 0.61},
       .pictureX = [](double W, double) { return W / 2 + 25; },
       .pictureY = [](double, double H) { return H / 2 + 300; },
       .pictureShift = -1200,
       .clip = "physical.mp3",
       .clipAtMs = 2000},
  };
  // A tall phone, the narrowest canvas, and a 4:3 tablet whose canvas is wider than 800.
  std::vector<PageCase> out;
  for (auto [w, h] : {std::pair{1080, 1920}, {800, 1200}, {1200, 1600}})
    for (PageCase c : pages) {
      c.screenW = w;
      c.screenH = h;
      out.push_back(c);
    }
  return out;
}

class TutorialPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(TutorialPage, DrawsItsTitleCardBottomFirstUnderTheCurtain) {
  const PageCase& c = GetParam();
  Page g(c.scene, c.screenW, c.screenH);
  std::vector<std::string> seen;
  for (engine::DisplayObject* o : g.objects()) {
    seen.push_back(looksLike(*o));
    EXPECT_FALSE(o->onTouch) << o->name << " takes touches";
    if (o->kind == engine::Kind::Text) {
      EXPECT_EQ(static_cast<engine::Text*>(o)->font, "GhoulFriAOE.ttf");
    }
  }
  EXPECT_EQ(seen, c.order);

  EXPECT_EQ(g.obj("background").tint, c.background);
  EXPECT_DOUBLE_EQ(g.obj("background").x, g.cx());
  EXPECT_DOUBLE_EQ(g.obj("background").y, g.cy());
  engine::DisplayObject& title = g.obj("title");
  EXPECT_EQ(title.tint, c.titleFill);
  EXPECT_EQ(static_cast<engine::Text&>(title).size, 250);
  EXPECT_DOUBLE_EQ(title.x, g.cx() + 10);
  EXPECT_DOUBLE_EQ(title.y, g.cy() - 500);
  EXPECT_TRUE(g.onCanvas(title));
  // The picture's top is where its place puts it (a short canvas draws it smaller below).
  engine::DisplayObject& picture = g.obj("picture");
  EXPECT_DOUBLE_EQ(picture.x, c.pictureX(g.W(), g.H()));
  EXPECT_NEAR(topOf(picture), c.pictureY(g.W(), g.H()) - picture.height / 2, kEps);
  // The advice waits below the canvas.
  for (engine::DisplayObject* o : g.advice()) EXPECT_FALSE(g.onCanvas(*o)) << o->name;

  // The white curtain covers all, and lifts from 10 ms on over 2 s.
  engine::DisplayObject& curtain = g.obj("ScreenCurtain");
  EXPECT_EQ(g.objects().back(), &curtain);
  EXPECT_EQ(curtain.tint, (engine::Color{1, 1, 1}));
  EXPECT_DOUBLE_EQ(curtain.x, g.cx() + 30);
  EXPECT_DOUBLE_EQ(curtain.width, 3000);
  EXPECT_DOUBLE_EQ(curtain.alpha, 1);
  g.until(1010);
  EXPECT_NEAR(curtain.alpha, 0.5, 0.02);
  g.until(2010);
  g.frame();
  EXPECT_DOUBLE_EQ(curtain.alpha, 0);
}

TEST_P(TutorialPage, SwapsTheTitleCardForTheAdviceAtSevenSeconds) {
  const PageCase& c = GetParam();
  Page g(c.scene, c.screenW, c.screenH);
  std::vector<double> startY;
  for (engine::DisplayObject* o : g.advice()) startY.push_back(o->y);
  const double pictureX = g.obj("picture").x;

  g.until(7000 - engine::kFrameMs);  // nothing has moved yet
  EXPECT_DOUBLE_EQ(g.obj("title").y, g.cy() - 500);
  EXPECT_DOUBLE_EQ(g.obj("picture").x, pictureX);
  for (size_t i = 0; i < startY.size(); ++i) EXPECT_DOUBLE_EQ(g.advice()[i]->y, startY[i]);

  // Halfway through the title's and the picture's second, and the advice's first.
  g.until(7500);
  EXPECT_NEAR(g.obj("title").y, g.cy() - 750, 0.01);
  EXPECT_NEAR(g.obj("picture").x, pictureX + c.pictureShift / 2, 0.01);

  // The title card is gone by 8 s, the shadow of page 2 with it.
  g.until(8000);
  EXPECT_DOUBLE_EQ(g.obj("title").y, g.cy() - 1000);
  EXPECT_DOUBLE_EQ(g.obj("title").x, g.cx() + 10);
  EXPECT_FALSE(g.onCanvas(g.obj("title")));
  if (harness::find(g.rt(), "title shadow")) {
    EXPECT_DOUBLE_EQ(g.obj("title shadow").y, g.cy() - 980);
  }
  EXPECT_DOUBLE_EQ(g.obj("picture").x, pictureX + c.pictureShift);
  EXPECT_FALSE(g.onCanvas(g.obj("picture")));
  std::vector<double> restY;
  g.until(9000);
  for (engine::DisplayObject* o : g.advice()) restY.push_back(o->y);
  ASSERT_EQ(restY.size(), startY.size());

  // In place at 9 s, in view, and there until the level starts.
  for (engine::DisplayObject* o : g.advice()) EXPECT_TRUE(g.inView(*o)) << o->name;
  g.until(13000 - engine::kFrameMs);
  for (size_t i = 0; i < restY.size(); ++i) EXPECT_DOUBLE_EQ(g.advice()[i]->y, restY[i]);
  EXPECT_EQ(g.scene(), c.scene);
}

TEST_P(TutorialPage, SlidesTheAdviceUpEvenlyOverTwoSeconds) {
  const PageCase& c = GetParam();
  Page g(c.scene, c.screenW, c.screenH);
  std::vector<double> startX, startY, restY;
  for (engine::DisplayObject* o : g.advice()) {
    startX.push_back(o->x);
    startY.push_back(o->y);
  }
  g.until(9000);
  for (engine::DisplayObject* o : g.advice()) restY.push_back(o->y);
  Page h(c.scene, c.screenW, c.screenH);
  h.until(8000);
  const auto advice = h.advice();
  for (size_t i = 0; i < advice.size(); ++i) {
    EXPECT_NEAR(advice[i]->y, (startY[i] + restY[i]) / 2, 0.01) << advice[i]->name;
    EXPECT_DOUBLE_EQ(advice[i]->x, startX[i]) << advice[i]->name;
  }
}

TEST_P(TutorialPage, TakesNoTouchAndStartsItsLevelAtThirteenSecondsWithItsClipCut) {
  const PageCase& c = GetParam();
  Page g(c.scene, c.screenW, c.screenH);
  // Taps anywhere, and a finger held across the swap, lifted at the title's old place.
  for (double t : {500.0, 2500.0, 6000.0}) {
    g.until(t);
    g.tap(g.cx(), g.cy());
    g.tap(60, 60);
  }
  g.until(6900);
  g.down(g.cx(), g.H() - 100);
  g.frame();
  g.until(9000);
  g.move(g.cx(), g.cy() - 500);
  g.frame();
  g.up(g.cx(), g.cy() - 500);
  g.frame();
  EXPECT_DOUBLE_EQ(g.obj("title").y, g.cy() - 1000);

  g.until(13000 - engine::kFrameMs);
  EXPECT_EQ(g.scene(), c.scene);
  g.frame();
  EXPECT_EQ(g.scene(), c.level);
  EXPECT_FALSE(g.rt().scenes().loaded(c.scene));

  // The clip: loaded with the page, played once at its time, released as the level starts.
  const auto loads = harness::sounds(g.rt(), "load", c.clip);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_DOUBLE_EQ(loads[0].t, 0);
  const auto plays = harness::sounds(g.rt(), "play", c.clip);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_NEAR(plays[0].t, c.clipAtMs, engine::kFrameMs);
  EXPECT_GE(plays[0].t, c.clipAtMs - kEps);
  EXPECT_EQ(plays[0].loops, 0);
  const auto releases = harness::sounds(g.rt(), "release", c.clip);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_NEAR(releases[0].t, 13000, kEps);
  // Nothing else was played before the level's music.
  for (const auto& e : harness::sounds(g.rt(), "play", ""))
    if (e.t < 13000 - kEps) {
      EXPECT_EQ(e.file, c.clip);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, TutorialPage, ::testing::ValuesIn(pageCases()), nameOf);

// Places that follow the canvas in different ways, on a canvas 900 wide (not 800) and 1200
// high: before the swap, and once the swap is done.
TEST(TutorialPages, PlaceTheirObjectsByTheCanvasCentreEdgeOrFixedUnits) {
  struct Want {
    const char* page;
    const char* name;
    double x, y;  // on the 900 × 1200 canvas
    double at;    // ms
  };
  const double cx = 450, cy = 600;
  const Want wants[] = {
      {"how1", "picture", 900 - 350, cy + 160, 0},
      {"how1", "picture", 900 - 350 + 900, cy + 160, 9000},
      {"how1", "head", cx + 10, cy - 250 + 1500, 0},
      {"how1", "head", cx + 10, cy - 250, 9000},
      {"how1", "AVOID!", cx + 10, cy + 100, 9000},
      {"how1", "to release the hook", cx, cy + 480, 9000},
      {"how2", "picture", 530, cy, 0},
      {"how2", "title shadow", cx + 15, cy - 480, 0},
      {"how2", "AVOID! shadow", cx + 15, cy + 120 + 3000, 0},
      {"how2", "AVOID! shadow", cx + 15, cy + 320, 9000},
      {"how2", "head", cx + 10, cy - 200, 9000},
      {"how3", "head", cx - 60, cy - 200, 9000},
      {"how3", "Don't get trapped", cx, cy + 450, 9000},
      {"how4", "picture", 390, cy + 170, 0},
      {"how4", "head1", cx / 2 - 50, 2400, 0},
      {"how4", "head1", cx / 2 - 50, 300, 9000},
      {"how4", "value of head2", cx / 2 - 50 + 180, 650, 9000},
      {"how4", "value of dodo head", 3 * cx / 2 - 80 + 180, 300, 9000},
      {"how4", "head3", 3 * cx / 2 - 80, 650, 9000},
      {"how4", "you only have 20 chances", cx, cy + 350 + 2000, 0},
      {"how4", "use it wisely", cx, cy + 420, 9000},
      {"how5", "head", cx, cy - 200, 9000},
      {"how5", "random!", cx + 10, cy + 200, 9000},
      {"how5", "could be me?", cx, cy + 420, 9000},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(std::string(w.page) + " " + w.name + " at " + std::to_string(w.at));
    Page g(w.page, 1200, 1600);
    ASSERT_EQ(g.W(), 900);
    g.until(w.at);
    const engine::DisplayObject& o = g.obj(w.name);
    EXPECT_DOUBLE_EQ(o.x, w.x);
    // A picture drawn smaller to keep Pellwig's feet in view keeps its top.
    if (w.name == std::string("picture")) {
      EXPECT_NEAR(topOf(o), w.y - o.height / 2, kEps);
    } else {
      EXPECT_DOUBLE_EQ(o.y, w.y);
    }
  }
}

// Pellwig stands whole on every page, feet included, on a tablet's short canvas, a
// desktop's 2:3 and the phones' tall ones: where his feet end is read from the picture's
// own pixels (its lowest row that is not clear). Where there is room he is drawn at his
// size, and where not, no smaller than his feet need.
TEST(TutorialPages, KeepPellwigsFeetInViewOnEveryCanvas) {
  struct Screen {
    int w, h;
  };
  const Screen screens[] = {{820, 1180}, {1600, 2400}, {1200, 1600}, {1080, 1920}, {1170, 2532}};
  for (const char* page : {"how1", "how2", "how3", "how4", "how5"}) {
    for (const Screen& screen : screens) {
      SCOPED_TRACE(std::string(page) + " on " + std::to_string(screen.w) + "x" +
                   std::to_string(screen.h));
      Page g(page, screen.w, screen.h);
      const auto& picture = static_cast<const engine::Image&>(g.obj("picture"));
      const std::string file = std::string(PELLWIG_ASSET_DIR) + "/" + picture.file;
      std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> pixels(
          SDL_ConvertSurfaceFormat(std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>(
                                       IMG_Load(file.c_str()), SDL_FreeSurface)
                                       .get(),
                                   SDL_PIXELFORMAT_RGBA32, 0),
          SDL_FreeSurface);
      ASSERT_TRUE(pixels) << file << ": " << SDL_GetError();
      int lowest = -1;
      for (int y = 0; y < pixels->h; ++y)
        for (int x = 0; x < pixels->w; ++x) {
          const auto* px = static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch + 4 * x;
          if (px[3] > 25) lowest = y;
        }
      ASSERT_GE(lowest, 0);
      const double drawn = picture.height * picture.yScale;
      const double feet = topOf(picture) + drawn * (lowest + 1) / pixels->h;
      EXPECT_LE(feet, g.H() - 8) << "his feet are cut";
      // Drawn smaller only as far as his feet need.
      if (picture.yScale < 1) {
        EXPECT_GT(feet, g.H() - 16) << "drawn smaller than he needs";
      }
      EXPECT_EQ(picture.xScale, picture.yScale);
      EXPECT_LE(picture.yScale, 1);
      EXPECT_GT(picture.yScale, 0.75);
    }
  }
}

TEST(TutorialPages, TheEndlessLevelsPageShowsItsInstructionsAtOnceAndStartsTheLevelAtSixSeconds) {
  Page g("how", 1080, 1920);
  const double cx = g.cx(), cy = g.cy();
  const engine::Color fill{0.5, 0.6, 0.61};
  struct Want {
    const char* shows;
    double size, x, y;
  };
  const Want wants[] = {
      {"green background.png", 0, cx, cy},       {"deadly head.png", 0, cx + 10, cy - 250},
      {"AVOID!", 250, cx + 10, cy + 100},        {"to move left or right", 90, cx, cy + 320},
      {"Click the buttons", 100, cx, cy + 250},  {"to release the hook", 90, cx, cy + 480},
      {"Click anywhere else", 100, cx, cy + 410}};
  const auto objects = g.objects();
  ASSERT_EQ(objects.size(), std::size(wants) + 1);
  for (size_t i = 0; i < std::size(wants); ++i) {
    const engine::DisplayObject& o = *objects[i];
    SCOPED_TRACE(wants[i].shows);
    EXPECT_EQ(looksLike(o), wants[i].shows);
    EXPECT_DOUBLE_EQ(o.x, wants[i].x);
    EXPECT_DOUBLE_EQ(o.y, wants[i].y);
    EXPECT_FALSE(o.onTouch);
    if (o.kind == engine::Kind::Text) {
      EXPECT_EQ(o.tint, fill);
      EXPECT_DOUBLE_EQ(static_cast<const engine::Text&>(o).size, wants[i].size);
    }
  }
  EXPECT_EQ(objects[0]->tint, (engine::Color{0.2, 0.2, 0.2}));
  EXPECT_EQ(objects.back()->name, "ScreenCurtain");
  EXPECT_DOUBLE_EQ(objects.back()->alpha, 1);

  g.until(1000);
  g.tap(cx, cy);
  g.until(2100);
  EXPECT_DOUBLE_EQ(g.obj("ScreenCurtain").alpha, 0);
  g.until(6000 - engine::kFrameMs);
  EXPECT_EQ(g.scene(), "how");
  for (size_t i = 0; i < std::size(wants); ++i) EXPECT_DOUBLE_EQ(objects[i]->y, wants[i].y);
  g.frame();
  EXPECT_EQ(g.scene(), "game scene");
  EXPECT_FALSE(g.rt().scenes().loaded("how"));
  EXPECT_TRUE(g.state().replayBg);

  const auto plays = harness::sounds(g.rt(), "play", "Ambition.mp3");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_NEAR(plays[0].t, 3000, engine::kFrameMs);
  EXPECT_EQ(plays[0].loops, 0);
  EXPECT_EQ(harness::sounds(g.rt(), "release", "Ambition.mp3").size(), 1u);
}

TEST(TutorialPages, ARestartedLevelRunsItsWholePageAgain) {
  Page g("how2", 800, 1200);
  g.until(13000);
  ASSERT_EQ(g.scene(), "game scene2");
  g.wait(4100);  // past the level's opening curtain, which takes every touch
  g.tapOn("pause button");
  g.tapOn("Restart button");
  ASSERT_EQ(g.scene(), "how2");
  const double entered = g.rt().now();
  // The title card from the beginning, under a white curtain again.
  EXPECT_DOUBLE_EQ(g.obj("title").y, g.cy() - 500);
  EXPECT_DOUBLE_EQ(g.obj("picture").x, 530);
  EXPECT_DOUBLE_EQ(g.obj("ScreenCurtain").alpha, 1);
  g.until(entered + 9000);
  EXPECT_DOUBLE_EQ(g.obj("title").y, g.cy() - 1000);
  EXPECT_DOUBLE_EQ(g.obj("AVOID!").y, g.cy() + 300);
  const auto plays = harness::sounds(g.rt(), "play", "monster.mp3");
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_NEAR(plays[1].t, entered + 3000, engine::kFrameMs);
  g.until(entered + 13000 - engine::kFrameMs);
  EXPECT_EQ(g.scene(), "how2");
  g.frame();
  EXPECT_EQ(g.scene(), "game scene2");
  EXPECT_EQ(g.loads("game scene2"), 2);
}

}  // namespace
