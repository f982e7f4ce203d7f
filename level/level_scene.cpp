// SPDX-License-Identifier: Zlib
#include "level/level_scene.h"

#include <cassert>
#include <string>

namespace level {

namespace {
constexpr const char* kReelSound = "wind up.wav";
constexpr const char* kHurtSound = "hurt.wav";
constexpr const char* kCatchSound = "success.wav";
}  // namespace

// The callbacks capture only this and reach parts listed after the one that receives them, such as
// catching_ from traffic_, so no part may call its callback while it is being constructed.
LevelScene::LevelScene(engine::Runtime& r, kit::Context context, const LevelSpec& table)
    : GameScene(r, context),
      table_(table),
      context_(maker, table, state, stage_),
      stage_(context_),
      features_(makeFeatures(table.features, context_)),
      assembly_(context_, stage_),
      scenery_(context_, stage_),
      controls_(context_, stage_),
      traffic_(context_, stage_, features_, [this](const BodyChange& c) { catching_.change(c); }),
      catching_(context_, stage_, features_, [this] { referee_.die(); }),
      referee_(
          context_, stage_, features_, [this](kit::Outcome what) { report(what); },
          [this] { controls_.detach(); }) {}

LevelScene::~LevelScene() = default;

void LevelScene::load() {
  state.replayBg = true;
  state.level = table_.number;
  controls_.load();
  // Lets a release reel in; line.reset() in create() sets the line's other two flags but not this
  // one.
  stage_.line.load();
  referee_.load();
}

void LevelScene::create() {
  for (Piece p : table_.drawingOrder) {
    std::vector<engine::ObjectPtr> made = assembly_.make(p);
    // Features are asked only when the assembly makes nothing, and the first non-null object wins:
    // on level 4, HookLimitFeature answers for HooksLeftCaption.
    for (const auto& f : features_) {
      if (!made.empty()) break;
      if (engine::ObjectPtr o = f->make(p)) {
        stage_.extras.emplace_back(p, o);
        made.push_back(o);
      }
    }
    assert(!made.empty() && "every piece of the drawing order is made");
    for (const engine::ObjectPtr& o : made) maker.add(o);
  }
  // FishingLine uses its line without a null check, in readyToLand() for one, so every table's
  // drawing order must hold these pieces.
  assert(stage_.line.line() && stage_.line.hook() && stage_.dropPad && stage_.curtain &&
         "a level needs its line, hook, pad, curtain");
  state.score = 0;
  stage_.line.reset();
  catching_.reset();
  for (const auto& f : features_) f->created();
}

void LevelScene::willShow() {
  assembly_.makePlayer();
  for (const auto& f : features_) f->willShow();
}

void LevelScene::didShow() {
  catching_.attach();
  scenery_.attach();
  Sounds& sounds = stage_.sounds;
  if (state.replayBg && table_.music) {
    sounds.music = maker.loadStream(table_.music);
    sounds.musicChannel = maker.play(sounds.music, -1);
  }

  traffic_.start();
  controls_.start();
  catching_.start();
  referee_.start();
  scenery_.start();

  sounds.reel = maker.loadSound(kReelSound);
  sounds.hurt = maker.loadSound(kHurtSound);
  sounds.catchSound = maker.loadSound(kCatchSound);
  for (size_t i = 0; i < sounds.praise.size(); ++i)
    if (table_.praiseVoices[i]) sounds.praise[i] = maker.loadSound(table_.praiseVoices[i]);
  // Level 3 has a null bonusVoice: the id then stays empty and releaseSounds() passes over it.
  if (table_.bonusVoice) sounds.bonus = maker.loadSound(table_.bonusVoice);

  controls_.attach();
  referee_.attach();
  for (const auto& f : features_) f->shown();

  // The player joins after the features' shown(), where HookLimitFeature adds its label.
  maker.add(stage_.player);
}

// Runs from both willHide() and destroy(); clearing each id after its release keeps the second run
// from releasing it again. The praise sounds are listed one by one, so a larger praise array needs
// its new entries added here.
void LevelScene::releaseSounds() {
  Sounds& sounds = stage_.sounds;
  for (engine::SoundId* s :
       {&sounds.music, &sounds.reel, &sounds.hurt, &sounds.catchSound, &sounds.bonus, &sounds.walk,
        &sounds.praise[0], &sounds.praise[1], &sounds.praise[2]}) {
    if (*s) maker.release(*s);
    *s = {};
  }
  sounds.musicChannel = sounds.walkChannel = {};
}

void LevelScene::willHide() {
  releaseSounds();
}

void LevelScene::destroy() {
  // Every timer, tween and body of the scene goes with its lifetime; timerS belongs to the
  // module, so it is cancelled here.
  referee_.unload();
  // The referee's callback may have detached the controls already, so this call must tolerate
  // being the second.
  controls_.detach();
  referee_.detach();
  scenery_.detach();
  catching_.detach();
  releaseSounds();
}

}  // namespace level
