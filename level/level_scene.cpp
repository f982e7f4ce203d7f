// SPDX-License-Identifier: Zlib
#include "level/level_scene.h"

#include <cassert>
#include <string>

namespace level {

namespace {
// These sounds do not depend on the table; didShow() loads them and releaseSounds() gives them
// back.
constexpr const char* kReelSound = "wind up.wav";
constexpr const char* kHurtSound = "hurt.wav";
constexpr const char* kCatchSound = "success.wav";
}  // namespace

// The level as its parts and features see it: the scene's own makers, so that everything
// they make belongs to the scene.
class LevelScene::Context final : public LevelContext {
 public:
  // Only the reference may be stored here: the Context is made while most of the scene's members
  // do not exist yet.
  explicit Context(LevelScene& scene) : s_(scene) {}

  int canvasW() const override { return s_.rt.canvasW(); }
  int canvasH() const override { return s_.rt.canvasH(); }
  int random(int lo, int hi) override { return s_.rt.random().range(lo, hi); }
  const LevelSpec& table() const override { return s_.table_; }
  kit::GameState& state() override { return s_.state; }
  // An unset shared score reads as 0, so callers can compare it without a check.
  int score() const override { return s_.state.score.value_or(0); }

  std::shared_ptr<engine::Image> image(const std::string& name, const Picture& pic, double x,
                                       double y, engine::Color tint) override {
    return s_.image(name, pic.file, pic.width, pic.height, x, y, tint);
  }
  std::shared_ptr<engine::Rect> rect(const std::string& name, double w, double h, double x,
                                     double y, engine::Color fill) override {
    return s_.rect(name, w, h, x, y, fill);
  }
  std::shared_ptr<engine::Text> text(const std::string& name, const std::string& line, double size,
                                     double x, double y, engine::Color fill) override {
    return s_.text(name, line, size, x, y, fill);
  }
  std::shared_ptr<engine::Sprite> sprite(const std::string& name, const char* sheetFile,
                                         const engine::SheetData& sheet,
                                         const std::vector<engine::Sequence>& sequences) override {
    auto o = s_.make<engine::Sprite>(sheetFile, sheet, sequences);
    o->name = name;
    return o;
  }
  void add(const engine::ObjectPtr& obj) override { s_.add(obj); }
  // Records the object under its piece in `extras`, as create() does for what a feature's make()
  // returns, then adds it to the scene. HookLimitFeature::shown() brings in its label this way;
  // add() alone leaves no such record.
  void addPiece(Piece p, const engine::ObjectPtr& obj) override {
    s_.stage_.extras.emplace_back(p, obj);
    s_.add(obj);
  }

  engine::TimerId after(double ms, std::function<void()> fn) override {
    return s_.after(ms, std::move(fn));
  }
  engine::TimerId every(double ms, std::function<void()> fn) override {
    return s_.every(ms, std::move(fn));
  }
  engine::ListenerId onFrame(std::function<void()> fn) override {
    return s_.onFrame(std::move(fn));
  }
  engine::TweenId tween(const engine::ObjectPtr& obj, const engine::Targets& to, double ms,
                        std::function<void()> done = {}) override {
    return s_.tween(obj, to, ms, std::move(done));
  }
  void cancel(engine::TweenId tween) override { s_.rt.tweens().cancel(tween); }
  void cancelTweensOn(const engine::ObjectPtr& obj) override { s_.rt.tweens().cancelOn(obj.get()); }
  void pause(engine::TweenId tween) override { s_.rt.tweens().pause(tween); }
  void cancel(engine::TimerId timer) override { s_.rt.timers().cancel(timer); }
  void pause(engine::TimerId timer) override { s_.rt.timers().pause(timer); }
  // The object goes into the runtime's top layer and not into the scene, so the scene's drawing
  // order does not apply to it.
  void addOnTop(const engine::ObjectPtr& obj) override { s_.rt.topLayer().insert(obj); }
  engine::BodyId addBody(const engine::ObjectPtr& obj, engine::BodyDef def) override {
    return s_.addBody(obj, def);
  }
  void removeBody(engine::BodyId body) override { s_.rt.contacts().remove(body); }
  void onContact(engine::BodyId body, std::function<void(engine::BodyId)> fn) override {
    s_.rt.contacts().setHandler(body, std::move(fn));
  }
  engine::SoundId loadSound(const std::string& file) override { return s_.loadSound(file); }
  engine::SoundId loadStream(const std::string& file) override { return s_.loadStream(file); }
  engine::ChannelId play(engine::SoundId sound, int loops) override {
    return s_.play(sound, loops);
  }
  bool plays(engine::ChannelId channel, engine::SoundId sound) const override {
    return s_.rt.audio().plays(channel, sound);
  }
  void pause(engine::ChannelId channel) override { s_.rt.audio().pause(channel); }
  void stop(engine::ChannelId channel) override { s_.rt.audio().stop(channel); }
  void release(engine::SoundId sound) override { s_.rt.audio().release(sound); }

  engine::ObjectPtr focus() const override { return s_.rt.touch().focus(); }
  void setFocus(const engine::ObjectPtr& obj) override { s_.rt.touch().setFocus(obj); }
  void releaseFocus() override { s_.rt.touch().releaseFocus(); }

  engine::ObjectPtr piece(Piece p) const override { return s_.stage_.piece(p); }
  const std::vector<Swimmer>& swimmers() const override { return s_.stage_.swimmers; }

 private:
  LevelScene& s_;
};

// Members are built in the order the header declares them, and that order matters: the parts take
// references to the Context, the stage and the features, which must come first. A body change
// passes from Traffic to Catching, and a death from Catching to the Referee. Both callbacks name a
// member built later, so neither may run during construction.
LevelScene::LevelScene(engine::Runtime& r, kit::Context context, const LevelSpec& table)
    : GameScene(r, context),
      table_(table),
      context_(std::make_unique<Context>(*this)),
      stage_(*context_),
      features_(makeFeatures(table.features, *context_)),
      assembly_(*context_, stage_),
      scenery_(*context_, stage_),
      controls_(*context_, stage_),
      traffic_(*context_, stage_, features_, [this](const BodyChange& c) { catching_.change(c); }),
      catching_(*context_, stage_, features_, [this] { referee_.die(); }),
      referee_(
          *context_, stage_, features_, [this](kit::Outcome what) { report(what); },
          [this] { controls_.detach(); }) {}

// Defined here because the unique_ptr needs the complete Context type to delete it, and the header
// only declares that class.
LevelScene::~LevelScene() = default;

// `replayBg` is set here and read in didShow(), where it decides whether the music starts.
void LevelScene::load() {
  state.replayBg = true;
  state.level = table_.number;
  controls_.load();
  stage_.line.load();
  referee_.load();
}

// Pieces are added in table order, bottom first. The Assembly is asked first; if it makes nothing,
// the features are asked in turn until one returns an object. For HooksLeftCaption,
// HookLimitFeature::make() returns the caption, while for other pieces it returns null and the
// next feature is asked.
void LevelScene::create() {
  for (Piece p : table_.drawingOrder) {
    std::vector<engine::ObjectPtr> made = assembly_.make(p);
    for (const auto& f : features_) {
      if (!made.empty()) break;
      if (engine::ObjectPtr o = f->make(p)) {
        stage_.extras.emplace_back(p, o);
        made.push_back(o);
      }
    }
    assert(!made.empty() && "every piece of the drawing order is made");
    for (const engine::ObjectPtr& o : made) add(o);
  }
  // These objects come from the drawing order, so a table that leaves out one of their pieces
  // stops here.
  assert(stage_.line.line() && stage_.line.hook() && stage_.dropPad && stage_.curtain &&
         "a level needs its line, hook, pad, curtain");
  // The score, line and catching state are reset before created() runs, so the features start from
  // a fresh attempt.
  state.score = 0;
  stage_.line.reset();
  catching_.reset();
  for (const auto& f : features_) f->created();
}

// The player is made before the features are called, but joins the scene only at the end of
// didShow().
void LevelScene::willShow() {
  assembly_.makePlayer();
  for (const auto& f : features_) f->willShow();
}

void LevelScene::didShow() {
  catching_.attach();
  scenery_.attach();
  Sounds& sounds = stage_.sounds;
  // A table without music, or a cleared `replayBg`, leaves the music ids as they were. A loop
  // count of -1 repeats without end.
  if (state.replayBg && table_.music) {
    sounds.music = loadStream(table_.music);
    sounds.musicChannel = play(sounds.music, -1);
  }

  traffic_.start();
  controls_.start();
  catching_.start();
  referee_.start();
  scenery_.start();

  sounds.reel = loadSound(kReelSound);
  sounds.hurt = loadSound(kHurtSound);
  sounds.catchSound = loadSound(kCatchSound);
  // A null voice is skipped and its id stays empty, so the other voices keep their index.
  for (size_t i = 0; i < sounds.praise.size(); ++i)
    if (table_.praiseVoices[i]) sounds.praise[i] = loadSound(table_.praiseVoices[i]);
  if (table_.bonusVoice) sounds.bonus = loadSound(table_.bonusVoice);

  // Touch handlers come after the loading, so a press finds the sound ids already set.
  controls_.attach();
  referee_.attach();
  for (const auto& f : features_) f->shown();

  // Added after the features' own pieces, so the player starts above them; the pieces in
  // `raisedEachTick` are then moved up in their own order.
  add(stage_.player);
}

// Both willHide() and destroy() call this. Each id is cleared once released, so the second call
// releases nothing twice. The praise voices are listed by index, so a fourth one would need its
// own entry here.
void LevelScene::releaseSounds() {
  Sounds& sounds = stage_.sounds;
  for (engine::SoundId* s :
       {&sounds.music, &sounds.reel, &sounds.hurt, &sounds.catchSound, &sounds.bonus, &sounds.walk,
        &sounds.praise[0], &sounds.praise[1], &sounds.praise[2]}) {
    if (*s) rt.audio().release(*s);
    *s = {};
  }
  // The channels are cleared with their sounds, so musicChannel() reports none after a hide.
  sounds.musicChannel = sounds.walkChannel = {};
}

void LevelScene::willHide() {
  releaseSounds();
}

void LevelScene::destroy() {
  // Every timer, tween and body of the scene goes with its lifetime; timerS belongs to the
  // module, so it is cancelled here.
  referee_.unload();
  // Handlers are detached before the sounds are released, so none of them can play a released id.
  // The Referee's callback also detaches the controls, so this may be the second call.
  controls_.detach();
  referee_.detach();
  scenery_.detach();
  catching_.detach();
  releaseSounds();
}

}  // namespace level
