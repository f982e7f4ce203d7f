// SPDX-License-Identifier: Zlib
// The pause, death and success panels as the player meets them above a running level:
// what they show, how their shade and buttons take touches, where their buttons lead, and
// what they say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/flow_game.h"

namespace {

using engine::Phase;
using flowtest::FlowGame;
using flowtest::kDodo;

// A shade-only point of every panel (below the panels' buttons, beside their texts).
constexpr double kShadeX = 60, kShadeY = 1100;

engine::Scene* panel(FlowGame& g, const std::string& name) {
  engine::Scene* s = g.rt().scenes().find(name);
  return s && s->created() ? s : nullptr;
}

std::string textOf(FlowGame& g, const std::string& name) {
  auto* t = dynamic_cast<engine::Text*>(harness::find(g.rt(), name));
  return t ? t->text() : "<none>";
}

// Starts level n and opens the panel asked for the way the player would.
void open(FlowGame& g, int level, const std::string& which) {
  g.play(level);
  if (which == "pause") g.tapOn("pause button");
  if (which == "death scene") g.die();
  if (which == "success" || which == "successFinal") g.win();
  ASSERT_EQ(g.overlay(), which);
}

TEST(OverlayPanels, DrawTheirObjectsBottomFirstAtTheirPlaces) {
  struct Want {
    const char* name;
    const char* what;  // file of an image, text of a text, "" for the shade
    double w, h;       // size of an image or rectangle; for a text w is the font size
    double dx, dy;     // from the canvas centre
    engine::Color tint;
    double alpha;
  };
  const engine::Color white{1, 1, 1}, heading{0.8, 0.6, 0.61}, body{0.6, 0.7, 0.71};
  const std::vector<Want> outcome = {
      {"OverlayShade", "", 2000, 3000, 0, 0, {0.1, 0.15, 0.1}, 0.9},
      {"panel", "option background.png", 428, 377, 0, 0, white, 1},
  };
  struct Case {
    const char* scene;
    std::vector<Want> objects;
  };
  const std::vector<Case> cases = {
      {"pause",
       {{"OverlayShade", "", 2000, 3000, 0, 0, {0.2, 0.25, 0.2}, 0.3},
        {"panel", "option background.png", 428, 377, 0, 0, white, 1},
        {"Restart button", "restart.png", 318, 118, 0, -80, white, 1},
        {"Main Menu button", "main menu button.png", 318, 118, 0, 80, white, 1}}},
      {"death scene",
       {outcome[0],
        outcome[1],
        {"Restart button", "restart.png", 318, 118, 0, -80, white, 1},
        {"Main Menu button", "main menu button.png", 318, 118, 0, 80, white, 1},
        {"title", "You're dead.", 150, 0, 0, -300, heading, 1},
        {"score caption", "Your score:", 120, 0, 0, 280, body, 1},
        {"score text", "1234", 200, 0, 0, 420, body, 1}}},
      {"success",
       {outcome[0],
        outcome[1],
        {"Next button", "nextLevel.png", 318, 118, 0, -80, white, 1},
        {"Main Menu button", "main menu button.png", 318, 118, 0, 80, white, 1},
        {"title", "success!", 200, 0, 0, -400, heading, 1},
        {"score caption", "Your score:", 120, 0, 0, 280, body, 1},
        {"score text", "1234", 200, 0, 0, 420, body, 1}}},
      {"successFinal",
       {outcome[0],
        {"panel", "option background.png", 398, 238.5, 0, 30, white, 1},
        {"Continue button", "continue.png", 318, 118, 0, 30, white, 1},
        {"title", "success!", 200, 0, 0, -500, heading, 1},
        {"score caption", "Your score:", 120, 0, 0, 280, body, 1},
        {"score text", "1234", 200, 0, 0, 420, body, 1},
        {"thanks 1", "thank you", 100, 0, 0, -375, body, 1},
        {"thanks 2", "for", 100, 0, 0, -305, body, 1},
        {"thanks 3", "playing", 100, 0, 0, -235, body, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    FlowGame g(std::nullopt, 1080, 1920);  // a 800 × 1423 canvas: the centre is not 400, 600
    const double cx = 400, cy = 1423 / 2.0;
    g.start("game scene5");
    g.state().S = 1234;
    g.rt().scenes().showOverlay(c.scene);
    const auto& kids = g.rt().scenes().overlay()->view().children();
    ASSERT_EQ(kids.size(), c.objects.size());
    for (size_t i = 0; i < kids.size(); ++i) {
      const engine::DisplayObject& o = *kids[i];
      const Want& w = c.objects[i];
      SCOPED_TRACE(w.name);
      EXPECT_EQ(o.name, w.name);
      EXPECT_DOUBLE_EQ(o.x, cx + w.dx);
      EXPECT_DOUBLE_EQ(o.y, cy + w.dy);
      EXPECT_EQ(o.tint, w.tint);
      EXPECT_DOUBLE_EQ(o.alpha, w.alpha);
      if (o.kind == engine::Kind::Text) {
        const auto& t = static_cast<const engine::Text&>(o);
        EXPECT_EQ(t.text(), w.what);
        EXPECT_EQ(t.font, "GhoulFriAOE.ttf");
        EXPECT_DOUBLE_EQ(t.size, w.w);
      } else {
        if (o.kind == engine::Kind::Image)
          EXPECT_EQ(static_cast<const engine::Image&>(o).file, w.what);
        else
          EXPECT_EQ(o.kind, engine::Kind::Rect);
        EXPECT_DOUBLE_EQ(o.width, w.w);
        EXPECT_DOUBLE_EQ(o.height, w.h);
      }
      // Only the shade and the buttons take touches; the rest lets them through.
      const bool takes = i == 0 || std::string(w.name).find("button") != std::string::npos;
      EXPECT_EQ(static_cast<bool>(o.onTouch), takes);
    }
  }
}

TEST(OverlayPanels, TheShadeSwallowsEveryTouchAndOnlyThePauseShadeCloses) {
  for (const char* which : {"pause", "death scene", "success"}) {
    SCOPED_TRACE(which);
    FlowGame g(100);
    open(g, 1, which);
    // The pause button lies under the shade; so do the panel and every text.
    std::vector<std::pair<double, double>> spots = {g.at("pause button"), g.at("panel")};
    for (const char* t : {"title", "score caption", "score text"})
      if (harness::find(g.rt(), t)) spots.push_back(g.at(t));
    for (auto [x, y] : spots) {
      g.tap(x, y);
      if (std::string(which) == "pause") {
        // Any touch off the buttons closes the panel; the level never stopped.
        EXPECT_EQ(g.overlay(), "");
        g.wait(400);
        EXPECT_EQ(panel(g, "pause"), nullptr);
        EXPECT_EQ(g.scene(), "game scene1");
        EXPECT_TRUE(g.rt().audio().playing(g.level().musicChannel()));
        break;
      }
      EXPECT_EQ(g.overlay(), which) << "the touch reached no button of the level";
    }
  }
}

TEST(OverlayPanels, TheLevelRunsOnBeneathPauseAndItsMusicNeverStops) {
  FlowGame g;
  open(g, 0, "pause");
  g.land(flowtest::kHead1);  // a catch reeled in before the pause comes home
  g.wait(100);
  EXPECT_EQ(g.state().S, 50);
  g.land(kDodo);
  g.wait(100);
  EXPECT_EQ(g.state().S, 150);
  g.tap(kShadeX, kShadeY);
  g.wait(400);
  EXPECT_EQ(g.overlay(), "");
  EXPECT_EQ(g.state().score, 150);
  EXPECT_TRUE(harness::sounds(g.rt(), "pause", "game bg 1.wav").empty());
  EXPECT_TRUE(g.rt().audio().playing(g.level().musicChannel()));
}

TEST(OverlayPanels, AButtonActsWhereverTheFingerIsLifted) {
  struct Case {
    const char* name;
    bool downOnButton;
  };
  for (const Case& c : {Case{"down on the shade, up on Restart", false},
                        Case{"down on Restart, up on the shade", true}}) {
    SCOPED_TRACE(c.name);
    FlowGame g;
    open(g, 3, "pause");
    auto [bx, by] = g.at("Restart button");
    auto* restart = harness::find(g.rt(), "Restart button");
    if (c.downOnButton) {
      g.down(bx, by);
      g.frame();
      EXPECT_EQ(restart->tint, (engine::Color{0.5, 0.5, 0.5}));
      g.move(kShadeX, kShadeY);
      g.frame();
      g.up(kShadeX, kShadeY);
    } else {
      g.down(kShadeX, kShadeY);
      g.frame();
      g.move(bx, by);
      g.frame();
      g.up(bx, by);
    }
    g.frame();
    EXPECT_EQ(g.scene(), "how3");
    EXPECT_FALSE(g.rt().scenes().loaded("game scene3"));
    EXPECT_EQ(g.rt().touch().focus(), nullptr);
  }
}

TEST(OverlayPanels, ACancelledTouchChangesNothingButTheTintAndGivesTheFocusBack) {
  FlowGame g;
  open(g, 2, "pause");
  auto [bx, by] = g.at("Restart button");
  g.down(bx, by);
  g.frame();
  EXPECT_EQ(harness::find(g.rt(), "Restart button")->tint, (engine::Color{0.5, 0.5, 0.5}));
  g.cancel(bx, by);
  g.frame();
  EXPECT_EQ(harness::find(g.rt(), "Restart button")->tint, (engine::Color{1, 1, 1}));
  EXPECT_EQ(g.overlay(), "pause");
  EXPECT_EQ(g.scene(), "game scene2");
  EXPECT_EQ(g.rt().touch().focus(), nullptr);
  // The next touch goes where it lands: on the shade it closes the panel, no restart.
  g.tap(kShadeX, kShadeY);
  g.wait(400);
  EXPECT_EQ(g.scene(), "game scene2");
  EXPECT_EQ(g.overlay(), "");
  EXPECT_EQ(g.loads("game scene2"), 1);
}

// Restart from pause and death, and Next from success, by level: the panel fades out
// first, then the level is removed, then its page (or the next level's) is built; the
// page leads to a level built from scratch.
TEST(OverlayPanels, RestartAndNextLeadByLevelThroughThePageToAFreshLevel) {
  struct Case {
    const char* panel;
    const char* button;
    int level;
    int lands;  // the level that follows the page
  };
  std::vector<Case> cases;
  for (int n = 0; n <= 5; ++n) {
    cases.push_back({"pause", "Restart button", n, n});
    cases.push_back({"death scene", "Restart button", n, n});
  }
  for (int n = 1; n <= 4; ++n) cases.push_back({"success", "Next button", n, n + 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.panel) + " level " + std::to_string(c.level));
    FlowGame g(100);
    open(g, c.level, c.panel);
    g.wait(100);  // the panel's line is under way
    g.state().replayBg = false;
    g.tapOn(c.button);
    const std::string page = kit::kTutorialPages[c.lands];
    EXPECT_EQ(g.scene(), page);
    EXPECT_EQ(g.log->back(),
              std::string(kit::kLevelScenes[c.level]) + ":destroy panel=fading ahead=");
    EXPECT_FALSE(g.rt().scenes().loaded(kit::kLevelScenes[c.level]));
    const bool pause = std::string(c.panel) == "pause";
    // The death and success panels set replayBg; pause leaves it to the page and level.
    EXPECT_EQ(g.state().replayBg, !pause || c.lands == 0);
    // No sound carries over: the level's music and the panel's line were cut.
    EXPECT_TRUE(flowtest::heard(g.rt()).empty());
    if (pause) {
      EXPECT_EQ(harness::sounds(g.rt(), "pause", "game bg 1.wav").size(), 1u);
    } else {
      const char* line =
          std::string(c.panel) == "death scene" ? "I would rather.wav" : "HA HA HA.wav";
      EXPECT_EQ(harness::sounds(g.rt(), "pause", line).size(), 1u);
    }
    EXPECT_NE(panel(g, c.panel), nullptr);  // still fading
    g.wait(400);
    EXPECT_EQ(panel(g, c.panel), nullptr);
    g.wait(c.lands == 0 ? 6000 : 13000);
    EXPECT_EQ(g.scene(), kit::kLevelScenes[c.lands]);
    EXPECT_EQ(g.loads(kit::kLevelScenes[c.lands]), c.lands == c.level ? 2 : 1);
    EXPECT_EQ(g.state().level, c.lands);
    EXPECT_EQ(g.state().score, 0);
    g.wait(100);
    EXPECT_EQ(g.state().S, 0);
  }
}

TEST(OverlayPanels, MainMenuFromEveryPanelLeadsToAFreshlyBuiltMenu) {
  for (const char* which : {"pause", "death scene", "success"}) {
    SCOPED_TRACE(which);
    FlowGame g(100);
    open(g, 4, which);
    g.wait(100);
    g.state().replayBg = false;
    g.tapOn("Main Menu button");
    EXPECT_EQ(g.scene(), "mainMenue");
    EXPECT_EQ(g.log->back(), "game scene4:destroy panel=fading ahead=");
    for (const char* level : kit::kLevelScenes) EXPECT_FALSE(g.rt().scenes().loaded(level));
    const bool pause = std::string(which) == "pause";
    EXPECT_EQ(g.state().replayBg, !pause);
    // The menu opens from the beginning: its buttons still below the canvas, its music new.
    EXPECT_DOUBLE_EQ(harness::find(g.rt(), "Play button")->y, 1200 - 100 + 3000);
    EXPECT_EQ(harness::sounds(g.rt(), "play", "start bg.wav").size(), 1u);
    g.wait(400);
    EXPECT_EQ(panel(g, which), nullptr);
    EXPECT_EQ(flowtest::heard(g.rt()), std::vector<std::string>{"start bg.wav"});
  }
}

TEST(OverlayPanels, OutcomePanelsShowTheScoreAsItWasWhenTheyOpened) {
  // The heads landed before the death: none, or three DodoHeads and a Head1.
  for (const std::vector<unsigned>& heads :
       {std::vector<unsigned>{}, std::vector<unsigned>{kDodo, kDodo, kDodo, flowtest::kHead1}}) {
    const int points = heads.empty() ? 0 : 350;
    SCOPED_TRACE(points);
    FlowGame g;
    g.play(0);
    for (unsigned h : heads) g.land(h);
    g.wait(100);
    g.die();
    EXPECT_EQ(textOf(g, "score text"), std::to_string(points));
    // One more head caught lands beneath the panel: S follows, the panel not.
    g.land(8);  // a Head3, 60 points
    g.wait(200);
    EXPECT_EQ(g.state().S, points + 60);
    EXPECT_EQ(textOf(g, "score text"), std::to_string(points));
  }
  FlowGame g(100);
  g.play(1);
  g.win();
  ASSERT_EQ(g.overlay(), "success");
  g.land(4);  // a Head2, 55 points
  g.wait(300);
  EXPECT_EQ(g.state().S, 100);
  EXPECT_EQ(textOf(g, "score text"), "100");
}

TEST(OverlayPanels, TheLineStartsTenMillisecondsAfterThePanelOpens) {
  struct Case {
    const char* panel;
    int level;
    const char* line;
  };
  for (const Case& c :
       {Case{"death scene", 2, "I would rather.wav"}, Case{"success", 2, "HA HA HA.wav"},
        Case{"successFinal", 5, "HA HA HA.wav"}}) {
    SCOPED_TRACE(c.panel);
    FlowGame g(100);
    g.start(kit::kLevelScenes[c.level]);
    g.frame();
    const double opened = g.rt().now();
    g.rt().scenes().showOverlay(c.panel);
    ASSERT_EQ(harness::sounds(g.rt(), "load", c.line).size(), 1u);
    g.wait(500);
    const auto plays = harness::sounds(g.rt(), "play", c.line);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].loops, 0);
    EXPECT_GE(plays[0].t, opened + 10);
    EXPECT_LT(plays[0].t, opened + 10 + engine::kFrameMs);
  }
}

TEST(OverlayPanels, AButtonReleasedWithinTenMillisecondsLeavesBeforeTheLinePlays) {
  for (const char* button : {"Restart button", "Main Menu button"}) {
    SCOPED_TRACE(button);
    FlowGame g;
    g.play(1);
    g.die();
    auto [x, y] = g.at(button);
    g.down(x, y);
    g.up(x, y);
    g.frame();  // press and release come before the line's 10 ms are up
    EXPECT_EQ(g.scene(), std::string(button) == "Restart button" ? "how1" : "mainMenue");
    g.wait(600);
    EXPECT_TRUE(harness::sounds(g.rt(), "play", "I would rather.wav").empty());
    EXPECT_EQ(harness::sounds(g.rt(), "release", "I would rather.wav").size(), 1u);
  }
}

TEST(OverlayPanels, AFingerHeldWhileAPanelOpensDoesNothingToItToItsEnd) {
  FlowGame g;
  g.play(1);
  for (int i = 0; i < 3; ++i) g.land(flowtest::kDeadly);
  g.press(400, 700);  // the finger is on the water when the fourth head lands
  g.wait(200);
  g.die();
  auto [x, y] = g.at("Main Menu button");
  g.move(x, y);
  g.frame();
  g.up(x, y);
  g.frame();
  EXPECT_EQ(g.scene(), "game scene1");
  EXPECT_EQ(g.overlay(), "death scene");
  EXPECT_EQ(harness::find(g.rt(), "Main Menu button")->tint, (engine::Color{1, 1, 1}));
  // The next touch is the panel's.
  g.tap(x, y);
  EXPECT_EQ(g.scene(), "mainMenue");
}

TEST(OverlayPanels, TheShadeCoversAWideCanvasToItsSides) {
  FlowGame g(std::nullopt, 3000, 1000);
  ASSERT_GT(g.rt().canvasW(), 2000);
  open(g, 0, "pause");
  const engine::DisplayObject* shade = harness::find(g.rt(), "OverlayShade");
  ASSERT_NE(shade, nullptr);
  for (double x : {2.0, g.rt().canvasW() - 2.0}) EXPECT_TRUE(shade->contains(x, 10)) << x;
  g.tap(g.rt().canvasW() - 2.0, 600);
  g.wait(400);
  EXPECT_EQ(g.overlay(), "")
      << "the touch at the side closed the panel: it did not reach the level";
}

TEST(OverlayPanels, AnOutcomeAskedForUnderPauseTakesItsPlaceAtOnce) {
  for (const char* outcome : {"death scene", "successFinal"}) {
    SCOPED_TRACE(outcome);
    FlowGame g(100);
    open(g, 5, "pause");
    if (std::string(outcome) == "death scene")
      g.die();
    else
      g.win();
    EXPECT_EQ(g.overlay(), outcome);
    EXPECT_EQ(panel(g, "pause"), nullptr);  // gone without its fade
    EXPECT_EQ(harness::findAll(g.rt(), "OverlayShade").size(), 1u);
    // Asking again for the panel that is up changes nothing.
    engine::DisplayObject* shade = harness::find(g.rt(), "OverlayShade");
    g.rt().scenes().showOverlay(outcome);
    g.wait(100);
    EXPECT_EQ(harness::find(g.rt(), "OverlayShade"), shade);
    EXPECT_EQ(harness::sounds(
                  g.rt(), "play",
                  std::string(outcome) == "death scene" ? "I would rather.wav" : "HA HA HA.wav")
                  .size(),
              1u);
    // Its buttons work as ever.
    g.tapOn(std::string(outcome) == "death scene" ? "Restart button" : "Continue button");
    EXPECT_EQ(g.scene(), std::string(outcome) == "death scene" ? "how5" : "epi");
  }
}

TEST(OverlayPanels, ContinueLeadsToTheEpilogueAfterTheAllLevelsRemoval) {
  FlowGame g(100);
  open(g, 5, "successFinal");
  g.wait(100);
  EXPECT_TRUE(g.rt().audio().paused(g.level().musicChannel()));
  g.state().replayBg = false;
  g.tapOn("Continue button");
  EXPECT_EQ(g.scene(), "epi");
  EXPECT_EQ(g.log->back(), "game scene5:destroy panel=fading ahead=");
  for (const char* level : kit::kLevelScenes) EXPECT_FALSE(g.rt().scenes().loaded(level));
  EXPECT_TRUE(g.state().replayBg);
  EXPECT_EQ(harness::sounds(g.rt(), "pause", "HA HA HA.wav").size(), 1u);
}

}  // namespace
