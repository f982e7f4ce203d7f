// SPDX-License-Identifier: Zlib
// Scenes, Overlays, touch delivery and scene ownership.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace {

using engine::Phase;
using harness::Probe;

// A runtime with probe scenes registered by name; each probe's handlers log to `log`.
struct Fixture {
  // Written by the probes' handlers through the captured `this`, so a Fixture has to stay at the
  // address where its scenes were added. Tests clear it between steps to compare only what the
  // last call caused.
  std::vector<std::string> log;
  // Counts loads over all scenes together, which tells a scene built anew from one merely shown
  // again.
  int loads = 0;
  // Last, so that scenes destroyed with it still find the log.
  engine::Runtime rt{engine::RuntimeConfig{}};

  // Registers a factory and builds nothing yet: the probe is made and loaded when the scene is
  // first gone to or shown. `name` and `create` are captured by value, since the factory and the
  // handlers run after this call has returned, and run again if the scene is removed and gone to
  // once more.
  void add(const std::string& name, const std::function<void(Probe&)>& create = {}) {
    rt.scenes().add(name, [this, name, create](engine::Runtime& r) {
      auto p = std::make_unique<Probe>(r);
      p->onLoad = [this, name](Probe&) {
        ++loads;
        log.push_back(name + ":load");
      };
      p->onCreate = [this, name, create](Probe& s) {
        // Logged ahead of the test's own `create`, so whatever that one logs comes after it.
        log.push_back(name + ":create");
        if (create) create(s);
      };
      p->onWillShow = [this, name](Probe&) { log.push_back(name + ":willShow"); };
      p->onDidShow = [this, name](Probe&) { log.push_back(name + ":didShow"); };
      p->onWillHide = [this, name](Probe&) { log.push_back(name + ":willHide"); };
      p->onDidHide = [this, name](Probe&) { log.push_back(name + ":didHide"); };
      p->onDestroy = [this, name](Probe&) { log.push_back(name + ":destroy"); };
      return p;
    });
  }
  // A step is a thirtieth of a second of engine time: 3 frames make 100 ms, 12 make 400 ms. The
  // tests' frame counts rest on this.
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.step();
  }
  // Queued input is delivered by the step that follows, so the handlers have run when this
  // returns. That step also moves timers and fades on by one frame.
  void touch(Phase p, double x, double y) {
    rt.touch().queue({p, x, y});
    rt.step();
  }
};

// A full-canvas touch area that records its phases and reports them handled or not.
std::shared_ptr<engine::Rect> pad(Probe& s, const std::string& name, std::vector<std::string>* got,
                                  bool handled, bool takeFocus = false) {
  auto r = s.make<engine::Rect>(800, 1200);
  r->name = name;
  // Positions are centres: (400, 600) with a size of 800 by 1200 covers the canvas from corner to
  // corner.
  r->x = 400;
  r->y = 600;
  r->alpha = 0;
  // Without this an object of alpha 0 is passed over by touches, as `hidden` is in the focus test
  // below.
  r->touchArea = true;
  engine::Runtime& rt = s.runtime();
  // The handler is stored in the rectangle itself, so it captures a plain pointer; a shared one
  // would make the rectangle own itself and never be freed.
  engine::Rect* raw = r.get();
  r->onTouch = [got, name, handled, takeFocus, &rt, raw](const engine::TouchEvent& e) {
    // The phase is logged as its number: 0 for Began, 1 for Moved, 2 for Ended.
    got->push_back(name + ":" + std::to_string(static_cast<int>(e.phase)));
    if (takeFocus && e.phase == Phase::Began) rt.touch().setFocus(raw->shared_from_this());
    if (takeFocus && e.phase == Phase::Ended) rt.touch().releaseFocus();
    return handled;
  };
  // Objects added later lie above earlier ones and are offered a touch first, so the order of
  // pad() calls in a scene decides who hears it.
  s.add(r);
  return r;
}

TEST(EngineScenes, GotoRunsTheLifecycleAndRemoveReloadsTheModule) {
  Fixture f;
  f.add("a");
  f.add("b");
  f.rt.scenes().gotoScene("a");
  EXPECT_EQ(f.log, (std::vector<std::string>{"a:load", "a:create", "a:willShow", "a:didShow"}));
  f.log.clear();
  f.rt.scenes().gotoScene("b");
  // The new scene is completely shown before the old one starts to hide. The old one is neither
  // destroyed nor unloaded.
  EXPECT_EQ(f.log, (std::vector<std::string>{"b:load", "b:create", "b:willShow", "b:didShow",
                                             "a:willHide", "a:didHide"}));
  f.log.clear();
  f.rt.scenes().gotoScene("a");  // still loaded and created: shown again, not rebuilt
  EXPECT_EQ(f.log[0], "a:willShow");
  f.rt.scenes().remove("b");
  f.rt.scenes().remove("a");
  f.rt.scenes().remove("a");  // not loaded: nothing
  EXPECT_EQ(f.rt.scenes().current(), nullptr);
  f.log.clear();
  f.rt.scenes().gotoScene("a");
  EXPECT_EQ(f.log[0], "a:load");
  // One load each for a and b, and one more for a after its removal; going back to a while it was
  // still loaded added none.
  EXPECT_EQ(f.loads, 3);
}

TEST(EngineScenes, DestroyedSceneLeavesNothingRunning) {
  Fixture f;
  int fired = 0;
  f.add("level", [&](Probe& s) {
    auto hook = s.make<engine::Image>("hook.png", 80, 100);
    s.add(hook);
    s.every(10, [&] { ++fired; });
    s.every(1000, [&] { ++fired; });
    // At 5000 ms the tween is far from done when the scene is removed, so its leaving the count
    // comes from the removal and not from its end.
    s.tween(hook, {{engine::Prop::Y, 1160}}, 5000);
    s.onFrame([&] { ++fired; });
    s.addBody(hook, {40, 1, 254});
    hook->onTouch = [](const engine::TouchEvent&) { return true; };
    auto drop = s.make<engine::Rect>(20, 100);
    drop->name = "RainDrop";
    s.runtime().topLayer().insert(drop);  // outside the scene, still the scene's
  });
  // Counts are taken before the scene exists and compared as differences, so anything the runtime
  // runs for itself does not matter.
  const size_t timers = f.rt.timers().liveCount(), tweens = f.rt.tweens().liveCount(),
               bodies = f.rt.contacts().liveCount(), listeners = f.rt.frameListenerCount();
  f.rt.scenes().gotoScene("level");
  f.frames(3);
  EXPECT_EQ(f.rt.timers().liveCount(), timers + 2);
  EXPECT_EQ(f.rt.tweens().liveCount(), tweens + 1);
  EXPECT_EQ(f.rt.contacts().liveCount(), bodies + 1);
  EXPECT_EQ(f.rt.frameListenerCount(), listeners + 1);
  EXPECT_EQ(engine::Touches::handlerCount(f.rt.layers()), 1u);
  EXPECT_EQ(f.rt.topLayer().children().size(), 1u);
  f.rt.scenes().remove("level");
  f.frames(1);
  const int before = fired;
  // 60 frames are 2000 ms, enough for the 1000 ms timer to have fired had it outlived the scene.
  f.frames(60);
  EXPECT_EQ(fired, before);
  EXPECT_EQ(f.rt.timers().liveCount(), timers);
  EXPECT_EQ(f.rt.tweens().liveCount(), tweens);
  EXPECT_EQ(f.rt.contacts().liveCount(), bodies);
  EXPECT_EQ(f.rt.frameListenerCount(), listeners);
  EXPECT_EQ(engine::Touches::handlerCount(f.rt.layers()), 0u);
  EXPECT_TRUE(f.rt.topLayer().children().empty());
}

TEST(EngineScenes, SceneMayRemoveItselfFromItsOwnTimer) {
  Fixture f;
  f.add("b");
  f.add("a", [&](Probe& s) {
    // Due at the third frame; the rest of the ten run with the scene already gone.
    s.after(100, [&f] {
      f.rt.scenes().remove("a");
      f.rt.scenes().gotoScene("b");
    });
  });
  f.rt.scenes().gotoScene("a");
  f.frames(10);
  EXPECT_EQ(f.rt.scenes().currentName(), "b");
  EXPECT_FALSE(f.rt.scenes().loaded("a"));
}

// A queued action runs in the same frame once the handlers of its kind (here the timers due)
// have run, before the next kind; what it queues runs there too, and one queued outside a frame
// waits for the next.
TEST(EngineScenes, QueuedActionsRunAfterTheHandlerInTheSameFrame) {
  Fixture f;
  f.add("a", [&](Probe& s) {
    s.after(100, [&f] {
      f.rt.queue([&f] {
        f.log.push_back("queued");
        f.rt.queue([&f] { f.log.push_back("queued by queued"); });
      });
      // Comes first in the expected log although it follows the queue call: queueing never runs
      // the action on the spot.
      f.log.push_back("timer ends");
    });
    // Due in the same frame as the timer above, to show that queued actions wait for both and not
    // just for the handler that queued them.
    s.after(100, [&f] { f.log.push_back("next timer"); });
  });
  f.rt.scenes().gotoScene("a");
  f.log.clear();
  f.frames(2);
  EXPECT_TRUE(f.log.empty());
  f.frames(1);
  EXPECT_EQ(f.log,
            (std::vector<std::string>{"timer ends", "next timer", "queued", "queued by queued"}));
  f.rt.queue([&f] { f.log.push_back("outside"); });
  EXPECT_EQ(f.rt.queuedCount(), 1u);
  f.frames(1);
  EXPECT_EQ(f.log.back(), "outside");
  EXPECT_EQ(f.rt.queuedCount(), 0u);
}

TEST(EngineOverlays, OverlayAboveARunningSceneFadesOutOver400Ms) {
  Fixture f;
  int ticks = 0;
  std::vector<std::string> touches;
  f.add("level", [&](Probe& s) {
    s.every(100, [&] { ++ticks; });
    pad(s, "level pad", &touches, true);
  });
  f.add("pause", [&](Probe& s) { pad(s, "shade", &touches, true); });
  f.rt.scenes().gotoScene("level");
  f.rt.scenes().showOverlay("pause");
  f.rt.scenes().showOverlay("pause");  // the same Overlay again: ignored
  // One load for the level and one for the pause scene; the repeated call added none.
  EXPECT_EQ(f.loads, 2);
  f.frames(30);
  EXPECT_EQ(ticks, 10);  // the level runs on beneath
  f.touch(Phase::Began, 400, 600);
  EXPECT_EQ(touches, (std::vector<std::string>{"shade:0"}));  // the shade takes it
  f.log.clear();
  f.rt.scenes().hideOverlay();
  // The name is cleared at once, while the scene itself stays findable until its fade is over.
  EXPECT_EQ(f.rt.scenes().overlayName(), "");
  f.frames(11);  // 367 ms: still fading
  EXPECT_TRUE(f.log.empty());
  ASSERT_NE(f.rt.scenes().find("pause"), nullptr);
  EXPECT_GT(f.rt.scenes().find("pause")->viewPtr()->alpha, 0);
  f.frames(1);  // 400 ms
  EXPECT_EQ(f.log, (std::vector<std::string>{"pause:willHide", "pause:didHide", "pause:destroy"}));
  EXPECT_TRUE(f.rt.scenes().loaded("pause"));  // the module stays loaded
  touches.clear();
  f.touch(Phase::Began, 400, 600);
  EXPECT_EQ(touches, (std::vector<std::string>{"level pad:0"}));
  f.log.clear();
  f.rt.scenes().showOverlay("pause");  // created afresh, not loaded again
  EXPECT_EQ(f.log[0], "pause:create");
}

TEST(EngineOverlays, SecondOverlayTakesTheFirstOnesPlaceAtOnce) {
  Fixture f;
  f.add("level");
  f.add("pause");
  f.add("death scene");
  f.rt.scenes().gotoScene("level");
  f.rt.scenes().showOverlay("pause");
  f.log.clear();
  f.rt.scenes().showOverlay("death scene");
  // No frame is stepped between the two calls, so the first Overlay ends without a fade. It is
  // destroyed before the second is even loaded, the reverse of gotoScene, where the new scene
  // comes first.
  EXPECT_EQ(f.log, (std::vector<std::string>{"pause:willHide", "pause:didHide", "pause:destroy",
                                             "death scene:load", "death scene:create",
                                             "death scene:willShow", "death scene:didShow"}));
  EXPECT_EQ(f.rt.scenes().overlayName(), "death scene");
}

TEST(EngineTouch, HandledStopsUnhandledPassesDownFocusFollowsTheFinger) {
  Fixture f;
  std::vector<std::string> got;
  f.add("s", [&](Probe& s) {
    pad(s, "bottom", &got, true);
    pad(s, "middle", &got, false);
    auto top = s.make<engine::Rect>(100, 100);  // visible, handler, small
    top->x = 50;
    top->y = 50;
    engine::Rect* raw = top.get();
    top->onTouch = [&got, &f, raw](const engine::TouchEvent& e) {
      got.push_back("button:" + std::to_string(static_cast<int>(e.phase)));
      if (e.phase == Phase::Began) f.rt.touch().setFocus(raw->shared_from_this());
      if (e.phase == Phase::Ended) f.rt.touch().releaseFocus();
      return true;
    };
    s.add(top);
    auto hidden = s.make<engine::Rect>(800, 1200);  // alpha 0, not a touch area
    hidden->x = 400;
    hidden->y = 600;
    hidden->alpha = 0;
    hidden->onTouch = [&got](const engine::TouchEvent&) {
      got.push_back("hidden");
      return true;
    };
    s.add(hidden);
  });
  f.rt.scenes().gotoScene("s");
  f.touch(Phase::Began, 400, 600);
  // From the top down: `hidden` is skipped, the button is not under the point, `middle` hears the
  // touch but returns false, and `bottom` handles it.
  EXPECT_EQ(got, (std::vector<std::string>{"middle:0", "bottom:0"}));
  got.clear();
  f.touch(Phase::Began, 50, 50);
  // The button spans 0 to 100 both ways, so this point lies well outside it and only the focus
  // brings the event there.
  f.touch(Phase::Moved, 400, 900);
  f.touch(Phase::Ended, 400, 900);  // lifted far away: the button still gets it
  EXPECT_EQ(got, (std::vector<std::string>{"button:0", "button:1", "button:2"}));
  got.clear();
  f.touch(Phase::Ended, 50, 50);  // focus given back: hit testing again
  EXPECT_EQ(got, (std::vector<std::string>{"button:2"}));
}

// An object that holds the focus and is then removed, though still held elsewhere, loses
// it: the rest of the touch goes where a fresh finger there would go.
TEST(EngineTouch, ARemovedObjectLosesTheFocus) {
  Fixture f;
  std::vector<std::string> got;
  std::shared_ptr<engine::Rect> holder;
  f.add("s", [&](Probe& s) {
    pad(s, "below", &got, true);
    // Added last, so it lies above `below`, takes the Began and sets the focus on itself.
    holder = pad(s, "holder", &got, true, true);
  });
  f.rt.scenes().gotoScene("s");
  f.touch(Phase::Began, 400, 600);
  ASSERT_EQ(f.rt.touch().focus(), holder);
  holder->removeSelf();
  EXPECT_EQ(f.rt.touch().focus(), nullptr);
  got.clear();
  // `below` never saw a Began for this touch; it gets the rest by hit testing alone.
  f.touch(Phase::Moved, 410, 600);
  f.touch(Phase::Ended, 410, 600);
  EXPECT_EQ(got, (std::vector<std::string>{"below:1", "below:2"}));
}

}  // namespace
