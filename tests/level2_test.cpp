// SPDX-License-Identifier: Zlib
// Level 2, the giant harmful head: its table and drawing order (its target is in
// level_story_test.cpp), and the
// MegaHead: its pulse, its catch and landing, the body it loses at that landing and gets
// back at its next launch, and its picture over the upper screen while it is reeled up.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "level/table_check.h"
#include "tests/level_fixture.h"

namespace {

using engine::Color;
using leveltest::Level;

constexpr unsigned kHead2 = 4, kMega = 64, kDeadly = 128;

struct GiantHead : Level {
  explicit GiantHead(int w = 800, int h = 1200) : Level(w, h, level::level2()) {}
  engine::DisplayObject& mega() { return obj("Swimmer 64"); }
  // Sends the MegaHead from (x, y) toward its exit over ms, as a launch would.
  void cross(double x, double y, double ms) {
    engine::DisplayObject& m = mega();
    rt().tweens().cancelOn(&m);
    m.x = x;
    m.y = y;
    m.alpha = 1;
    rt().tweens().start(m.shared_from_this(), {{engine::Prop::X, -600}}, ms, {}, engine::kNoScope);
  }
  // Drops the hook to the bottom and back; true when it caught something on the way.
  bool dropThrough() {
    press(300, 700);
    until([&] { return !scene().hookActive() || line().height == 1100; });
    const bool caught = !scene().hookActive();
    release(300, 700);
    until([&] { return scene().hookActive() && hook().y == 200; });
    return caught;
  }
};

std::vector<std::string> drawnNames(Level& g) {
  std::vector<std::string> out;
  for (const auto& o : g.rt().scenes().current()->view().children()) out.push_back(o->name);
  return out;
}

TEST(Level2, DrawsTheMegaHeadBehindEveryHeadAndTheRodOverTheTexts) {
  GiantHead g;
  g.frame();
  std::vector<std::string> expected{"sky", "water", "NightShade"};
  for (int i = 1; i <= 4; ++i) expected.push_back("sky spiral " + std::to_string(i));
  for (int i = 1; i <= 6; ++i) expected.push_back("water spiral " + std::to_string(i));
  for (int i = 1; i <= 5; ++i) expected.push_back("ShadowSwimmer " + std::to_string(i));
  for (unsigned c : {64, 128, 2, 4, 32, 8, 16}) expected.push_back("Swimmer " + std::to_string(c));
  for (const char* n :
       {"DropPad",     "left button", "right button", "WalkPad left", "WalkPad right",
        "HeartIcon 1", "HeartIcon 2", "HeartIcon 3",  "ScoreLabel",   "ScoreCaption",
        "TargetLabel", "targetText",  "Rod",          "FishingLine",  "wave 1",
        "wave 2",      "wave 3",      "pause button", "HurtFlash",    "PlayerSprite",
        "Hook",        "FadeCurtain"})
    expected.push_back(n);
  EXPECT_EQ(drawnNames(g), expected);
  EXPECT_EQ(g.text("TargetLabel"), "3000");
  EXPECT_EQ(g.obj("TargetLabel").tint, (Color{0.3, 0.4, 0.41}));
  EXPECT_EQ(g.obj("ScoreCaption").tint, (Color{0.3, 0.4, 0.41}));
  EXPECT_EQ(g.obj("PlayerSprite").tint, (Color{1, 1, 1}));
}

TEST(Level2, AMegaHeadOnAHarmlessOrMissingSlotIsAFaultOfTheTable) {
  for (unsigned category : {2u, 256u}) {
    level::LevelSpec table = level::level2();
    table.features.megaHead->category = category;
    std::string faults;
    for (const std::string& f : level::tableFaults(table)) faults += f + "; ";
    EXPECT_NE(faults.find("the MegaHead's slot is not a harmful head"), std::string::npos)
        << category << ": " << faults;
  }
}

TEST(Level2, TheHeadsKeepToTheirLanes) {
  for (int screen : {1200, 1920}) {
    GiantHead g(screen == 1200 ? 800 : 1080, screen);
    const double H = g.H();
    SCOPED_TRACE(H);
    auto& mega = static_cast<engine::Image&>(g.mega());
    EXPECT_EQ(mega.file, "mega deadly head.png");
    EXPECT_DOUBLE_EQ(mega.width, 913.9);
    EXPECT_DOUBLE_EQ(mega.height, 993.2);
    EXPECT_DOUBLE_EQ(mega.xScale, -1);
    EXPECT_EQ(mega.tint, (Color{0.85, 0.85, 0.85}));
    EXPECT_DOUBLE_EQ(mega.x, 1700);
    struct Lane {
      unsigned category;
      double lo, hi;
    };
    for (const Lane& l : {Lane{kMega, 900, H - 270}, Lane{16, H - 300, H - 250},
                          Lane{32, H - 300, H - 250}, Lane{kDeadly, 600, H - 250}}) {
      const double y = g.obj("Swimmer " + std::to_string(l.category)).y;
      EXPECT_GE(y, l.lo) << l.category;
      EXPECT_LE(y, l.hi) << l.category;
    }
    // Back at its start after a crossing, at a height of its re-spawn range.
    g.untilPlayable();
    g.rt().tweens().cancelOn(&mega);
    mega.x = -600;
    g.until([&] { return mega.x == 1700; }, 1100);
    EXPECT_GE(mega.y, 900);
    EXPECT_LE(mega.y, H - 250);
  }
}

TEST(Level2, HookingTheMegaHeadCostsAHeartAndItCannotBeHookedAgainOnThatCrossing) {
  GiantHead g;
  g.parkSwimmers();
  g.untilPlayable();
  engine::DisplayObject& mega = g.mega();
  // A slow crossing right through the hook's way down.
  g.cross(g.hook().x, 900, 60000);
  g.press(300, 700);
  g.until([&] { return !g.scene().hookActive(); }, 1500);
  EXPECT_EQ(g.count("play", "mega.wav"), 1u);
  EXPECT_DOUBLE_EQ(mega.alpha, 0);
  auto& caught = static_cast<engine::Image&>(g.obj("CaughtImage"));
  EXPECT_EQ(caught.file, "mega deadly head.png");
  EXPECT_DOUBLE_EQ(caught.width, 913.9);
  EXPECT_DOUBLE_EQ(caught.height, 993.2);
  EXPECT_DOUBLE_EQ(caught.xScale, -1);
  EXPECT_EQ(caught.tint, (Color{1, 1, 1}));
  // On the line it is drawn over everything but the curtain.
  g.frame();
  const std::vector<std::string> names = drawnNames(g);
  EXPECT_EQ(names[names.size() - 2], "CaughtImage");
  EXPECT_EQ(names.back(), "FadeCurtain");
  g.release(300, 700);
  g.until([&] { return g.scene().hookActive(); });
  EXPECT_EQ(g.state().score, 0);
  EXPECT_EQ(g.scene().harmfulCount(), 1);
  EXPECT_FALSE(g.has("HeartIcon 3"));
  EXPECT_EQ(g.count("play", "hurt.wav"), 1u);
  // Hidden, it crosses on through the hook's way; a drop there catches nothing.
  g.wait(500);
  EXPECT_DOUBLE_EQ(mega.alpha, 0);
  EXPECT_GT(mega.x, g.hook().x - 100);
  EXPECT_FALSE(g.dropThrough());
  EXPECT_EQ(g.scene().harmfulCount(), 1);
  // Back at its start, then launched: seen again, and it can be hooked again.
  g.rt().tweens().cancelOn(&mega);
  mega.x = -600;
  g.until([&] { return mega.x == 1700; }, 1100);
  EXPECT_DOUBLE_EQ(mega.alpha, 0);
  g.until([&] { return mega.x != 1700; }, 1100);
  EXPECT_GT(mega.alpha, 0.5);  // shown, and pulsing again
  // Free again: another head's landing leaves its body be.
  g.land(kHead2);
  g.cross(g.hook().x, 900, 60000);
  EXPECT_TRUE(g.dropThrough());
  EXPECT_EQ(g.scene().harmfulCount(), 2);
}

TEST(Level2, AMegaHeadBackAtItsStartBeforeItsLandingKeepsItsBody) {
  GiantHead g;
  g.parkSwimmers();
  g.untilPlayable();
  engine::DisplayObject& mega = g.mega();
  // Hooked at the bottom, so that it takes 1100 ms to land.
  g.press(300, 700);
  g.wait(900);
  g.onHook(kMega);
  g.frame();
  ASSERT_FALSE(g.scene().hookActive());
  // It reaches its exit unseen and is put back at its start before the head lands.
  mega.x = -600;
  g.until([&] { return mega.x == 1700; }, 1100);
  ASSERT_FALSE(g.scene().hookActive());
  g.release(300, 700);
  g.until([&] { return g.scene().hookActive(); });
  // The body stayed: the head on the hook at once is caught.
  g.onHook(kMega);
  g.frame();
  EXPECT_FALSE(g.scene().hookActive());
  EXPECT_EQ(g.scene().harmfulCount(), 2);
}

TEST(Level2, AHookBeyondTheBodyPassesOverTheImageWithoutCatchingIt) {
  for (double apart : {280.0, 300.0}) {
    SCOPED_TRACE(apart);
    GiantHead g;
    g.parkSwimmers();
    g.untilPlayable();
    engine::DisplayObject& mega = g.mega();
    g.rt().tweens().cancelOn(&mega);
    double cx, cy;
    g.hook().worldCentre(&cx, &cy);
    // Its image reaches 457 to either side: the hook passes over it either way.
    mega.x = cx + apart;
    mega.y = 900;
    EXPECT_EQ(g.dropThrough(), apart < 290);
  }
}

TEST(Level2, TheFourthHarmfulLandingKillsWhicheverHeadItIs) {
  GiantHead g;
  g.parkSwimmers();
  g.untilPlayable();
  for (int i = 0; i < 3; ++i) g.land(kDeadly);
  EXPECT_EQ(g.overlay(), "");
  g.land(kMega);
  g.wait(100);
  EXPECT_EQ(g.overlay(), "death scene");
}

// From the scene's shown: the pulse timers fall due every 3 s; the tween going farther
// from the present alpha wins, so the head dims and brightens in turn.
void expectPulse(GiantHead& g, double from) {
  engine::DisplayObject& mega = g.mega();
  struct At {
    double ms, alpha;
  };
  for (const At& a :
       {At{4500, 0.75}, At{6000, 0.5}, At{7500, 0.75}, At{9000, 1}, At{10500, 0.75}}) {
    g.until([&] { return g.rt().now() >= from + a.ms; }, 13000);
    EXPECT_NEAR(mega.alpha, a.alpha, 0.02) << "at " << a.ms << " ms";
  }
}

TEST(Level2, TheMegaHeadPulsesWhileFreeAndStaysUnseenOnceHooked) {
  // Hooked while it dims, and while it brightens.
  for (double pressAt : {10500.0, 12100.0}) {
    SCOPED_TRACE(pressAt);
    GiantHead g;
    engine::DisplayObject& mega = g.mega();
    // Held on its way from the start, so that no launch sets its alpha.
    g.parkSwimmers();
    mega.x = 300;
    expectPulse(g, 0);
    g.until([&] { return g.rt().now() >= pressAt; });
    mega.x = g.hook().x;
    mega.y = 900;
    g.press(300, 700);
    g.until([&] { return !g.scene().hookActive(); }, 1500);
    mega.x = 1000;
    g.release(300, 700);
    // It stays at alpha 0 for the rest of its crossing.
    for (int i = 0; i < 8; ++i) {
      g.wait(1000);
      EXPECT_DOUBLE_EQ(mega.alpha, 0) << i + 1 << " s after the catch";
    }
  }
}

TEST(Level2, ARestartAfterAMegaHeadLandingBringsItBackWholeWithItsPulse) {
  GiantHead g;
  g.parkSwimmers();
  g.untilPlayable();
  g.land(kMega);
  for (int i = 0; i < 3; ++i) g.land(kDeadly);
  ASSERT_EQ(g.overlay(), "death scene");
  engine::DisplayObject* restart = harness::find(g.rt(), "Restart button");
  ASSERT_NE(restart, nullptr);
  double x, y;
  restart->worldCentre(&x, &y);
  g.tap(x, y);
  g.until([&] { return g.Game::scene() == "game scene2"; }, 20000);
  const double shown = g.rt().now();
  EXPECT_EQ(g.state().score, 0);
  EXPECT_TRUE(g.has("HeartIcon 3"));
  engine::DisplayObject& mega = g.mega();
  EXPECT_DOUBLE_EQ(mega.x, 1700);
  g.until([&] { return mega.x != 1700; }, 1100);
  g.rt().tweens().cancelOn(&mega);
  mega.x = 500;
  expectPulse(g, shown);
  // And it has its body from the start.
  g.parkSwimmers();
  g.untilPlayable();
  g.land(kMega);
  EXPECT_EQ(g.scene().harmfulCount(), 1);
}

TEST(Level2, AMegaHeadOnTheLineCoversMostOfTheUpperScreen) {
  GiantHead g(1080, 1920);
  g.parkSwimmers();
  g.untilPlayable();
  engine::Headless& host = g.host();
  const auto screen = [&] {
    host.renderer().draw(g.rt().layers());
    return std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>(host.renderer().capture(),
                                                                SDL_FreeSurface);
  };
  g.press(300, 700);
  g.wait(600);
  g.onHook(kMega);
  g.frame();
  g.obj("Swimmer 64").x = 4000;
  engine::DisplayObject& caught = g.obj("CaughtImage");
  g.until([&] { return caught.y < 600; });
  const auto hooked = screen();
  // The same moment without the head on the line.
  caught.alpha = 0;
  const auto bare = screen();
  caught.alpha = 1;
  ASSERT_TRUE(bare && hooked);
  // Points of the upper half of the screen over which the head hangs now.
  const double ppu = host.renderer().pixelsPerUnit();
  int changed = 0, points = 0;
  for (int cx = 100; cx <= 700; cx += 50)
    for (int cy = 150; cy <= 700; cy += 50) {
      const int px = static_cast<int>(cx * ppu), py = static_cast<int>(cy * ppu);
      const auto at = [&](SDL_Surface* s) {
        return static_cast<const Uint32*>(s->pixels)[py * (s->pitch / 4) + px];
      };
      ++points;
      changed += at(bare.get()) != at(hooked.get());
    }
  EXPECT_GT(changed, points * 6 / 10) << changed << " of " << points;
}

}  // namespace
