// SPDX-License-Identifier: Zlib
// The ending as the player meets it: the epilogue's story rising up a black screen under
// its narration and a music heard once, then the credits' title and seven cards, each
// alone on the screen in its turn, and the road back to the menu. No touch changes any of
// it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/flow_game.h"

namespace {

using flowtest::FlowGame;

constexpr double kEps = 1e-6;

// A screen of the ending, started at time 0, with probe levels for the credits to remove.
struct Ending : FlowGame {
  Ending(const std::string& scene, int screenW = 1080, int screenH = 1920)
      : FlowGame(std::nullopt, screenW, screenH) {
    start(scene);
  }
  std::string textOf(const std::string& name) {
    auto* t = dynamic_cast<engine::Text*>(harness::find(rt(), name));
    return t ? t->text() : "<none>";
  }
  const std::vector<engine::ObjectPtr>& objects() {
    return rt().scenes().current()->view().children();
  }
  void until(double ms) {
    while (rt().now() < ms - kEps) frame();
  }
  // Taps here and there, and a finger dragged across the screen.
  void poke() {
    tap(W() / 2, H() / 2);
    tap(40, 40);
    down(W() - 40, H() - 40);
    frame();
    move(W() / 2, 100);
    frame();
    up(W() / 2, 100);
    frame();
  }
};

TEST(Epilogue, RisesUpABlackScreenUnderTheCurtainAndMovesOnAt145Seconds) {
  Ending g("epi");
  const double H = g.H();
  const auto& objects = g.objects();
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0]->name, "background");
  EXPECT_EQ(objects[0]->tint, (engine::Color{0, 0, 0}));
  EXPECT_DOUBLE_EQ(objects[0]->width, 2000);
  EXPECT_DOUBLE_EQ(objects[0]->height, 3000);
  auto& scroll = static_cast<engine::Image&>(*objects[1]);
  EXPECT_EQ(scroll.file, "epi.png");
  EXPECT_DOUBLE_EQ(scroll.width, 1000);
  EXPECT_DOUBLE_EQ(scroll.height, 5000);
  // Anchored at its top centre, just below the canvas.
  EXPECT_DOUBLE_EQ(scroll.anchorY, 0);
  EXPECT_DOUBLE_EQ(scroll.x, g.W() / 2);
  EXPECT_DOUBLE_EQ(scroll.y, H);
  EXPECT_EQ(objects[2]->name, "ScreenCurtain");
  EXPECT_EQ(objects[2]->tint, (engine::Color{1, 1, 1}));
  EXPECT_DOUBLE_EQ(objects[2]->alpha, 1);
  for (const auto& o : objects) EXPECT_FALSE(o->onTouch) << o->name;

  g.until(1000 - engine::kFrameMs);
  EXPECT_DOUBLE_EQ(scroll.y, H);  // the story waits a second
  g.until(1010);
  EXPECT_NEAR(objects[2]->alpha, 0.5, 0.02);
  g.poke();
  g.until(2100);
  EXPECT_DOUBLE_EQ(objects[2]->alpha, 0);

  // From 1 s on, the top edge rises evenly towards -10000, which it would reach at 257 s.
  const double speed = (H + 10000) / 256000;
  for (double t : {30000.0, 90000.0, 144000.0}) {
    g.until(t);
    g.poke();
    EXPECT_NEAR(scroll.y, H - speed * (g.rt().now() - 1000), 0.01) << "at " << t;
  }
  g.until(145000 - engine::kFrameMs);
  EXPECT_EQ(g.scene(), "epi");
  g.frame();
  EXPECT_EQ(g.scene(), "end");
}

TEST(Epilogue, PlaysItsMusicOnceAndPausesWhatStillPlaysWhenItLeaves) {
  Ending g("epi");
  const engine::SoundId probe = g.rt().audio().load("epibgm.wav", engine::kNoScope);
  const double musicMs = g.rt().audio().length(probe);
  g.rt().audio().release(probe);
  ASSERT_GT(musicMs, 0);

  const auto music = harness::sounds(g.rt(), "play", "epibgm.wav");
  ASSERT_EQ(music.size(), 1u);
  EXPECT_DOUBLE_EQ(music[0].t, 0);  // opened with the screen
  EXPECT_EQ(music[0].loops, 0);
  g.frame();
  const auto narration = harness::sounds(g.rt(), "play", "Epi4.mp3");
  ASSERT_EQ(narration.size(), 1u);
  EXPECT_EQ(narration[0].loops, 0);

  // The music is heard to its end and not again: what follows has only the narration, or
  // silence.
  if (musicMs < 144000) {
    g.until(musicMs - 500);
    EXPECT_TRUE(g.rt().audio().playing(music[0].channel));
    g.until(musicMs + 500);
    for (const std::string& file : flowtest::heard(g.rt())) EXPECT_NE(file, "epibgm.wav");
  }
  g.until(145000 - engine::kFrameMs);
  EXPECT_EQ(harness::sounds(g.rt(), "play", "epibgm.wav").size(), 1u);
  EXPECT_EQ(harness::sounds(g.rt(), "play", "Epi4.mp3").size(), 1u);
  g.frame();
  ASSERT_EQ(g.scene(), "end");
  // Both let go of when the epilogue goes; only the credits' own music goes on.
  EXPECT_EQ(harness::sounds(g.rt(), "release", "Epi4.mp3").size(), 1u);
  EXPECT_EQ(flowtest::heard(g.rt()), std::vector<std::string>{"epibgm.wav"});
  EXPECT_EQ(harness::sounds(g.rt(), "play", "epibgm.wav").back().loops, -1);
}

// The credits' texts, bottom first, as the player reads them.
struct CreditText {
  const char* name;
  int card;
  double size, dy;  // dy below the canvas centre
  bool heading;     // in the headings' pink, else white
};

const CreditText kCreditTexts[] = {
    {"card 1 heading", 1, 120, -280, true},
    {"card 1 first line", 1, 120, -100, false},
    {"card 1 second line", 1, 120, 80, false},
    {"card 2 heading", 2, 120, -280, true},
    {"card 2 line", 2, 120, -100, false},
    {"card 3 heading", 3, 120, -280, true},
    {"card 3 line", 3, 120, -100, false},
    {"card 4 heading", 4, 120, -280, true},
    {"card 4 line", 4, 120, -100, false},
    {"card 5 heading", 5, 120, -280, true},
    {"card 5 line", 5, 120, -100, false},
    {"card 6 heading", 6, 110, -280, true},
    {"card 6 first line", 6, 120, -100, false},
    {"card 6 second line", 6, 120, 80, true},
    {"card 7", 7, 110, -200, true},
};

TEST(Credits, DrawTheTitleAndEveryCardHiddenUnderTheCurtain) {
  Ending g("end", 800, 1200);
  const double cx = 400, cy = 600;
  const auto& objects = g.objects();
  ASSERT_EQ(objects.size(), 18u);
  EXPECT_EQ(objects[0]->tint, (engine::Color{0, 0, 0}));
  EXPECT_DOUBLE_EQ(objects[0]->width, 2000);
  const auto& title = static_cast<const engine::Image&>(*objects[1]);
  EXPECT_EQ(title.file, "title.png");
  EXPECT_DOUBLE_EQ(title.width, 766.43);
  EXPECT_DOUBLE_EQ(title.height, 202.86);
  EXPECT_DOUBLE_EQ(title.x, cx);
  EXPECT_DOUBLE_EQ(title.y, cy);
  EXPECT_DOUBLE_EQ(title.alpha, 1);
  for (size_t i = 0; i < std::size(kCreditTexts); ++i) {
    const CreditText& want = kCreditTexts[i];
    SCOPED_TRACE(want.name);
    const auto* t = dynamic_cast<const engine::Text*>(objects[2 + i].get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, want.name);
    EXPECT_EQ(t->font, "GhoulFriAOE.ttf");
    EXPECT_DOUBLE_EQ(t->size, want.size);
    EXPECT_DOUBLE_EQ(t->x, cx);
    EXPECT_DOUBLE_EQ(t->y, cy + want.dy);
    EXPECT_EQ(t->tint, want.heading ? (engine::Color{0.9, 0.7, 0.7}) : (engine::Color{1, 1, 1}));
    EXPECT_DOUBLE_EQ(t->alpha, 0);
  }
  EXPECT_EQ(objects[17]->name, "ScreenCurtain");
  EXPECT_DOUBLE_EQ(objects[17]->alpha, 1);
  for (const auto& o : objects) EXPECT_FALSE(o->onTouch) << o->name;

  EXPECT_EQ(g.textOf("card 1 heading"), "Programming:");
  EXPECT_EQ(g.textOf("card 2 heading"), "Graphics:");
  EXPECT_EQ(g.textOf("card 3 heading"), "Music:");
  EXPECT_EQ(g.textOf("card 4 heading"), "Sound Effects:");
  EXPECT_EQ(g.textOf("card 5 heading"), "Story:");
  EXPECT_EQ(g.textOf("card 6 heading"), "Special thanks to");
  EXPECT_EQ(g.textOf("card 6 second line"), "for voicing");
  EXPECT_EQ(g.textOf("card 7"), "The end");
}

TEST(Credits, NameTheSplashScreensTwoMakersAndAThirdPersonForTheVoice) {
  harness::Game splash;
  splash.start("splashscreen");
  auto named = [&](const char* n) {
    auto* t = dynamic_cast<engine::Text*>(harness::find(splash.rt(), n));
    return t ? t->text() : std::string("<none>");
  };
  const std::string first = named("first name"), second = named("second name");
  Ending g("end");
  EXPECT_EQ(g.textOf("card 1 first line"), first);
  EXPECT_EQ(g.textOf("card 1 second line"), second);
  for (const char* repeat : {"card 2 line", "card 4 line", "card 5 line"})
    EXPECT_EQ(g.textOf(repeat), first) << repeat;
  EXPECT_EQ(g.textOf("card 3 line"), second);
  const std::string voice = g.textOf("card 6 first line");
  EXPECT_FALSE(voice.empty());
  EXPECT_NE(voice, first);
  EXPECT_NE(voice, second);
}

TEST(Credits, ShowEachCardAloneInItsTurnThenLeaveForTheMenuAt56Seconds) {
  Ending g("end");
  auto alpha = [&](const char* name) { return g.obj(name).alpha; };
  // The alpha of card k's texts at time t: in from 7 s + 7 s × (k - 1) over 1 s, at 0.8,
  // out from 5 s later over 1 s.
  auto expected = [](int k, double t) {
    const double in = 7000 + 7000.0 * (k - 1), out = in + 5000;
    if (t <= in) return 0.0;
    if (t < in + 1000) return 0.8 * (t - in) / 1000;
    if (t <= out) return 0.8;
    if (t < out + 1000) return 0.8 * (1 - (t - out) / 1000);
    return 0.0;
  };
  g.until(2100);
  EXPECT_DOUBLE_EQ(alpha("ScreenCurtain"), 0);
  // Every quarter second: the title, then the cards on their schedule, never two at once.
  for (double t = 250; t < 56000 - 100; t += 250) {
    g.until(t);
    const double now = g.rt().now();
    const double titleWant = now <= 5000 ? 1 : now >= 6000 ? 0 : 1 - (now - 5000) / 1000;
    EXPECT_NEAR(alpha("title"), titleWant, 0.001) << "at " << now;
    bool seen[8] = {};
    for (const CreditText& c : kCreditTexts) {
      EXPECT_NEAR(alpha(c.name), expected(c.card, now), 0.001) << c.name << " at " << now;
      seen[c.card] = seen[c.card] || alpha(c.name) > 0;
    }
    EXPECT_LE(std::count(seen, seen + 8, true), 1) << "at " << now;
    if (static_cast<int>(t) % 5000 == 0) g.poke();
  }
  g.until(56000 - engine::kFrameMs);
  EXPECT_EQ(g.scene(), "end");
  g.frame();
  EXPECT_EQ(g.scene(), "mainMenue");

  // The music: opened with the credits, looping, paused as they leave, then let go of.
  const auto plays = harness::sounds(g.rt(), "play", "epibgm.wav");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_DOUBLE_EQ(plays[0].t, 0);
  EXPECT_EQ(plays[0].loops, -1);
  const auto pauses = harness::sounds(g.rt(), "pause", "epibgm.wav");
  ASSERT_EQ(pauses.size(), 1u);
  EXPECT_NEAR(pauses[0].t, 56000, kEps);
  EXPECT_EQ(harness::sounds(g.rt(), "release", "epibgm.wav").size(), 1u);
}

}  // namespace
