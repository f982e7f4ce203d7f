// SPDX-License-Identifier: Zlib
// Level 1, the rainy night: its blue palette and drawing order, the laughing heads, the
// score and target texts, the rain falling above everything and the lightning that comes
// and goes by its two timers. Its target and walk-button tints are in level_story_test.cpp.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "level/table_check.h"
#include "tests/level_fixture.h"

namespace {

using engine::Color;
using leveltest::kFrame;
using leveltest::Level;

// Checks the first level against exact numbers: tints, places, sizes, drawing order, scores and
// timings. Apart from the table check, the tests play a headless session frame by frame and look
// objects up by name. Swimmers carry their category number in that name, so the same number picks
// a head for grabbing or landing and finds it on screen. The rain hangs in the runtime's top layer
// and not in the scene's view, so drops are searched for across all layers. Since time moves in
// whole frames, durations are accepted up to one frame late.
constexpr Color kNight{0.8, 0.8, 1};
constexpr unsigned kHead2 = 4, kJajaMirrored = 16, kJaja = 32;

struct RainyNight : Level {
  RainyNight() : Level(level::level1()) {}
  // The drops falling now, bottom first.
  std::vector<engine::DisplayObject*> drops() { return harness::findAll(rt(), "RainDrop"); }
  // The drop made in the frame just run (its fall has not moved it yet), or null.
  engine::DisplayObject* newDrop() {
    // Comparing with exactly 0 is enough to tell a new drop: a fall covers 3000 in 2j frames with
    // j at most 64, so even the slowest drop is at about 23 one frame later.
    for (engine::DisplayObject* d : drops())
      if (d->y == 0) return d;
    return nullptr;
  }
};

// Lists the direct children of the current scene's view, bottom first. Raindrops are missing from
// it, as they belong to the top layer, so the expected lists below hold no drops whatever the rain
// is doing.
std::vector<std::string> drawnNames(Level& g) {
  std::vector<std::string> out;
  for (const auto& o : g.rt().scenes().current()->view().children()) out.push_back(o->name);
  return out;
}

TEST(Level1, ATableWithTheWeatherHalfMadeIsToldWhatIsWrong) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table must capture nothing.
    void (*change)(level::LevelSpec&);
    const char* fault;
  };
  for (const Case& c : {
           Case{"lightning without its flash",
                [](level::LevelSpec& t) {
                  std::erase(t.drawingOrder, level::Piece::LightningFlash);
                },
                "LightningFlash and the lightning come together"},
           Case{"a flash without lightning",
                [](level::LevelSpec& t) { t.features.lightning.reset(); },
                "LightningFlash and the lightning come together"},
           Case{"rain without columns", [](level::LevelSpec& t) { t.features.rain->columns = 0; },
                "the rain has no columns"},
       }) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that one case's damage does not reach the next.
    level::LevelSpec table = level::level1();
    c.change(table);
    // The faults are joined into one string because a change may raise more than one; the test
    // asks that the expected one is among them and prints them all when it is not.
    std::string faults;
    for (const std::string& f : level::tableFaults(table)) faults += f + "; ";
    EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
  }
}

TEST(Level1, TintsNearlyEverythingBlueAndDrawsNoSkySpirals) {
  RainyNight g;
  struct Tint {
    const char* name;
    Color tint;
  };
  const std::vector<Tint> tints = {
      {"sky", kNight},
      {"water", {0.3, 0.3, 0.8}},
      {"NightShade", {0.15, 0.15, 0.2}},
      {"water spiral 1", kNight},
      {"water spiral 6", kNight},
      {"wave 1", kNight},
      {"wave 3", kNight},
      {"Hook", kNight},
      {"PlayerSprite", kNight},
      {"HeartIcon 1", {0.6, 0.6, 1}},
      {"HeartIcon 3", {0.6, 0.6, 1}},
      {"pause button", {0.6, 0.6, 1}},
      {"Rod", {0.2, 0.2, 0.2}},
      {"FishingLine", {0.2, 0.2, 0.2}},
      {"HurtFlash", {0.3, 0, 0}},
      {"FadeCurtain", {1, 1, 1}},
      {"LightningFlash", kNight},
  };
  for (const Tint& t : tints) EXPECT_EQ(g.obj(t.name).tint, t.tint) << t.name;
  for (unsigned c : {2, 4, 8, 16, 32, 64, 128})
    EXPECT_EQ(g.obj("Swimmer " + std::to_string(c)).tint, kNight) << c;
  for (const char* s : {"sky spiral 1", "sky spiral 4"}) EXPECT_FALSE(g.has(s)) << s;
  // The flash covers the canvas, dark until the lightning comes.
  engine::DisplayObject& flash = g.obj("LightningFlash");
  EXPECT_DOUBLE_EQ(flash.width, 800);
  EXPECT_DOUBLE_EQ(flash.height, 2000);
  EXPECT_DOUBLE_EQ(flash.x, g.W() / 2);
  EXPECT_DOUBLE_EQ(flash.y, g.H() / 2);
  EXPECT_DOUBLE_EQ(flash.alpha, 0);
}

TEST(Level1, ShowsTheScoreAndTheTargetInFourTexts) {
  RainyNight g;
  struct Want {
    const char* name;
    const char* text;
    double size, x, y, anchorX;
  };
  for (const Want& w :
       {Want{"ScoreCaption", "score:", 80, 100, 100, 0.5}, Want{"ScoreLabel", "0", 80, 200, 110, 0},
        Want{"targetText", "target:", 70, 100, 160, 0.5},
        Want{"TargetLabel", "1500", 70, 200, 165, 0}}) {
    SCOPED_TRACE(w.name);
    auto& t = static_cast<engine::Text&>(g.obj(w.name));
    EXPECT_EQ(t.text(), w.text);
    EXPECT_EQ(t.font, "GhoulFriAOE.ttf");
    EXPECT_DOUBLE_EQ(t.size, w.size);
    EXPECT_DOUBLE_EQ(t.x, w.x);
    EXPECT_DOUBLE_EQ(t.y, w.y);
    EXPECT_DOUBLE_EQ(t.anchorX, w.anchorX);
    // The extra parentheses are needed: the macro would take the commas inside the braces as
    // separators between its arguments.
    EXPECT_EQ(t.tint, (Color{0.3, 0.4, 0.61}));
  }
}

TEST(Level1, DrawsThePlayerOverTheHookAndBothFlashesOverThePlayer) {
  RainyNight g;
  g.frame();
  std::vector<std::string> expected{"sky", "water", "NightShade"};
  for (int i = 1; i <= 6; ++i) expected.push_back("water spiral " + std::to_string(i));
  for (int i = 1; i <= 5; ++i) expected.push_back("ShadowSwimmer " + std::to_string(i));
  // The swimmers stand in drawing order, which is not the order of their numbers.
  for (unsigned c : {64, 128, 2, 4, 32, 8, 16}) expected.push_back("Swimmer " + std::to_string(c));
  for (const char* n :
       {"DropPad",        "left button", "right button", "WalkPad left", "WalkPad right",
        "HeartIcon 1",    "HeartIcon 2", "HeartIcon 3",  "ScoreLabel",   "ScoreCaption",
        "TargetLabel",    "targetText",  "Rod",          "FishingLine",  "wave 1",
        "wave 2",         "wave 3",      "pause button", "Hook",         "PlayerSprite",
        "LightningFlash", "HurtFlash",   "FadeCurtain"})
    expected.push_back(n);
  EXPECT_EQ(drawnNames(g), expected);
  // A caught head rises behind the player.
  g.parkSwimmers();
  g.untilPlayable();
  g.press(300, 700);
  g.wait(300);
  g.onHook(kHead2);
  g.frame();
  g.frame();
  const std::vector<std::string> names = drawnNames(g);
  // Before the catch the last five were Hook, PlayerSprite and the three covers; now CaughtImage
  // holds the place the Hook had, directly under the player.
  const std::vector<std::string> top(names.end() - 5, names.end());
  EXPECT_EQ(top, (std::vector<std::string>{"CaughtImage", "PlayerSprite", "LightningFlash",
                                           "HurtFlash", "FadeCurtain"}));
}

TEST(Level1, TheJajaHeadsSwimAtTheBottomOfTheWaterFromAHundredOutside) {
  // Two screen shapes, because the swimming band is measured from the canvas's bottom edge: the
  // bounds have to follow H and not one fixed height.
  for (int screen : {1200, 1920}) {
    Level g(screen == 1200 ? 800 : 1080, screen, level::level1());
    const double H = g.H();
    struct Slot {
      unsigned category;
      const char* file;
      double width, height, x, xScale, yLo, yHi;
    };
    for (const Slot& s :
         {Slot{kJajaMirrored, "jaja.png", 589.0 / 3, 643.0 / 3, 1500, -1, H - 300, H - 250},
          Slot{kJaja, "jaja.png", 589.0 / 3, 643.0 / 3, -100, 1, H - 300, H - 250},
          Slot{128, "deadly head.png", 178, 196, -95, 1, 800, H - 250}}) {
      SCOPED_TRACE(s.category);
      auto& o = static_cast<engine::Image&>(g.obj("Swimmer " + std::to_string(s.category)));
      EXPECT_EQ(o.file, s.file);
      EXPECT_DOUBLE_EQ(o.width, s.width);
      EXPECT_DOUBLE_EQ(o.height, s.height);
      EXPECT_DOUBLE_EQ(o.x, s.x);
      EXPECT_DOUBLE_EQ(o.xScale, s.xScale);
      EXPECT_GE(o.y, s.yLo);
      EXPECT_LE(o.y, s.yHi);
    }
    // The crossing of a JajaHead ends at -100, where it is put back at the other side.
    g.untilPlayable();
    engine::DisplayObject& jaja = g.obj("Swimmer 16");
    // The running tween must go first, or it would move the head on from the x set by hand on the
    // next line.
    g.rt().tweens().cancelOn(&jaja);
    jaja.x = -100;
    g.until([&] { return jaja.x == 1500; }, 1100);
    EXPECT_GE(jaja.y, H - 300);
    EXPECT_LE(jaja.y, H - 250);
  }
}

// The time of a drop depends on where the hook starts. At 30 above the centre the base is 1000, at
// 29 it is 1200, and the line's present length is taken off. With y = H/2 - 30 that gives 1090 -
// H/2 ms, with y = H/2 - 29 it gives 1289 - H/2 ms, so one unit of height makes 199 ms of
// difference and shows on which side the limit itself falls.
TEST(Level1, TheDropTimeTestLiesThirtyAboveTheCentre) {
  for (double above : {30.0, 29.0}) {
    SCOPED_TRACE(above);
    RainyNight g;
    g.parkSwimmers();
    g.untilPlayable();
    // The hook left hanging where a reel-in was stopped.
    const double y = g.H() / 2 - above;
    // Line and hook are set together to keep the hook 60 below the line's length, as at rest,
    // where the line is 140 long and the hook is at 200.
    g.line().height = y - 60;
    g.hook().y = y;
    g.press(300, 700);
    const double d = (above == 30 ? 1000 : 1200) - (y - 60);
    const double took = g.until([&] { return g.line().height == 1100; });
    // The small allowance is for rounding in the summed frame times; the upper bound is one frame,
    // since the end is noticed at a frame.
    EXPECT_GE(took, d - 1e-6);
    EXPECT_LT(took, d + kFrame);
  }
}

TEST(Level1, AJajaHeadLandsForAHundredWithMothersVoice) {
  for (unsigned c : {kJajaMirrored, kJaja}) {
    SCOPED_TRACE(c);
    RainyNight g;
    g.parkSwimmers();
    g.untilPlayable();
    g.grab(c);
    auto& caught = static_cast<engine::Image&>(g.obj("CaughtImage"));
    EXPECT_EQ(caught.file, "jaja.png");
    EXPECT_DOUBLE_EQ(caught.width, 589.0 / 3);
    EXPECT_DOUBLE_EQ(caught.height, 643.0 / 3);
    EXPECT_DOUBLE_EQ(caught.xScale, c == kJajaMirrored ? -1 : 1);
    EXPECT_EQ(caught.tint, kNight);
    // The score and the voices are read once the hook is active again, when the landing is over.
    g.until([&] { return g.scene().hookActive(); });
    EXPECT_EQ(g.state().score, 100);
    EXPECT_EQ(g.count("play", "mother.wav"), 1u);
    EXPECT_EQ(g.count("play", "It's gonna be huge.wav"), 0u);
    for (const char* v : {"Excellent.wav", "Magnificent.wav", "Amazing.wav"})
      EXPECT_EQ(g.count("play", v), 0u) << v;
    // The Hook made again is blue as well.
    EXPECT_EQ(g.hook().tint, kNight);
  }
}

TEST(Level1, HarmfulLandingsTintThePlayerRosyThenDarkerAndTheFourthKills) {
  RainyNight g;
  g.parkSwimmers();
  g.untilPlayable();
  const Color tints[3] = {{0.9, 0.7, 0.8}, {0.7, 0.5, 0.5}, {0.5, 0.3, 0.3}};
  for (int i = 0; i < 3; ++i) {
    // Lands 64, 128, 64, so the tint is seen to follow the number of harmful landings and not the
    // kind of head.
    g.land(i % 2 ? 128 : 64);
    EXPECT_EQ(g.obj("PlayerSprite").tint, tints[i]) << "after landing " << i + 1;
    EXPECT_EQ(g.overlay(), "");
  }
  g.land(64);
  g.wait(100);
  EXPECT_EQ(g.overlay(), "death scene");
}

TEST(Level1Rain, ADropFallsFromTheTopEdgeOnEveryFrameAndIsGoneAtItsEnd) {
  RainyNight g;
  int made = 0;
  const int frames = 200;
  // Looks after every single frame, because a drop counts as new only until the next one.
  for (int f = 0; f < frames; ++f) {
    g.frame();
    engine::DisplayObject* d = g.newDrop();
    if (!d) continue;  // a fall of no time is over as the drop is made
    ++made;
    auto& img = static_cast<engine::Image&>(*d);
    EXPECT_EQ(img.file, "rain.png");
    EXPECT_DOUBLE_EQ(img.width, 20);
    EXPECT_DOUBLE_EQ(img.height, 100);
    EXPECT_DOUBLE_EQ(img.yScale, 2);
    EXPECT_DOUBLE_EQ(img.rotation, 20);
    EXPECT_DOUBLE_EQ(img.alpha, 0.2);
    // Drops start in columns 20 apart, numbered 0 to 48, so x runs from 0 to 960 and x / 20 must
    // be whole.
    const double k = img.x / 20;
    EXPECT_EQ(k, std::floor(k));
    EXPECT_GE(k, 0);
    EXPECT_LE(k, 48);
    EXPECT_EQ(d->parent(), &g.rt().topLayer()) << "drawn above every scene";
  }
  // One a frame, but for the falls of no time (j = 0, one draw in 65).
  EXPECT_GE(made, frames - 12);
  // Each drop falls at an even pace to x - 200 and y 3000 in j x 100/1.5 ms.
  for (int n = 0; n < 20; ++n) {
    g.frame();
    engine::DisplayObject* d = g.newDrop();
    if (!d) continue;
    // Holds the drop itself, as it is still asked about after its layer has let it go.
    const engine::ObjectPtr drop = d->shared_from_this();
    const double x0 = drop->x, made0 = g.rt().now();
    g.frame();
    ASSERT_FALSE(drop->removed()) << "the shortest fall lasts two frames";
    // Works j back from the first step. A fall of j x 100/1.5 ms is 2j frames, so one frame brings
    // the drop to 3000 / 2j = 1500 / j. At j = 10, y1 is 150, x has moved 10 to the left, alpha is
    // 0.24 and the whole fall takes 667 ms.
    const double y1 = drop->y, j = 1500 / y1;
    EXPECT_NEAR(j, std::round(j), 1e-6) << "y after a frame " << y1;
    EXPECT_NEAR(drop->x, x0 - 200 * y1 / 3000, 1e-9);
    EXPECT_NEAR(drop->alpha, 0.2 + 0.8 * y1 / 3000, 1e-9);
    const double fall = std::round(j) * 100 / 1.5;
    g.until([&] { return drop->removed(); }, 5000);
    EXPECT_GE(g.rt().now() - made0, fall - 1e-6);
    EXPECT_LT(g.rt().now() - made0, fall + kFrame);
  }
}

TEST(Level1Rain, NeverHoldsMoreThanAbout130DropsAndLeavesNoneWhenTheLevelGoes) {
  RainyNight g;
  const size_t listeners = g.rt().frameListenerCount();
  size_t most = 0, sum = 0;
  const int frames = 1800;  // a minute
  for (int f = 0; f < frames; ++f) {
    g.frame();
    const size_t n = g.drops().size();
    most = std::max(most, n);
    sum += n;
  }
  // The longest fall, j = 64, lasts 128 frames, and at one drop a frame no more than about that
  // many can be in the air.
  EXPECT_LE(most, 130u);
  // The mean j of 0 to 64 is 32, a fall of 64 frames, hence about 64 drops at a time. The first
  // two seconds, while the rain builds up, pull the average slightly below that.
  EXPECT_NEAR(static_cast<double>(sum) / frames, 64, 8);
  g.rt().scenes().remove("game scene1");
  EXPECT_TRUE(g.drops().empty());
  EXPECT_EQ(g.rt().topLayer().children().size(), 0u);
  // The count was taken while the level ran, so a smaller one shows that its frame listeners went
  // with it.
  EXPECT_LT(g.rt().frameListenerCount(), listeners);
  g.wait(500);
  EXPECT_TRUE(g.drops().empty()) << "no drop is made after the level is gone";
}

TEST(Level1Rain, FallsInFrontOfThePausePanelAndLetsTouchesThrough) {
  RainyNight g;
  g.parkSwimmers();
  g.untilPlayable();
  // A press among the drops reaches the DropPad below them.
  ASSERT_FALSE(g.drops().empty());
  g.press(300, 700);
  g.wait(200);
  // 140 is the line's length at rest; a longer line proves the press got through.
  EXPECT_GT(g.line().height, 140);
  g.release(300, 700);
  g.until([&] { return g.hook().y == 200; });
  // And one on the pause button, drops or not, opens the pause panel.
  g.tap(250, 36);
  ASSERT_EQ(g.overlay(), "pause");
  g.wait(1000);
  // A drop made a second after the panel opened shows that the rain goes on during a pause.
  ASSERT_NE(g.newDrop(), nullptr);
  const std::vector<const engine::Group*> layers = g.rt().layers();
  EXPECT_EQ(layers.back(), &g.rt().topLayer()) << "the rain's layer is drawn last";
  EXPECT_EQ(g.newDrop()->parent(), &g.rt().topLayer());
}

class Level1Lightning : public ::testing::TestWithParam<bool> {};

// The flash from the scene's creation: it brightens every 10 s and darkens every 6 s, each
// over a second; when both fall due together (every 30 s) it brightens.
TEST_P(Level1Lightning, ComesAndGoesByItsTwoTimers) {
  RainyNight g;
  engine::DisplayObject& flash = g.obj("LightningFlash");
  // Both variants are held to the same timeline, so the two timers must keep running under the
  // pause panel.
  if (GetParam()) {
    g.untilPlayable();
    g.tap(250, 36);
    ASSERT_EQ(g.overlay(), "pause");
  }
  struct At {
    double s, alpha;
  };
  // Alpha goes between 0 and 0.3, and the half seconds catch it midway at 0.15. It brightens at
  // 10, darkens at 12, finds nothing to darken at 18, brightens at 20 and darkens at 24. At 30
  // both timers fire and brightening wins, so it stays lit until 36. The times must ascend, as the
  // clock only runs forward.
  const std::vector<At> timeline = {
      {6.5, 0},     {9.9, 0},     {10.5, 0.15}, {11.5, 0.3},  {12.5, 0.15}, {13.5, 0},
      {18.5, 0},    {20.5, 0.15}, {23.9, 0.3},  {24.5, 0.15}, {25.5, 0},    {30.5, 0.15},
      {35.9, 0.3},  {36.5, 0.15}, {37.5, 0},    {40.5, 0.15}, {42.5, 0.15}, {43.5, 0},
      {50.5, 0.15}, {54.5, 0.15}, {55.5, 0},    {60.5, 0.15}, {66.5, 0.15}, {67.5, 0}};
  for (const At& a : timeline) {
    g.until([&] { return g.rt().now() >= a.s * 1000; }, 70000);
    // A frame changes alpha by 0.01, so the tolerance is two frames.
    EXPECT_NEAR(flash.alpha, a.alpha, 0.02) << "at " << a.s << " s";
  }
  EXPECT_EQ(g.overlay(), GetParam() ? "pause" : "");
}

INSTANTIATE_TEST_SUITE_P(Panels, Level1Lightning, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& tp) {
                           return tp.param ? "UnderThePausePanel" : "InPlay";
                         });

TEST(Level1, ARestartFromTheDeathPanelStartsTheNightAfresh) {
  RainyNight g;
  g.parkSwimmers();
  g.untilPlayable();
  // A score that is not zero, so that the reset after the restart can be seen.
  g.state().score = 700;
  for (int i = 0; i < 4; ++i) g.land(i % 2 ? 128 : 64);
  g.wait(12000);  // past a flash
  ASSERT_EQ(g.overlay(), "death scene");
  engine::DisplayObject* restart = harness::find(g.rt(), "Restart button");
  ASSERT_NE(restart, nullptr);
  double x, y;
  // A tap needs canvas coordinates, so the button's centre is asked for in those and not read from
  // its own x and y.
  restart->worldCentre(&x, &y);
  g.tap(x, y);
  // The name is qualified because scene() on the fixture gives the level scene object, while the
  // current scene's name is wanted here. The restart leads through the page "how1" first, hence
  // the long limit.
  g.until([&] { return g.Game::scene() == "game scene1"; }, 20000);
  const double created = g.rt().now();
  EXPECT_EQ(g.overlay(), "");
  EXPECT_EQ(g.state().score, 0);
  for (const char* heart : {"HeartIcon 1", "HeartIcon 2", "HeartIcon 3"}) EXPECT_TRUE(g.has(heart));
  EXPECT_DOUBLE_EQ(g.obj("Swimmer 64").x, 1700);
  EXPECT_DOUBLE_EQ(g.obj("Swimmer 32").x, -100);
  // Looked up anew, since the flash of the first night went with its scene.
  engine::DisplayObject& flash = g.obj("LightningFlash");
  g.until([&] { return g.rt().now() >= created + 9900; }, 11000);
  // Counted from the new creation, the flash is dark until 10 s; a timer left over from the first
  // night would be likely to light it earlier.
  EXPECT_DOUBLE_EQ(flash.alpha, 0);
  g.until([&] { return g.rt().now() >= created + 10500; }, 1000);
  EXPECT_NEAR(flash.alpha, 0.15, 0.02);
}

}  // namespace
