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

// The level as its parts and features see it: the scene's own makers, so that everything
// they make belongs to the scene.
class LevelScene::Context final : public LevelContext {
 public:
  explicit Context(LevelScene& scene) : s_(scene) {}

  engine::Runtime& runtime() override { return s_.rt; }
  const LevelSpec& table() const override { return s_.table_; }
  kit::GameState& state() override { return s_.state; }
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
  engine::BodyId addBody(const engine::ObjectPtr& obj, engine::BodyDef def) override {
    return s_.addBody(obj, def);
  }
  engine::SoundId loadSound(const std::string& file) override { return s_.loadSound(file); }
  engine::SoundId loadStream(const std::string& file) override { return s_.loadStream(file); }
  engine::ChannelId play(engine::SoundId sound, int loops) override {
    return s_.play(sound, loops);
  }

  engine::ObjectPtr piece(Piece p) const override { return s_.stage_.piece(p); }
  const std::vector<Swimmer>& swimmers() const override { return s_.stage_.swimmers; }
  void takeBody(const Swimmer& s) override { s_.catching_.takeBody(s); }
  void giveBody(const Swimmer& s) override { s_.catching_.giveBody(s); }

 private:
  LevelScene& s_;
};

LevelScene::LevelScene(engine::Runtime& r, kit::Context context, const LevelSpec& table)
    : GameScene(r, context),
      table_(table),
      context_(std::make_unique<Context>(*this)),
      features_(makeFeatures(table.features, *context_)),
      assembly_(*context_, stage_),
      scenery_(*context_, stage_),
      controls_(*context_, stage_),
      traffic_(*context_, stage_, features_),
      catching_(*context_, stage_, features_, [this] { referee_.die(); }),
      referee_(
          *context_, stage_, features_, [this](kit::Outcome what) { report(what); },
          [this] { controls_.detach(); }) {}

LevelScene::~LevelScene() = default;

void LevelScene::load() {
  state.replayBg = true;
  state.level = table_.number;
  LineState& st = stage_.state;
  st.pressed = st.walkedLeft = st.walkedRight = false;
  st.pullDown = true;
  referee_.load();
}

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
  assert(stage_.line && stage_.hook && stage_.dropPad && stage_.curtain &&
         "a level needs its line, hook, pad, curtain");
  state.score = 0;
  stage_.state.hookActive = true;
  stage_.state.movement = true;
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
  for (size_t i = 0; i < sounds.praise.size(); ++i)
    if (table_.praiseVoices[i]) sounds.praise[i] = loadSound(table_.praiseVoices[i]);
  if (table_.bonusVoice) sounds.bonus = loadSound(table_.bonusVoice);

  controls_.attach();
  referee_.attach();
  for (const auto& f : features_) f->shown();

  add(stage_.player);
}

void LevelScene::releaseSounds() {
  Sounds& sounds = stage_.sounds;
  for (engine::SoundId* s :
       {&sounds.music, &sounds.reel, &sounds.hurt, &sounds.catchSound, &sounds.bonus, &sounds.walk,
        &sounds.praise[0], &sounds.praise[1], &sounds.praise[2]}) {
    if (*s) rt.audio().release(*s);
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
  controls_.detach();
  referee_.detach();
  scenery_.detach();
  catching_.detach();
  releaseSounds();
}

}  // namespace level
