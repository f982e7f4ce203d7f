// SPDX-License-Identifier: Zlib
// A level session for the level tests: a level's scene (level 0's, or any table's) started
// at time 0, lookups by name, and helpers that hook a chosen swimmer or park the traffic
// so that nothing else bites.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "kit/names.h"
#include "level/level_scene.h"
#include "level/levels.h"
#include "level/register.h"
#include "tests/harness.h"

namespace leveltest {

// The frame time of the fixed clock.
constexpr double kFrame = engine::kFrameMs;

struct Level : harness::Game {
  // The level of `table` (registered under its number's scene name, in place of the
  // game's) on a screen of w x h pixels ("1080x1920" gives an 800 x 1423 canvas). The
  // table must outlive the session.
  explicit Level(int w = 800, int h = 1200, const level::LevelSpec& table = level::level0())
      : Game(w, h) {
    level::registerLevel(rt().scenes(), context(), table);
    start(kit::kLevelScenes[table.number]);
  }
  explicit Level(const level::LevelSpec& table) : Level(800, 1200, table) {}

 protected:
  // A session that starts no scene yet.
  struct Unstarted {};
  Level(Unstarted, int w, int h) : Game(w, h) {}

 public:
  bool has(const std::string& name) { return harness::find(rt(), name) != nullptr; }
  engine::DisplayObject& line() { return obj("FishingLine"); }
  engine::DisplayObject& hook() { return obj("Hook"); }
  // The level scene shown (the test fails if none is).
  level::LevelScene& scene() {
    auto* s = dynamic_cast<level::LevelScene*>(rt().scenes().current());
    if (!s) ADD_FAILURE() << "no level is shown";
    return *s;
  }
  std::string text(const std::string& name) {
    auto* t = dynamic_cast<engine::Text*>(harness::find(rt(), name));
    return t ? t->text() : "<none>";
  }

  // Waits until the curtain has lifted and the level answers touches.
  void untilPlayable() {
    until([&] { return obj("FadeCurtain").alpha == 0; });
    frame();
  }
  // Steps frames until pred holds (at most limitMs); returns the ms that passed.
  double until(const std::function<bool()>& pred, double limitMs = 10000) {
    const double t0 = rt().now();
    while (!pred()) {
      if (rt().now() - t0 > limitMs) {
        ADD_FAILURE() << "waited " << limitMs << " ms in vain";
        break;
      }
      frame();
    }
    return rt().now() - t0;
  }
  // Queues a press and returns after the frame that delivers it.
  void press(double x, double y) {
    down(x, y);
    frame();
  }
  void release(double x, double y) {
    up(x, y);
    frame();
  }

  // Keeps every swimmer out of the water and out of the traffic: neither at its start
  // nor past its exit, so the ticks leave it be.
  void parkSwimmers() {
    for (const level::SwimmerSlot& s : scene().table().swimmerSlots) {
      engine::DisplayObject& o = obj("Swimmer " + std::to_string(s.category));
      rt().tweens().cancelOn(&o);
      o.x = s.startX < s.exitX ? -2000 : 4000;
    }
  }
  // Puts a swimmer on the Hook's circle; the next frame's contacts catch it.
  engine::DisplayObject& onHook(unsigned category) {
    engine::DisplayObject& o = obj("Swimmer " + std::to_string(category));
    rt().tweens().cancelOn(&o);
    double cx, cy;
    hook().worldCentre(&cx, &cy);
    o.x = cx;
    o.y = cy;
    return o;
  }
  // Catches the swimmer with the hook where it is and puts it out of the way again (no
  // slot starts or ends there), so that the Hook made at the landing finds it gone.
  void grab(unsigned category) {
    engine::DisplayObject& sw = onHook(category);
    frame();
    EXPECT_TRUE(has("CaughtImage"));
    sw.x = -2000;
    for (const level::SwimmerSlot& s : scene().table().swimmerSlots)
      if (s.category == category && s.startX > s.exitX) sw.x = 4000;
  }
  // Catches the swimmer and waits for its landing.
  void land(unsigned category) {
    grab(category);
    until([&] { return scene().hookActive(); });
  }
  // Journal entries of one operation on one file.
  size_t count(const std::string& op, const std::string& file) {
    return harness::sounds(rt(), op, file).size();
  }
};

}  // namespace leveltest
