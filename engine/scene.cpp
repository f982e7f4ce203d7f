// SPDX-License-Identifier: Zlib
#include "engine/scene.h"

#include <cassert>

#include "engine/memory.h"
#include "engine/runtime.h"

namespace engine {

// Drives scene modules through their lifecycle and tracks which one is current and which is the
// Overlay. A module is loaded once and kept by name; creating it gives it a view and a scope of
// its own, and destroying it takes both away while the module stays loaded. The Scene helpers pass
// scope() to the runtime, so that clearScope() can later end what they made. Removed modules wait
// in graveyard_ until the runtime collects them at the end of a step.
Scene::Scene(Runtime& r) : rt(r), moduleScope_(r.newScope()) {}

Scene::~Scene() = default;

Group& Scene::view() {
  assert(view_ && "the scene has no objects before it is created");
  return *view_;
}

ScopeId Scene::scope() const {
  return view_ ? sceneScope_ : moduleScope_;
}

TimerId Scene::timer(double ms, int repeats, std::function<void()> fn) {
  return rt.timers().start(ms, repeats, std::move(fn), scope());
}

TweenId Scene::tween(const ObjectPtr& obj, const Targets& to, double ms,
                     std::function<void()> done) {
  return rt.tweens().start(obj, to, ms, std::move(done), scope());
}

ListenerId Scene::onFrame(std::function<void()> fn) {
  return rt.onFrame(std::move(fn), scope());
}

BodyId Scene::addBody(const ObjectPtr& obj, BodyDef def) {
  return rt.contacts().add(obj, def, scope());
}

SoundId Scene::loadSound(const std::string& file) {
  return rt.audio().load(file, scope());
}

SoundId Scene::loadStream(const std::string& file) {
  return rt.audio().load(file, scope());
}

// With serial 7 at creation, touch 7 fails the comparison and touch 8 passes.
bool Scene::touchBeganHere() const {
  return created() && rt.touch().serial() > createdAtTouch_;
}

void Scene::measure(Text& text) const {
  text.measureWith(rt.textMeasure());
}

ChannelId Scene::play(SoundId sound, int loops) {
  return rt.audio().play(sound, loops, scope());
}

Scenes::~Scenes() {
  // Destroy what is shown first, so that no handler outlives the runtime's parts.
  if (overlay_ && overlay_->created()) destroy(*overlay_);
  for (auto& [name, s] : modules_) {
    if (s->created()) destroy(*s);
    rt_.clearScope(s->moduleScope_);
  }
}

void Scenes::add(const std::string& name, Factory make) {
  factories_[name] = std::move(make);
}

Scene* Scenes::find(const std::string& name) const {
  auto it = modules_.find(name);
  return it == modules_.end() ? nullptr : it->second.get();
}

Scene& Scenes::load(const std::string& name) {
  if (Scene* s = find(name)) return *s;
  auto f = factories_.find(name);
  assert(f != factories_.end() && "no scene module of that name");
  std::unique_ptr<Scene> s = f->second(rt_);
  s->name_ = name;
  Scene& ref = *s;
  // Registered before load() runs, so that the module's load code can already be found by name.
  modules_[name] = std::move(s);
  ref.load();
  return ref;
}

void Scenes::create(Scene& s) {
  memory::release();  // the drawing's kept blocks are not held through the making
  // Scope and view must both stand before the create() hook: view() asserts on the view, and
  // scope() goes by it to choose the scene's lifetime over the module's.
  s.sceneScope_ = rt_.newScope();
  s.view_ = std::make_shared<Group>();
  s.view_->name = s.name();
  s.createdAtTouch_ = rt_.touch().serial();
  s.create();
}

void Scenes::destroy(Scene& s) {
  // The hook runs while the view still stands, so anything it makes falls to the scene's scope and
  // is cleared next.
  s.destroy();
  rt_.clearScope(s.sceneScope_);
  if (s.view_) s.view_->clear();
  s.view_.reset();
  s.sceneScope_ = kNoScope;
}

void Scenes::gotoScene(const std::string& name) {
  Scene* old = current_;
  Scene& next = load(name);
  if (&next == old) return;
  assert(&next != overlay_ && "an Overlay cannot become the current scene");
  if (!next.created()) create(next);
  next.willShow();
  current_ = &next;
  next.didShow();
  // A hook above may have removed the old scene. It then waits in the graveyard, so the pointer
  // still holds and created() is false.
  if (old && old->created()) {
    old->willHide();
    old->didHide();
  }
  if (removeLeft_) {
    // The Overlay above belonged to the scene left; the one fading out is already leaving.
    if (overlay_ && !leaving_) finishOverlay();
    // Compared by address: a hook may have removed the old scene and loaded a new one of the same
    // name, which must stay.
    if (old && find(old->name()) == old) remove(old->name());
  }
  if (onShow_) onShow_(name);
}

void Scenes::finishOverlay() {
  Scene* o = overlay_;
  if (!o) return;
  rt_.tweens().cancel(fade_);
  fade_ = {};
  overlay_ = nullptr;
  leaving_ = false;
  if (o->created()) {
    o->willHide();
    o->didHide();
    destroy(*o);
  }
}

void Scenes::showOverlay(const std::string& name) {
  // An Overlay that is fading out gets past this check: it is finished at once, then created again
  // with a new view at full alpha.
  if (overlay_ && !leaving_ && overlay_->name() == name) return;
  finishOverlay();
  Scene& o = load(name);
  assert(&o != current_ && "the current scene cannot be its own Overlay");
  if (!o.created()) create(o);
  o.willShow();
  overlay_ = &o;
  o.didShow();
  if (onShow_) onShow_(name);
}

void Scenes::hideOverlay() {
  if (!overlay_ || leaving_) return;
  leaving_ = true;
  // The fade belongs to no scope, so clearScope() does not end it; finishOverlay() and remove()
  // cancel it through fade_.
  fade_ = rt_.tweens().start(
      overlay_->viewPtr(), {{Prop::Alpha, 0}}, kOverlayFadeMs, [this] { finishOverlay(); },
      kNoScope);
}

void Scenes::remove(const std::string& name) {
  auto it = modules_.find(name);
  if (it == modules_.end()) return;
  Scene& s = *it->second;
  if (&s == overlay_) {
    // Left running, the fade would call finishOverlay() at its end and close whichever Overlay was
    // up by then.
    rt_.tweens().cancel(fade_);
    overlay_ = nullptr;
    leaving_ = false;
  }
  if (&s == current_) current_ = nullptr;
  if (s.created()) destroy(s);
  rt_.clearScope(s.moduleScope_);
  // The module may be running the handler that removed it: free it after the frame.
  graveyard_.push_back(std::move(it->second));
  modules_.erase(it);
}

std::vector<std::string> Scenes::left() const {
  std::vector<std::string> out;
  for (const auto& [name, s] : modules_)
    if (s->created() && s.get() != current_ && s.get() != overlay_) out.push_back(name);
  return out;
}

std::vector<const Group*> Scenes::layers() const {
  std::vector<const Group*> out;
  if (current_ && current_->created()) out.push_back(current_->viewPtr().get());
  if (overlay_ && overlay_->created()) out.push_back(overlay_->viewPtr().get());
  return out;
}

// An Overlay fading out is still in layers() but not here, so touches go to the scene beneath it.
std::vector<const Group*> Scenes::touchLayers() const {
  std::vector<const Group*> out;
  if (overlay_ && !leaving_ && overlay_->created()) out.push_back(overlay_->viewPtr().get());
  if (current_ && current_->created()) out.push_back(current_->viewPtr().get());
  return out;
}

}  // namespace engine
