// The panels above the real level scene: pause over a level that plays on, the death
// panel at the fourth harmful landing, the success panel when a level's target is
// reached, and where their buttons lead.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "level/level_scene.h"
#include "level/levels.h"
#include "tests/flow_probe.h"

namespace {

// A game on a level scene, with a hand on its swimmers.
struct LevelGame : harness::Game {
  engine::DisplayObject& obj(const std::string& name) {
    engine::DisplayObject* o = harness::find(rt(), name);
    if (!o) ADD_FAILURE() << "nothing named " << name;
    static engine::Rect none(0, 0);
    return o ? *o : none;
  }
  std::string text(const std::string& name) {
    auto* t = dynamic_cast<engine::Text*>(harness::find(rt(), name));
    return t ? t->text() : "<none>";
  }
  level::LevelScene& level() { return *dynamic_cast<level::LevelScene*>(rt().scenes().current()); }
  // Starts the level and waits until its curtain has lifted and it answers touches; the
  // swimmers are kept out of the water so that only the test's heads bite.
  void play(const std::string& scene) {
    start(scene);
    untilPlayable();
  }
  void untilPlayable() {
    wait(4100);
    for (const level::SwimmerSlot& s : level().table().swimmerSlots) {
      engine::DisplayObject& o = obj("Swimmer " + std::to_string(s.category));
      rt().tweens().cancelOn(&o);
      o.x = s.startX < s.exitX ? -2000 : 4000;
    }
  }
  void until(const std::function<bool()>& pred, double limitMs = 10000) {
    const double t0 = rt().now();
    while (!pred() && rt().now() - t0 <= limitMs) frame();
    EXPECT_TRUE(pred()) << "waited " << limitMs << " ms in vain";
  }
  // Puts the swimmer of that category on the Hook: the next frame's contacts catch it.
  void hook(unsigned category) {
    engine::DisplayObject& o = obj("Swimmer " + std::to_string(category));
    rt().tweens().cancelOn(&o);
    obj("Hook").worldCentre(&o.x, &o.y);
    frame();
    ASSERT_NE(harness::find(rt(), "CaughtImage"), nullptr);
    o.x = -2000;
  }
  // Catches the head at the hook at rest and waits for its landing.
  void land(unsigned category) {
    hook(category);
    until([&] { return level().hookActive(); });
  }
  void tapOn(const std::string& name) {
    double x, y;
    obj(name).worldCentre(&x, &y);
    tap(x, y);
  }
};

constexpr unsigned kDeadly = 64, kDodo = 16, kHead1 = 2;

TEST(FlowLevel, PauseThenRestartLeadsThroughHowToAFreshLevelZero) {
  LevelGame g;
  g.play("game scene");
  g.land(kDodo);
  g.land(kDeadly);
  // A head caught on the way up is still landed and scored with the panel up.
  g.down(400, 800);
  g.wait(600);
  g.up(400, 800);
  g.frame();
  g.hook(kHead1);
  g.tapOn("pause button");
  ASSERT_EQ(g.overlay(), "pause");
  EXPECT_FALSE(g.level().hookActive());
  g.until([&] { return g.level().hookActive(); });
  EXPECT_EQ(g.state().score, 150);
  g.wait(100);
  EXPECT_EQ(g.state().S, 150);
  EXPECT_EQ(g.overlay(), "pause");
  EXPECT_TRUE(harness::sounds(g.rt(), "pause", "game bg 1.wav").empty());

  g.tapOn("Restart button");
  EXPECT_EQ(g.scene(), "how");
  EXPECT_FALSE(g.rt().scenes().loaded("game scene"));
  EXPECT_EQ(harness::sounds(g.rt(), "pause", "game bg 1.wav").size(), 1u);
  EXPECT_EQ(harness::sounds(g.rt(), "release", "game bg 1.wav").size(), 1u);
  g.wait(5900);
  EXPECT_EQ(g.scene(), "how");
  g.wait(200);
  ASSERT_EQ(g.scene(), "game scene");
  EXPECT_EQ(g.state().score, 0);
  EXPECT_EQ(g.level().harmfulCount(), 0);
  for (int i = 1; i <= 3; ++i)
    EXPECT_NE(harness::find(g.rt(), "HeartIcon " + std::to_string(i)), nullptr);
  EXPECT_EQ(g.text("ScoreLabel"), "0");
  g.wait(100);
  EXPECT_EQ(g.state().S, 0);
  EXPECT_EQ(harness::sounds(g.rt(), "play", "game bg 1.wav").size(), 2u);
}

TEST(FlowLevel, TheFourthHarmfulLandingShowsTheDeathPanelWithTheScore) {
  LevelGame g;
  g.play("game scene");
  g.land(kDodo);
  g.wait(100);
  for (int i = 0; i < 3; ++i) g.land(kDeadly);
  EXPECT_EQ(g.overlay(), "");
  g.land(kDeadly);
  ASSERT_EQ(g.overlay(), "death scene");
  EXPECT_EQ(g.text("score text"), "100");
  // The pause button lies under the shade.
  g.tapOn("pause button");
  EXPECT_EQ(g.overlay(), "death scene");

  g.tapOn("Restart button");
  EXPECT_EQ(g.scene(), "how");
  EXPECT_TRUE(g.state().replayBg);
  g.wait(6100);
  ASSERT_EQ(g.scene(), "game scene");
  g.untilPlayable();
  for (int i = 0; i < 4; ++i) g.land(kDeadly);
  ASSERT_EQ(g.overlay(), "death scene");
  EXPECT_EQ(g.text("score text"), "0");
  g.tapOn("Main Menu button");
  EXPECT_EQ(g.scene(), "mainMenue");
  EXPECT_FALSE(g.rt().scenes().loaded("game scene"));
  g.wait(400);
  EXPECT_EQ(flowtest::heard(g.rt()), std::vector<std::string>{"start bg.wav"});
}

// A story level's table: level 0's scene with a target, as the story levels will have.
TEST(FlowLevel, ALevelWithATargetShowsItsSuccessPanelWithinATenthOfASecond) {
  struct Case {
    int number;
    const char* panel;
    const char* button;
    const char* next;
  };
  for (const Case& c : {Case{1, "success", "Next button", "how2"},
                        Case{5, "successFinal", "Continue button", "epi"}}) {
    SCOPED_TRACE(c.panel);
    level::LevelSpec table = level::level0();
    table.number = c.number;
    table.targetScore = 150;
    LevelGame g;
    g.rt().scenes().add(kit::kLevelScenes[c.number], [&g, &table](engine::Runtime& rt) {
      return std::make_unique<level::LevelScene>(rt, g.context(), table);
    });
    g.play(kit::kLevelScenes[c.number]);
    g.land(kDodo);  // one catch short
    g.wait(300);
    EXPECT_EQ(g.overlay(), "");
    g.land(kHead1);  // exactly the target
    const double landed = g.rt().now();
    g.until([&] { return g.overlay() == c.panel; }, 100);
    EXPECT_LE(g.rt().now() - landed, 100);
    EXPECT_EQ(g.text("score text"), "150");
    EXPECT_EQ(harness::sounds(g.rt(), "pause", "game bg 1.wav").size(), 1u);
    // One more head landed beneath the panel raises the score, not S or the panel.
    g.land(kHead1);
    g.wait(300);
    EXPECT_EQ(g.state().score, 200);
    EXPECT_EQ(g.state().S, 150);
    EXPECT_EQ(g.text("score text"), "150");
    EXPECT_EQ(harness::sounds(g.rt(), "play", "HA HA HA.wav").size(), 1u);
    g.tapOn(c.button);
    EXPECT_EQ(g.scene(), c.next);
    EXPECT_FALSE(g.rt().scenes().loaded(kit::kLevelScenes[c.number]));
  }
}

}  // namespace
