// SPDX-License-Identifier: Zlib
// Scenes and Overlays: named screens loaded from modules and driven through their
// lifecycle, with the four requests the game's flow makes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/audio.h"
#include "engine/contacts.h"
#include "engine/display.h"
#include "engine/tweens.h"
#include "engine/types.h"

namespace engine {

class Runtime;

// A scene module. The object lives from load to removal (its members are the module's
// state); its display objects live from create() to destroy(). Everything made through
// the helpers below belongs to the scene while it is created, or to the module before
// that, and is cancelled, removed and released when that lifetime ends.
class Scene {
 public:
  explicit Scene(Runtime& rt);
  virtual ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The module's load-time code; runs once each time the module is loaded.
  virtual void load() {}
  // Builds the scene's display objects into view().
  virtual void create() {}
  virtual void willShow() {}
  virtual void didShow() {}
  virtual void willHide() {}
  virtual void didHide() {}
  // Undoes what the scene started; whatever it forgets is released after it anyway.
  virtual void destroy() {}

  const std::string& name() const { return name_; }
  bool created() const { return view_ != nullptr; }
  // The scene's drawing order. Asserts that the scene is created.
  Group& view();
  const std::shared_ptr<Group>& viewPtr() const { return view_; }
  // The lifetime that owns what is made now: the scene's while it is created, else the
  // module's.
  ScopeId scope() const;
  ScopeId moduleScope() const { return moduleScope_; }
  // True when the touch in progress began after the scene was created: a touch that was
  // already down when an Overlay opened is not the Overlay's to act on.
  bool touchBeganHere() const;

 protected:
  Runtime& rt;

  // Makes a display object owned by this scene (not yet in any group).
  template <class T, class... Args>
  std::shared_ptr<T> make(Args&&... args) {
    auto obj = std::make_shared<T>(std::forward<Args>(args)...);
    obj->owner = scope();
    if constexpr (std::is_base_of_v<Text, T>) measure(*obj);
    return obj;
  }
  // Adds an object at the top of the scene's drawing order.
  void add(const ObjectPtr& obj) { view().insert(obj); }
  // Timers owned by the scene (repeats: 1 once, kForever).
  TimerId timer(double ms, int repeats, std::function<void()> fn);
  TimerId after(double ms, std::function<void()> fn) { return timer(ms, 1, std::move(fn)); }
  TimerId every(double ms, std::function<void()> fn) { return timer(ms, kForever, std::move(fn)); }
  TweenId tween(const ObjectPtr& obj, const Targets& to, double ms,
                std::function<void()> done = {});
  ListenerId onFrame(std::function<void()> fn);
  BodyId addBody(const ObjectPtr& obj, BodyDef def);
  // Loads a short sound (a voice, an effect) owned by the scene.
  SoundId loadSound(const std::string& file);
  // Loads music or narration owned by the scene. Every sound is decoded whole, so this
  // differs from loadSound only in what it says of the file.
  SoundId loadStream(const std::string& file);
  // Plays a sound on a free channel (loops 0 once, -1 for ever); returns the channel.
  ChannelId play(SoundId sound, int loops = 0);

 private:
  friend class Scenes;
  // Lets a text of the scene measure itself in the runtime's fonts.
  void measure(Text& text) const;
  std::string name_;
  std::shared_ptr<Group> view_;
  ScopeId moduleScope_;
  ScopeId sceneScope_ = kNoScope;
  std::uint64_t createdAtTouch_ = 0;
};

// The scene manager.
class Scenes {
 public:
  using Factory = std::function<std::unique_ptr<Scene>(Runtime&)>;
  static constexpr double kOverlayFadeMs = 400;

  explicit Scenes(Runtime& rt) : rt_(rt) {}
  ~Scenes();

  // Registers a module under its scene name.
  void add(const std::string& name, Factory make);
  bool has(const std::string& name) const { return factories_.count(name) != 0; }

  // Go to: loads the module if needed, creates the scene if it has no objects, shows it
  // (about to be shown, shown), then hides the scene that was current. No effect. With
  // removeLeft() on, the scene hidden is removed too, and an Overlay shown over the scene
  // left is hidden and destroyed at once (one fading out fades on).
  void gotoScene(const std::string& name);
  // Shows a scene as an Overlay above the current one, which keeps running. A request
  // for the Overlay already shown is ignored; another Overlay shown at the time is hidden
  // and destroyed at once, without the fade.
  void showOverlay(const std::string& name);
  // Fades the Overlay out over 400 ms; it then is about to be hidden, hidden and
  // destroyed, and its module stays loaded. It takes no touch while it fades.
  void hideOverlay();
  // Destroys the scene now and unloads its module, so that the next go-to loads it
  // afresh. Does nothing to a scene that is not loaded.
  void remove(const std::string& name);
  // Calls fn with the scene's name each time a go-to or an Overlay has shown a scene (after
  // all its lifecycle calls), from now on; replaces the one set before.
  void onShow(std::function<void(const std::string&)> fn) { onShow_ = std::move(fn); }
  // From now on, no scene that a go-to leaves stays made: whatever the requests, the only
  // scenes made are the current one and the Overlay (shown or fading out), so nothing of a
  // scene left behind (its timers above all) runs on. Off, a go-to only hides the scene it
  // leaves, which keeps its objects to be shown again.
  void removeLeft(bool on) { removeLeft_ = on; }
  // The scenes made that are neither the current one nor the Overlay, shown or fading out;
  // always none while removeLeft() is on.
  std::vector<std::string> left() const;

  Scene* current() const { return current_; }
  // The Overlay shown (not one fading out), or null.
  Scene* overlay() const { return leaving_ ? nullptr : overlay_; }
  std::string currentName() const { return current_ ? current_->name() : std::string(); }
  std::string overlayName() const { return overlay() ? overlay()->name() : std::string(); }
  bool loaded(const std::string& name) const { return modules_.count(name) != 0; }
  Scene* find(const std::string& name) const;

  // The scenes' drawing layers, bottom first: the current scene, then the Overlay.
  std::vector<const Group*> layers() const;
  // The layers that take touches, topmost first.
  std::vector<const Group*> touchLayers() const;
  // Frees the modules removed during the frame (called at the frame's end).
  void collect() { graveyard_.clear(); }

 private:
  Scene& load(const std::string& name);
  void create(Scene& s);
  void destroy(Scene& s);
  void finishOverlay();

  Runtime& rt_;
  std::map<std::string, Factory> factories_;
  std::map<std::string, std::unique_ptr<Scene>> modules_;
  std::vector<std::unique_ptr<Scene>> graveyard_;
  Scene* current_ = nullptr;
  Scene* overlay_ = nullptr;
  bool leaving_ = false;
  bool removeLeft_ = false;
  TweenId fade_;
  std::function<void(const std::string&)> onShow_;
};

}  // namespace engine
