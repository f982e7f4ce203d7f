// SPDX-License-Identifier: Zlib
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

// Searching backwards from position 0 lets a match begin there and nowhere else, so a long name is
// not scanned to its end.
bool startsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

// The number a text shows, when it is a whole number written in digits only.
std::optional<long> wholeNumber(const std::string& s) {
  // Nine digits at most keep the value within 999999999, which fits a 32-bit long here and the
  // cast to int in checkAttempt(). Empty text is refused because std::stol would throw on it; a
  // sign or a separator fails the digit test, so "-1" gives no number.
  if (s.empty() || s.size() > 9) return std::nullopt;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  return std::stol(s);
}

// The pointer leads into the object's own text, so it is for use during the walk; what must
// outlast the walk is copied into Sight.
const std::string* textOf(const engine::DisplayObject& o) {
  return o.kind == engine::Kind::Text ? &static_cast<const engine::Text&>(o).text() : nullptr;
}

}  // namespace

int levelNumber(const std::string& scene) {
  const kit::StoryLevel* level = kit::storyLevelOf(kit::kStory, scene);
  return level ? level->number : -1;
}

bool Census::operator==(const Census& o) const {
  // Compares the counts as tuples of references. A count added to Census has to go into both lists
  // here, in the same place, and into describe(), or arrived() will miss it or not show it.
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
      // A set handler adds 1 and an empty one adds 0.
      c.handlers += static_cast<bool>(o.onTouch);
    });
  return c;
}

Watch::Watch(engine::Runtime& rt, const kit::GameState& state) : rt_(rt), state_(state) {}

void Watch::Life::note(engine::DisplayObject& o) {
  // The set lets an object in once, however many frames it is drawn. The reference kept is weak,
  // so that watching neither prolongs an object's life nor adds to the use count reported by
  // checkEnded().
  if (seen.insert(&o).second) objects.push_back(o.weak_from_this());
}

void Watch::Life::forget() {
  objects.erase(
      std::remove_if(objects.begin(), objects.end(),
                     [](const std::weak_ptr<engine::DisplayObject>& w) { return w.expired(); }),
      objects.end());
  // The addresses are rebuilt from the survivors: a freed object's address may be given to a new
  // one, which note() would then take for one already seen.
  seen.clear();
  for (const auto& w : objects)
    if (auto o = w.lock()) seen.insert(o.get());
}

// Runs the checks in a fixed order and stops at the first problem. checkLives() comes first
// because checkObjects() looks owners up in lives_, and checkObjects() fills the Sight that
// checkAttempt() reads.
std::string Watch::check() {
  ++frame_;
  const engine::Scenes& scenes = rt_.scenes();
  if (scenes.current()) ++shown_[scenes.currentName()];
  const std::string overlay = scenes.overlayName();
  if (!overlay.empty()) ++shown_[overlay];
  // Counts the change of Overlay and not the frames it stays: a death panel open for 60 frames is
  // one death. Closing it empties overlay_, so the next opening counts again.
  if (overlay != overlay_) {
    if (overlay == kit::kDeath) ++deaths_;
    if (overlay == kit::kSuccess || overlay == kit::kSuccessFinal) ++wins_;
    overlay_ = overlay;
  }
  Sight sight;
  std::string problem = checkLives();
  if (problem.empty()) problem = checkObjects(&sight);
  if (problem.empty()) problem = checkAttempt(sight);
  if (problem.empty() && rt_.audio().busyChannels() >= engine::Audio::kChannels)
    problem = "every sound channel is taken: the next sound would not be heard";
  return problem;
}

std::string Watch::checkLives() {
  const engine::Scenes& scenes = rt_.scenes();
  const std::vector<std::string>& names = kit::everyScene();
  // Runs parallel to the names, index by index; on the first frame it fills with kNoScope, so a
  // scene already created then counts as an entry.
  created_.resize(names.size(), engine::kNoScope);
  alive_.clear();
  int overlays = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const engine::Scene* s = scenes.find(names[i]);
    const engine::ScopeId made = s && s->created() ? s->scope() : engine::kNoScope;
    // Comparing scopes, not just whether the scene exists, catches one removed and made again
    // between two checks: scopes none, 7, 7, 9 over four frames make two entries.
    if (made != engine::kNoScope && made != created_[i]) ++entries_[names[i]];
    created_[i] = made;
    if (!s) continue;
    alive_.push_back(s->moduleScope());
    // try_emplace leaves a known life as it is, with the objects noted so far. The module's scope
    // is recorded even while its scene is not created.
    lives_.try_emplace(s->moduleScope(), Life{names[i], true, s->moduleScope()});
    if (made == engine::kNoScope) continue;
    overlays += kit::isOverlay(names[i]);
    alive_.push_back(made);
    lives_.try_emplace(made, Life{names[i], false, s->moduleScope()});
  }
  if (overlays > 1)
    return std::to_string(overlays) + " Overlays are made at once (" + scenes.overlayName() + ")";
  // Only the scene shown and its Overlay are made: one the game has left runs on with its
  // timers, and would later take the game somewhere nobody asked to go.
  if (const std::vector<std::string> left = scenes.left(); !left.empty())
    return "\"" + left.front() +
           "\" is still made, with its timers, after the game left it for \"" +
           scenes.currentName() + "\"";
  // Each scope in alive_ was also put into lives_ above, so equal sizes mean that nothing has
  // ended. With five lives and four scopes alive, one has ended and the loop below finds it.
  if (lives_.size() == alive_.size()) return {};
  for (auto it = lives_.begin(); it != lives_.end();) {
    if (std::find(alive_.begin(), alive_.end(), it->first) != alive_.end()) {
      ++it;
      continue;
    }
    // A life is erased once it has passed this check; with a problem it stays in lives_.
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
  // The module counts as gone in three cases: the life is the module's own, the scene is no longer
  // found, or it was loaded again under another scope.
  const bool moduleGone = life.module || !module || module->moduleScope() != life.moduleScope;
  for (const auto& weak : life.objects) {
    const engine::ObjectPtr o = weak.lock();
    if (!o) continue;
    if (!o->removed() && o->parent()) return what + " still has \"" + o->name + "\" drawn";
    // The lock held in `o` is itself one reference, hence the 1 taken off: a use count of 2 is
    // reported as 1 held elsewhere.
    if (moduleGone)
      return what + " still has \"" + o->name + "\" alive (" + std::to_string(o.use_count() - 1) +
             " references held)";
  }
  return {};
}

std::string Watch::checkObjects(Sight* sight) {
  std::string problem;
  // Notes the objects each live scene has made, to see that they go with it.
  const bool note = frame_ % 4 == 0;
  // Remembers the last owner looked up, so a run of objects from one scene costs one map search.
  // The pointer stays good because lives_ is not changed during the walk.
  engine::ScopeId lastScope = engine::kNoScope;
  Life* lastLife = nullptr;
  if (frame_ % 300 == 0)
    for (auto& [scope, life] : lives_) life.forget();
  for (const engine::Group* g : rt_.layers()) {
    g->forEach([&](engine::DisplayObject& o) {
      // Once a problem is found the remaining calls do nothing, which keeps the first object's
      // message.
      if (!problem.empty()) return;
      if (note && o.owner != engine::kNoScope) {
        if (o.owner != lastScope) {
          auto it = lives_.find(o.owner);
          lastLife = it == lives_.end() ? nullptr : &it->second;
          lastScope = o.owner;
        }
        if (lastLife) lastLife->note(o);
      }
      // This has to come before the opacity test: a NaN alpha is neither below 0 nor above 1 and
      // would pass there.
      for (double v : {o.x, o.y, o.width, o.height, o.xScale, o.yScale, o.rotation, o.alpha})
        if (!std::isfinite(v)) problem = "\"" + o.name + "\" has a property that is not a number";
      if (problem.empty() && (o.alpha < 0 || o.alpha > 1))
        problem = "\"" + o.name + "\" has the opacity " + std::to_string(o.alpha);
      const std::string* text = textOf(o);
      // The first letter picks the few names worth comparing in full. A new name to watch belongs
      // under its own letter's case; an empty name falls to the default.
      switch (o.name.empty() ? '\0' : o.name[0]) {
        case 'O':
          sight->shades += o.name == "OverlayShade";
          break;
        case 'R':
          sight->rain += o.name == "RainDrop";
          break;
        case 'H':
          if (startsWith(o.name, "HeartIcon")) ++sight->hearts;
          if (text && o.name == "HooksLeftLabel") sight->hooks = *text;
          break;
        case 'S':
          if (text && o.name == "ScoreLabel") sight->scoreLabel = *text;
          break;
        case 's':
          if (text && o.name == "score text" && !wholeNumber(*text))
            problem = "the panel's score shows \"" + *text + "\", not a whole number";
          break;
        default:
          break;
      }
    });
    if (!problem.empty()) return problem;
  }
  // Taken before the limit is tested, so mostRain() includes a count that breaks it.
  mostRain_ = std::max(mostRain_, sight->rain);
  if (sight->shades > 1) return std::to_string(sight->shades) + " Overlay shades are drawn at once";
  if (sight->rain > kMaxRainDrops)
    return std::to_string(sight->rain) + " rain drops fall at once (at most " +
           std::to_string(kMaxRainDrops) + ")";
  if (sight->hearts > 3) return std::to_string(sight->hearts) + " hearts are shown";
  // No label drawn means nothing to check. With one, "0" and "20" pass, while "21", "-1" and an
  // empty text fail.
  if (sight->hooks) {
    const std::optional<long> hooks = wholeNumber(*sight->hooks);
    if (!hooks || *hooks > kMaxHooks)
      return "the hooks left show \"" + *sight->hooks + "\", not a count from 0 to " +
             std::to_string(kMaxHooks);
  }
  if (sight->scoreLabel && !wholeNumber(*sight->scoreLabel))
    return "the score shows \"" + *sight->scoreLabel + "\", not a whole number";
  return {};
}

std::string Watch::checkAttempt(const Sight& sight) {
  engine::Scene* s = rt_.scenes().current();
  // The cast gives null for a null scene as well as for one that is not a level. Either way the
  // attempt ends, and the next level shown starts with nothing to be compared against.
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
  std::optional<int> hooks;
  if (sight.hooks)
    if (auto n = wholeNumber(*sight.hooks)) hooks = static_cast<int>(*n);
  const std::optional<long> label =
      sight.scoreLabel ? wholeNumber(*sight.scoreLabel) : std::nullopt;
  // The scope identifies the attempt: a level created afresh has another one, so its score may
  // start lower than the last.
  if (level->scope() == attempt_ && score < score_)
    return "the score fell from " + std::to_string(score_) + " to " + std::to_string(score) +
           " within an attempt";
  // The label may lag behind the score but not run ahead of it: 80 shown for a score of 100
  // passes, 120 does not.
  if (label && *label > score)
    return "the score shows " + std::to_string(*label) + " above the score " +
           std::to_string(score);
  if (level->scope() == attempt_) {
    if (sight.hearts > hearts_)
      return "a heart came back within an attempt (" + std::to_string(hearts_) + " to " +
             std::to_string(sight.hearts) + ")";
    // Compared when both this frame and the last one recorded had a readable label; going from 5
    // to 4 passes, from 4 to 5 fails.
    if (hooks && hooks_ && *hooks > *hooks_)
      return "a hook came back within an attempt (" + std::to_string(*hooks_) + " to " +
             std::to_string(*hooks) + ")";
  }
  // Stored after the comparisons above, which need the previous frame's values. On an attempt's
  // first frame this sets the starting point.
  attempt_ = level->scope();
  score_ = score;
  hearts_ = sight.hearts;
  hooks_ = hooks;
  return {};
}

std::string Watch::arrived(const std::string& scene) {
  const auto key = std::make_tuple(scene, state_.level, state_.replay, state_.replayBg);
  const Census now = census(rt_);
  // The first census under a key is kept and never replaced, so slow growth is measured from the
  // start: objects going 40, 41, 42 differ by 1 and then by 2. Fewer live things than at first are
  // reported too.
  auto [it, first] = arrivals_.try_emplace(key, now);
  if (first || it->second == now) return {};
  return "back at \"" + scene +
         "\" the live things are not as they were at the first arrival: " + now.describe() +
         " against " + it->second.describe();
}

}  // namespace monkey
