// SPDX-License-Identifier: Zlib
// The scene's maker: the one object through which a scene, and every part of it (a level's
// parts and features), makes what it shows, times, moves, touches and plays. Everything made
// through it belongs to its scene while the scene is created, or to the scene's module
// before that, and is cancelled, removed and released when that lifetime ends; a new
// service of the runtime that scenes make things with is added here, once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/runtime.h"
#include "engine/scene.h"
#include "kit/heads.h"
#include "kit/style.h"

namespace kit {

class Maker {
 public:
  // The maker of `scene`, which lives in `rt`; both outlive it.
  Maker(engine::Runtime& rt, engine::Scene& scene) : rt_(rt), scene_(scene) {}
  Maker(const Maker&) = delete;
  Maker& operator=(const Maker&) = delete;

  // The canvas the scene is drawn on, in canvas units, and its centre.
  int canvasW() const { return rt_.canvasW(); }
  int canvasH() const { return rt_.canvasH(); }
  double cx() const { return rt_.canvasW() / 2.0; }
  double cy() const { return rt_.canvasH() / 2.0; }
  // A whole number drawn from lo to hi, both ends included, from the game's random numbers.
  int random(int lo, int hi) { return rt_.random().range(lo, hi); }

  // --- Objects: made owned by the scene, not yet in any drawing order ---

  // A display object built from `args`; a text measures itself in the game's fonts.
  template <class T, class... Args>
  std::shared_ptr<T> make(Args&&... args) {
    auto obj = std::make_shared<T>(std::forward<Args>(args)...);
    obj->owner = scene_.scope();
    if constexpr (std::is_base_of_v<engine::Text, T>) obj->measureWith(rt_.textMeasure());
    return obj;
  }
  // An image of `file` drawn w × h, centred at (x, y).
  std::shared_ptr<engine::Image> image(const std::string& name, const std::string& file, double w,
                                       double h, double x, double y,
                                       engine::Color tint = kUntinted);
  // The same from a picture (its file and size).
  std::shared_ptr<engine::Image> image(const std::string& name, const Picture& pic, double x,
                                       double y, engine::Color tint = kUntinted);
  // A filled rectangle centred at (x, y).
  std::shared_ptr<engine::Rect> rect(const std::string& name, double w, double h, double x,
                                     double y, engine::Color fill);
  // A single line of text centred at (x, y).
  std::shared_ptr<engine::Text> text(const std::string& name, const std::string& line, double size,
                                     double x, double y, engine::Color fill,
                                     const char* font = kFont);
  // A figure of a sprite sheet at the first frame of its first sequence, not playing.
  std::shared_ptr<engine::Sprite> sprite(const std::string& name, const char* sheetFile,
                                         const engine::SheetData& sheet,
                                         const std::vector<engine::Sequence>& sequences);

  // --- Drawing order ---

  // Adds an object at the top of the scene's drawing order. Asserts that it is created.
  void add(const engine::ObjectPtr& obj) { scene_.view().insert(obj); }
  // Adds an object at the top of the layer above every scene and every Overlay; it still
  // belongs to the scene and goes with it.
  void addOnTop(const engine::ObjectPtr& obj) { rt_.topLayer().insert(obj); }

  // --- Time ---

  // A timer that calls fn after ms, `repeats` times (1 once, engine::kForever).
  engine::TimerId timer(double ms, int repeats, std::function<void()> fn) {
    return rt_.timers().start(ms, repeats, std::move(fn), scene_.scope());
  }
  engine::TimerId after(double ms, std::function<void()> fn) { return timer(ms, 1, std::move(fn)); }
  engine::TimerId every(double ms, std::function<void()> fn) {
    return timer(ms, engine::kForever, std::move(fn));
  }
  // Cancels or holds a timer.
  void cancel(engine::TimerId timer) { rt_.timers().cancel(timer); }
  void pause(engine::TimerId timer) { rt_.timers().pause(timer); }
  // Calls fn on every frame, after the tweens have moved, until the scene goes.
  engine::ListenerId onFrame(std::function<void()> fn) {
    return rt_.onFrame(std::move(fn), scene_.scope());
  }
  // A tween of obj to the targets over ms; `done` runs once at its end (not when it is
  // cancelled, nor when the scene goes first).
  engine::TweenId tween(const engine::ObjectPtr& obj, const engine::Targets& to, double ms,
                        std::function<void()> done = {}) {
    return rt_.tweens().start(obj, to, ms, std::move(done), scene_.scope());
  }
  // Stops a tween, or every tween of an object, where it is; a tween already over is left.
  void cancel(engine::TweenId tween) { rt_.tweens().cancel(tween); }
  void cancelTweensOn(const engine::ObjectPtr& obj) { rt_.tweens().cancelOn(obj.get()); }
  // Holds a tween where it is.
  void pause(engine::TweenId tween) { rt_.tweens().pause(tween); }

  // --- Contacts ---

  engine::BodyId addBody(const engine::ObjectPtr& obj, engine::BodyDef def) {
    return rt_.contacts().add(obj, def, scene_.scope());
  }
  // Takes a body out of the contacts (its handler with it).
  void removeBody(engine::BodyId body) { rt_.contacts().remove(body); }
  // Calls fn with the other body at every contact of `body`; null: no longer.
  void onContact(engine::BodyId body, std::function<void(engine::BodyId)> fn) {
    rt_.contacts().setHandler(body, std::move(fn));
  }

  // --- Sounds ---

  // Loads a short sound (a voice, an effect).
  engine::SoundId loadSound(const std::string& file) {
    return rt_.audio().load(file, scene_.scope());
  }
  // Loads music or narration. Every sound is decoded whole, so this differs from loadSound
  // only in what it says of the file.
  engine::SoundId loadStream(const std::string& file) {
    return rt_.audio().load(file, scene_.scope());
  }
  // Plays a sound on a free channel (loops 0 once, -1 for ever); returns the channel.
  engine::ChannelId play(engine::SoundId sound, int loops = 0) {
    return rt_.audio().play(sound, loops, scene_.scope());
  }
  // Whether `channel` plays (or holds, paused) `sound` now.
  bool plays(engine::ChannelId channel, engine::SoundId sound) const {
    return rt_.audio().plays(channel, sound);
  }
  // Holds a channel where it is, or stops it for good.
  void pause(engine::ChannelId channel) { rt_.audio().pause(channel); }
  void stop(engine::ChannelId channel) { rt_.audio().stop(channel); }
  // Releases a loaded sound: stops the channels that play it, and only those.
  void release(engine::SoundId sound) { rt_.audio().release(sound); }

  // A sound of the scene and the channel it plays on.
  struct Track {
    engine::SoundId sound;
    engine::ChannelId channel;
  };
  // Loads a short sound (a clip, a voice) or a stream (music, narration) into the track.
  void loadTrack(Track& t, const std::string& file, bool stream);
  // Plays the track on a free channel (loops 0 once, -1 for ever).
  void playTrack(Track& t, int loops) { t.channel = play(t.sound, loops); }
  // True while the track's channel still holds its sound (playing or paused).
  bool trackOn(const Track& t) const { return plays(t.channel, t.sound); }
  // Pauses the track's channel if it still holds the track: a channel freed when the
  // sound ended may by then hold another scene's sound.
  void pauseTrack(const Track& t) {
    if (trackOn(t)) pause(t.channel);
  }
  // Stops the track's channel and releases its sound (if still held).
  void dropTrack(Track& t);

  // --- Touch ---

  // The touch focus: the object that takes every touch until it is released, or null.
  engine::ObjectPtr focus() const { return rt_.touch().focus(); }
  void setFocus(const engine::ObjectPtr& obj) { rt_.touch().setFocus(obj); }
  void releaseFocus() { rt_.touch().releaseFocus(); }

 private:
  engine::Runtime& rt_;
  engine::Scene& scene_;
};

}  // namespace kit
