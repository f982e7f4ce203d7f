// SPDX-License-Identifier: Zlib
// Helpers shared by the tests: a game session on a headless screen, lookups of what the
// player sees, and a scene built from lambdas for runtime tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "tools/scenario/scenario.h"

namespace harness {

// The topmost drawn object of that name; a failure of the test and a blank rectangle when
// there is none.
inline engine::DisplayObject& object(engine::Runtime& rt, const std::string& name);

// A session of the game on a 800 × 1200 screen (or the size given), seed 1.
class Game : public scenario::Session {
 public:
  explicit Game(int screenW = 800, int screenH = 1200, std::uint32_t seed = 1)
      : Session(screenW, screenH, seed) {}
  // Advances whole 1000/30 ms frames until ms have passed.
  void wait(double ms) { host().wait(ms); }
  void frame() { host().frame(); }
  void down(double x, double y) { host().touch(engine::Phase::Began, x, y); }
  void move(double x, double y) { host().touch(engine::Phase::Moved, x, y); }
  void up(double x, double y) { host().touch(engine::Phase::Ended, x, y); }
  void cancel(double x, double y) { host().touch(engine::Phase::Cancelled, x, y); }
  // A press and release at one point, one frame apart.
  void tap(double x, double y) {
    down(x, y);
    frame();
    up(x, y);
    frame();
  }
  std::string scene() { return rt().scenes().currentName(); }
  std::string overlay() { return rt().scenes().overlayName(); }
  // The canvas's width and height.
  double W() { return rt().canvasW(); }
  double H() { return rt().canvasH(); }
  // The topmost drawn object of that name (a failure when there is none).
  engine::DisplayObject& obj(const std::string& name) { return object(rt(), name); }
};

// The topmost drawn object of that name (scenes and the layer above them), or null.
inline engine::DisplayObject* find(engine::Runtime& rt, const std::string& name) {
  engine::DisplayObject* found = nullptr;
  for (const engine::Group* g : rt.layers())
    g->forEach([&](engine::DisplayObject& o) {
      if (o.name == name) found = &o;
    });
  return found;
}

inline engine::DisplayObject& object(engine::Runtime& rt, const std::string& name) {
  engine::DisplayObject* o = find(rt, name);
  if (!o) ADD_FAILURE() << "nothing named " << name;
  static engine::Rect none(0, 0);
  return o ? *o : none;
}

// Every drawn object of that name, bottom first.
inline std::vector<engine::DisplayObject*> findAll(engine::Runtime& rt, const std::string& name) {
  std::vector<engine::DisplayObject*> out;
  for (const engine::Group* g : rt.layers())
    g->forEach([&](engine::DisplayObject& o) {
      if (o.name == name) out.push_back(&o);
    });
  return out;
}

// The journal entries of one operation on one file.
inline std::vector<engine::AudioEntry> sounds(engine::Runtime& rt, const std::string& op,
                                              const std::string& file) {
  std::vector<engine::AudioEntry> out;
  for (const auto& e : rt.audio().journal())
    if (e.op == op && (file.empty() || e.file == file)) out.push_back(e);
  return out;
}

// A scene whose handlers are lambdas, with the scene helpers made public.
class Probe : public engine::Scene {
 public:
  using Scene::Scene;
  std::function<void(Probe&)> onLoad, onCreate, onWillShow, onDidShow, onWillHide, onDidHide,
      onDestroy;
  void load() override { run(onLoad); }
  void create() override { run(onCreate); }
  void willShow() override { run(onWillShow); }
  void didShow() override { run(onDidShow); }
  void willHide() override { run(onWillHide); }
  void didHide() override { run(onDidHide); }
  void destroy() override { run(onDestroy); }
  using Scene::add;
  using Scene::addBody;
  using Scene::after;
  using Scene::every;
  using Scene::loadSound;
  using Scene::loadStream;
  using Scene::make;
  using Scene::onFrame;
  using Scene::play;
  using Scene::timer;
  using Scene::tween;
  engine::Runtime& runtime() { return rt; }

 private:
  void run(const std::function<void(Probe&)>& f) {
    if (f) f(*this);
  }
};

}  // namespace harness
