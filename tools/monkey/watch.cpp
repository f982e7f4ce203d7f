#include "tools/monkey/watch.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <unordered_set>

#include "kit/names.h"
#include "level/level_scene.h"

namespace monkey {

namespace {

bool startsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

// The number a text shows, when it is a whole number written in digits only.
std::optional<long> wholeNumber(const std::string& s) {
  if (s.empty() || s.size() > 9) return std::nullopt;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  return std::stol(s);
}

const std::string* textOf(const engine::DisplayObject& o) {
  return o.kind == engine::Kind::Text ? &static_cast<const engine::Text&>(o).text() : nullptr;
}

}  // namespace

const std::vector<std::string>& sceneNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {kit::kSplash, kit::kMainMenu, kit::kIntro, kit::kChart};
    for (const char* p : kit::kTutorialPages) n.emplace_back(p);
    for (const char* l : kit::kLevelScenes) n.emplace_back(l);
    n.insert(n.end(), {kit::kEpilogue, kit::kCredits, kit::kAbout, kit::kPause, kit::kDeath,
                       kit::kSuccess, kit::kSuccessFinal});
    return n;
  }();
  return names;
}

bool isOverlay(const std::string& scene) {
  return scene == kit::kAbout || scene == kit::kPause || scene == kit::kDeath ||
         scene == kit::kSuccess || scene == kit::kSuccessFinal;
}

int levelNumber(const std::string& scene) {
  for (int n = 0; n <= 5; ++n)
    if (scene == kit::kLevelScenes[n]) return n;
  return -1;
}

bool Census::operator==(const Census& o) const {
  return std::tie(timers, tweens, listeners, bodies, sounds, channels, objects, handlers) ==
         std::tie(o.timers, o.tweens, o.listeners, o.bodies, o.sounds, o.channels, o.objects,
                  o.handlers);
}

std::string Census::describe() const {
  std::ostringstream s;
  s << "timers " << timers << ", tweens " << tweens << ", frame listeners " << listeners
    << ", bodies " << bodies << ", sounds " << sounds << ", busy channels " << channels
    << ", objects drawn " << objects << ", touch handlers " << handlers;
  return s.str();
}

Census census(engine::Runtime& rt) {
  Census c;
  c.timers = rt.timers().liveCount();
  c.tweens = rt.tweens().liveCount();
  c.listeners = rt.frameListenerCount();
  c.bodies = rt.contacts().liveCount();
  c.sounds = rt.audio().liveSounds();
  c.channels = rt.audio().busyChannels();
  for (const engine::Group* g : rt.layers())
    g->forEach([&c](engine::DisplayObject& o) {
      ++c.objects;
      c.handlers += static_cast<bool>(o.onTouch);
    });
  return c;
}

Watch::Watch(engine::Runtime& rt, const kit::GameState& state) : rt_(rt), state_(state) {}

void Watch::Life::note(engine::DisplayObject& o) {
  if (seen.insert(&o).second) objects.push_back(o.weak_from_this());
}

void Watch::Life::forget() {
  objects.erase(
      std::remove_if(objects.begin(), objects.end(),
                     [](const std::weak_ptr<engine::DisplayObject>& w) { return w.expired(); }),
      objects.end());
  seen.clear();
  for (const auto& w : objects)
    if (auto o = w.lock()) seen.insert(o.get());
}

std::string Watch::check() {
  ++frame_;
  const engine::Scenes& scenes = rt_.scenes();
  if (scenes.current()) ++shown_[scenes.currentName()];
  const std::string overlay = scenes.overlayName();
  if (!overlay.empty()) ++shown_[overlay];
  if (overlay != overlay_) {
    if (overlay == kit::kDeath) ++deaths_;
    if (overlay == kit::kSuccess || overlay == kit::kSuccessFinal) ++wins_;
    overlay_ = overlay;
  }
  std::string problem = checkLives();
  if (problem.empty()) problem = checkObjects();
  if (problem.empty()) problem = checkAttempt();
  if (problem.empty() && rt_.audio().busyChannels() >= engine::Audio::kChannels)
    problem = "every sound channel is taken: the next sound would not be heard";
  return problem;
}

std::string Watch::checkLives() {
  const engine::Scenes& scenes = rt_.scenes();
  std::unordered_set<engine::ScopeId> alive;
  std::map<std::string, engine::ScopeId> created;
  int overlays = 0;
  for (const std::string& name : sceneNames()) {
    const engine::Scene* s = scenes.find(name);
    if (!s) continue;
    alive.insert(s->moduleScope());
    lives_.try_emplace(s->moduleScope(), Life{name, true, s->moduleScope()});
    if (!s->created()) continue;
    overlays += isOverlay(name);
    alive.insert(s->scope());
    lives_.try_emplace(s->scope(), Life{name, false, s->moduleScope()});
    created[name] = s->scope();
    auto before = created_.find(name);
    if (before == created_.end() || before->second != s->scope()) ++entries_[name];
  }
  created_ = std::move(created);
  if (overlays > 1)
    return std::to_string(overlays) + " Overlays are made at once (" + scenes.overlayName() + ")";
  for (auto it = lives_.begin(); it != lives_.end();) {
    if (alive.count(it->first)) {
      ++it;
      continue;
    }
    std::string problem = checkEnded(it->first, it->second);
    if (!problem.empty()) return problem;
    it = lives_.erase(it);
  }
  return {};
}

std::string Watch::checkEnded(engine::ScopeId scope, Life& life) {
  const std::string what =
      (life.module ? "the module of \"" : "the scene \"") + life.scene + "\", now gone,";
  const std::pair<const char*, std::size_t> held[] = {
      {"timers", rt_.timers().ownedBy(scope)},
      {"tweens", rt_.tweens().ownedBy(scope)},
      {"frame listeners", rt_.frameListenerCount(scope)},
      {"bodies", rt_.contacts().ownedBy(scope)},
      {"sounds", rt_.audio().soundsOwnedBy(scope)},
      {"sound channels", rt_.audio().channelsOwnedBy(scope)},
  };
  for (const auto& [kind, n] : held)
    if (n) return what + " still holds " + std::to_string(n) + " " + kind;
  // The module freed, nothing may keep the scene's objects alive; while the module stays
  // loaded (an Overlay hidden) they must at least be out of every drawing order.
  const engine::Scene* module = rt_.scenes().find(life.scene);
  const bool moduleGone = life.module || !module || module->moduleScope() != life.moduleScope;
  for (const auto& weak : life.objects) {
    const engine::ObjectPtr o = weak.lock();
    if (!o) continue;
    if (!o->removed() && o->parent()) return what + " still has \"" + o->name + "\" drawn";
    if (moduleGone)
      return what + " still has \"" + o->name + "\" alive (" + std::to_string(o.use_count() - 1) +
             " references held)";
  }
  return {};
}

std::string Watch::checkObjects() {
  std::size_t shades = 0, rain = 0, hearts = 0;
  std::optional<std::string> hooksText;
  std::string problem;
  // Keeps the objects each live scene has made, to see that they go with it.
  engine::ScopeId lastScope = engine::kNoScope;
  Life* lastLife = nullptr;
  if (frame_ % 150 == 0)
    for (auto& [scope, life] : lives_) life.forget();
  for (const engine::Group* g : rt_.layers()) {
    g->forEach([&](engine::DisplayObject& o) {
      if (!problem.empty()) return;
      if (o.owner != engine::kNoScope) {
        if (o.owner != lastScope) {
          auto it = lives_.find(o.owner);
          lastLife = it == lives_.end() ? nullptr : &it->second;
          lastScope = o.owner;
        }
        if (lastLife) lastLife->note(o);
      }
      for (double v : {o.x, o.y, o.width, o.height, o.xScale, o.yScale, o.rotation, o.alpha})
        if (!std::isfinite(v)) problem = "\"" + o.name + "\" has a property that is not a number";
      if (problem.empty() && (o.alpha < 0 || o.alpha > 1))
        problem = "\"" + o.name + "\" has the opacity " + std::to_string(o.alpha);
      if (o.name == "OverlayShade") ++shades;
      if (o.name == "RainDrop") ++rain;
      if (startsWith(o.name, "HeartIcon")) ++hearts;
      const std::string* text = textOf(o);
      if (text && o.name == "HooksLeftLabel") hooksText = *text;
      if (text && (o.name == "ScoreLabel" || o.name == "score text") && !wholeNumber(*text))
        problem = "\"" + o.name + "\" shows \"" + *text + "\", not a whole number";
    });
    if (!problem.empty()) return problem;
  }
  mostRain_ = std::max(mostRain_, rain);
  if (shades > 1) return std::to_string(shades) + " Overlay shades are drawn at once";
  if (rain > kMaxRainDrops)
    return std::to_string(rain) + " rain drops fall at once (at most " +
           std::to_string(kMaxRainDrops) + ")";
  if (hearts > 3) return std::to_string(hearts) + " hearts are shown";
  if (hooksText) {
    const std::optional<long> hooks = wholeNumber(*hooksText);
    if (!hooks || *hooks > kMaxHooks)
      return "the hooks left show \"" + *hooksText + "\", not a count from 0 to " +
             std::to_string(kMaxHooks);
  }
  return {};
}

std::string Watch::checkAttempt() {
  engine::Scene* s = rt_.scenes().current();
  auto* level = dynamic_cast<level::LevelScene*>(s);
  if (!level || !level->created()) {
    attempt_ = engine::kNoScope;
    return {};
  }
  if (!state_.score) return "a level is shown without a score";
  const int score = *state_.score;
  if (score < 0) return "the score is " + std::to_string(score);
  if (level->harmfulCount() < 0 || level->harmfulCount() > 4)
    return std::to_string(level->harmfulCount()) + " harmful heads caught in one attempt";
  std::size_t hearts = 0;
  std::optional<int> hooks;
  std::optional<long> label;
  level->view().forEach([&](engine::DisplayObject& o) {
    if (startsWith(o.name, "HeartIcon")) ++hearts;
    const std::string* text = textOf(o);
    if (!text) return;
    if (o.name == "HooksLeftLabel")
      if (auto n = wholeNumber(*text)) hooks = static_cast<int>(*n);
    if (o.name == "ScoreLabel") label = wholeNumber(*text);
  });
  if (label && *label > score)
    return "the score shows " + std::to_string(*label) + " above the score " +
           std::to_string(score);
  if (level->scope() == attempt_) {
    if (score < score_)
      return "the score fell from " + std::to_string(score_) + " to " + std::to_string(score) +
             " within an attempt";
    if (hearts > hearts_)
      return "a heart came back within an attempt (" + std::to_string(hearts_) + " to " +
             std::to_string(hearts) + ")";
    if (hooks && hooks_ && *hooks > *hooks_)
      return "a hook came back within an attempt (" + std::to_string(*hooks_) + " to " +
             std::to_string(*hooks) + ")";
  }
  attempt_ = level->scope();
  score_ = score;
  hearts_ = hearts;
  hooks_ = hooks;
  return {};
}

std::string Watch::arrived(const std::string& scene) {
  const auto key = std::make_tuple(scene, state_.level, state_.replay, state_.replayBg);
  const Census now = census(rt_);
  auto [it, first] = arrivals_.try_emplace(key, now);
  if (first || it->second == now) return {};
  return "back at \"" + scene +
         "\" the live things are not as they were at the first arrival: " + now.describe() +
         " against " + it->second.describe();
}

}  // namespace monkey
