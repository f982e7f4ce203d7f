#include "level/level_scene.h"

#include <cassert>
#include <cmath>
#include <string>

#include "sprites/sheets.h"

namespace level {

namespace {
using engine::Color;
using engine::ObjectPtr;
using engine::Phase;
using engine::Prop;

constexpr const char* kFont = "GhoulFriAOE.ttf";
constexpr const char* kReelSound = "wind up.wav";
constexpr const char* kHurtSound = "hurt.wav";
constexpr const char* kCatchSound = "success.wav";
constexpr const char* kWalkSound = "walk.wav";
constexpr double kLineTop = 70;
// The walking limits, fixed whatever the canvas width.
constexpr double kLeftLimit = 10, kRightLimit = 790;
constexpr Color kBlack{0, 0, 0};

// True when x has reached or passed the exit of a crossing from start to exit.
bool passed(double x, double start, double exit) {
  return start < exit ? x >= exit : x <= exit;
}
}  // namespace

LevelScene::LevelScene(engine::Runtime& r, kit::Context context, const LevelSpec& table)
    : GameScene(r, context), table_(table) {}

void LevelScene::load() {
  state.replayBg = true;
  state.level = table_.number;
  b1_ = b2_ = b3_ = false;
  pullDown_ = true;
  state.transferScore = [this] { transferScore(); };
  timerS_ = every(100, [this] {
    if (state.transferScore) state.transferScore();
  });
  state.timerS = timerS_;
}

void LevelScene::transferScore() {
  state.S = score();
  if (table_.targetScore && score() >= *table_.targetScore) {
    rt.audio().pause(musicChannel_);
    rt.timers().pause(timerS_);
    rt.touch().releaseFocus();
    report(kit::Outcome::Won);
  }
}

// ---------------------------------------------------------------------------------------
// Building the scene

std::shared_ptr<engine::Image> LevelScene::image(const Picture& pic, const std::string& name,
                                                 double x, double y, const Color& tint) {
  auto o = make<engine::Image>(pic.file, pic.width, pic.height);
  o->name = name;
  o->x = x;
  o->y = y;
  o->tint = tint;
  return o;
}

std::shared_ptr<engine::Rect> LevelScene::rect(double w, double h, const std::string& name,
                                               double x, double y, const Color& tint) {
  auto o = make<engine::Rect>(w, h);
  o->name = name;
  o->x = x;
  o->y = y;
  o->tint = tint;
  return o;
}

int LevelScene::drawHeight(const HeightRange& r) {
  return rt.random().range(r.lo.at(rt.canvasH()), r.hi.at(rt.canvasH()));
}

std::shared_ptr<engine::Image> LevelScene::makeHook(double x) {
  auto h = image({"hook.png", 80, 100}, "Hook", x, kHookRest, table_.palette.hook);
  h->anchorY = 0;  // placed by the middle of its top edge
  // The circle sits on the hook image's centre, 50 below its top edge.
  hookBody_ = addBody(h, {40, 1, 254, false});
  return h;
}

ObjectPtr LevelScene::makePiece(Piece) {
  return nullptr;
}

std::vector<ObjectPtr> LevelScene::makePieces(Piece p) {
  const double W = rt.canvasW(), H = rt.canvasH();
  const Palette& pal = table_.palette;
  auto pad = [&](const std::string& name, double w, double h, double x, double y) {
    auto r = rect(w, h, name, x, y, {1, 1, 1});
    r->alpha = 0;
    r->touchArea = true;
    return r;
  };
  auto spirals = [&](const std::vector<Spiral>& list, const std::string& name, const Color& tint) {
    std::vector<ObjectPtr> out;
    for (size_t i = 0; i < list.size(); ++i) {
      const Spiral& s = list[i];
      auto o = image(s.image, name + " " + std::to_string(i + 1), s.x, s.y, tint);
      spirals_.emplace_back(o, s.clockwise);
      out.push_back(o);
    }
    return out;
  };
  switch (p) {
    case Piece::Sky:
      sky_ = image({"pink background.png", 1100, 400}, "sky", W / 2, 200, pal.sky);
      return {sky_};
    case Piece::Water:
      water_ = image({"green background.png", 1100, 1200}, "water", W / 2, 980, pal.water);
      return {water_};
    case Piece::NightShade:
      nightShade_ =
          image({"green background.png", 1100, 1200}, "NightShade", W / 2, 980, pal.nightShade);
      tween(nightShade_, {{Prop::Alpha, 0.8}}, 3000);
      return {nightShade_};
    case Piece::SkySpirals:
      return spirals(table_.skySpirals, "sky spiral", pal.skySpirals);
    case Piece::WaterSpirals:
      return spirals(waterSpirals(), "water spiral", pal.waterSpirals);
    case Piece::Rod: {
      rod_ = rect(10, 200, "Rod", W / 2 + 95, 60, pal.rodAndLine);
      rod_->anchorY = 0;  // turned about its top end
      rod_->rotation = -40;
      return {rod_};
    }
    case Piece::Shadows: {
      std::vector<ObjectPtr> out;
      for (size_t i = 0; i < table_.shadowSlots.size(); ++i) {
        const ShadowSlot& s = table_.shadowSlots[i];
        auto o = image(s.image, "ShadowSwimmer " + std::to_string(i + 1), s.startX,
                       drawHeight(s.firstHeight), kBlack);
        o->alpha = s.opacity;
        shadows_.push_back({&s, o});
        out.push_back(o);
      }
      return out;
    }
    case Piece::Swimmers: {
      std::vector<ObjectPtr> out;
      swimmers_.assign(table_.swimmerSlots.size(), Swimmer{nullptr, nullptr, {}});
      for (unsigned category : table_.swimmerDrawOrder) {
        for (size_t i = 0; i < table_.swimmerSlots.size(); ++i) {
          const SwimmerSlot& s = table_.swimmerSlots[i];
          if (s.category != category) continue;
          auto o = image(s.image, "Swimmer " + std::to_string(s.category),
                         s.madeAtX.value_or(s.startX), drawHeight(s.firstHeight), s.tint);
          if (s.mirrored) o->xScale = -1;
          o->rotation = s.rotation;
          const engine::BodyId body = addBody(o, {s.bodyRadius, s.category, 1, true});
          swimmers_[i] = {&s, o, body};
          out.push_back(o);
        }
      }
      return out;
    }
    case Piece::DropPad:
      dropPad_ = pad("DropPad", W, H, W / 2, H / 2);
      return {dropPad_};
    case Piece::LeftButton:
      leftButton_ =
          image({"left button.png", 300, 100}, "left button", W / 4, H - 90, pal.walkButtonsMade);
      return {leftButton_};
    case Piece::RightButton:
      rightButton_ = image({"right button.png", 300, 100}, "right button", 3 * W / 4, H - 90,
                           pal.walkButtonsMade);
      return {rightButton_};
    case Piece::FishingLine: {
      line_ = rect(5.95, kLineRest, "FishingLine", W / 2 + 100, kLineTop, pal.rodAndLine);
      line_->anchorY = 0;  // its top end stays where it is while its height changes
      return {line_};
    }
    case Piece::LeftWalkPad:
      leftPad_ = pad("WalkPad left", 395, 190, W / 4, H - 60);
      return {leftPad_};
    case Piece::RightWalkPad:
      rightPad_ = pad("WalkPad right", 395, 190, 3 * W / 4, H - 60);
      return {rightPad_};
    case Piece::Hearts:
      for (int i = 0; i < 3; ++i)
        hearts_.push_back(image({"heart.png", 60, 60}, "HeartIcon " + std::to_string(i + 1),
                                35 + 70 * i, 35, pal.hearts));
      return hearts_;
    case Piece::HeaderTexts:
      for (const HeaderText& h : table_.headerTexts) {
        std::string text = h.caption ? h.caption : "";
        if (h.content == HeaderContent::Score) text = "0";
        if (h.content == HeaderContent::Target)
          text = std::to_string(table_.targetScore.value_or(0));
        auto t = make<engine::Text>(kFont, h.size, text);
        t->name = h.name;
        t->x = h.x;
        t->y = h.y;
        t->anchorX = h.anchorX;
        t->tint = pal.texts;
        if (h.content == HeaderContent::Score) scoreLabel_ = t;
        headerTexts_.push_back(t);
      }
      return headerTexts_;
    case Piece::Waves: {
      auto w1 = image({"wave.png", 990, 60.5}, "wave 1", W / 2, 450, pal.waves);
      w1->alpha = 0.2;
      auto w2 = image({"wave.png", 1250, 60.5}, "wave 2", W / 2 - 80, 520, pal.waves);
      w2->alpha = 0.4;
      w2->xScale = -1;
      w2->yScale = -1;
      auto w3 = image({"wave.png", 990, 60.5}, "wave 3", W / 2 - 80, 580, pal.waves);
      w3->alpha = 0.7;
      w3->yScale = -1;
      waves_ = {w1, w2, w3};
      return waves_;
    }
    case Piece::PauseButton:
      pauseButton_ = image({"pause.png", 40, 60}, "pause button", 250, 36, pal.pauseButton);
      return {pauseButton_};
    case Piece::HurtFlash:
      hurtFlash_ = rect(2000, 3000, "HurtFlash", W / 2, H / 2, pal.hurtFlash);
      hurtFlash_->alpha = 0;
      return {hurtFlash_};
    case Piece::Hook:
      hook_ = makeHook(W / 2 + 102);
      return {hook_};
    case Piece::FadeCurtain:
      curtain_ = rect(3000, 3000, "FadeCurtain", W / 2, H / 2, pal.fadeCurtain);
      return {curtain_};
    case Piece::PlayerSprite:
      return {};  // made when the scene is about to be shown
    default: {
      ObjectPtr o = makePiece(p);
      if (!o) return {};
      extras_.emplace_back(p, o);
      return {o};
    }
  }
}

void LevelScene::create() {
  for (Piece p : table_.drawingOrder)
    for (const ObjectPtr& o : makePieces(p)) add(o);
  assert(line_ && hook_ && dropPad_ && curtain_ && "a level needs its line, hook, pad, curtain");
  state.score = 0;
  spiralTurns_ = 1;
  hookActive_ = true;
  movement_ = true;
  harmfulCatch_ = false;
  harmfulCount_ = 0;
}

void LevelScene::willShow() {
  player_ = make<engine::Sprite>(sprites::kPellwigSheet, sprites::Pellwig_Data(),
                                 sprites::Pellwig_SheetAnimations());
  player_->name = "PlayerSprite";
  player_->setSequence("Pellwig Standing");
  player_->x = (rod_ ? rod_->x : rt.canvasW() / 2.0 + 95) + 130;
  player_->y = 235;
  player_->xScale = player_->yScale = 0.82;
  player_->alpha = 0;
  player_->tint = table_.palette.player;
}

void LevelScene::didShow() {
  for (size_t i = 0; i < swimmers_.size(); ++i)
    if (swimmers_[i].obj)
      rt.contacts().setHandler(swimmers_[i].body, [this, i](engine::BodyId) { catchHead(i); });
  curtain_->onTouch = [](const engine::TouchEvent&) { return true; };
  if (state.replayBg && table_.music) {
    music_ = loadStream(table_.music);
    musicChannel_ = play(music_, -1);
  }

  every(1000, [this] { launchShadows(); });
  every(1000, [this] { launchSwimmers(); });
  every(10, [this] { unblockCheck(); });
  every(10, [this] { landingCheck(); });
  every(100, [this] { upDateScore(); });
  every(2000, [this] { swayWaves(true); });
  every(2000, [this] { swayWaves(false); });
  every(2000, [this] { spinSpirals(); });
  after(2000, [this] {
    tween(curtain_, {{Prop::Alpha, 0}}, 2000);
    if (player_) tween(player_, {{Prop::Alpha, 1}}, 1000);
  });
  every(table_.raisePeriodMs, [this] { raiseEachTick(); });
  if (nightShade_) {
    every(3000, [this] { tween(nightShade_, {{Prop::Alpha, 1}}, 3000); });
    every(3000, [this] { tween(nightShade_, {{Prop::Alpha, 0.8}}, 3000); });
  }

  reel_ = loadSound(kReelSound);
  hurt_ = loadSound(kHurtSound);
  catchSound_ = loadSound(kCatchSound);
  for (int i = 0; i < 3; ++i)
    if (table_.praiseVoices[i]) praise_[i] = loadSound(table_.praiseVoices[i]);
  if (table_.bonusVoice) bonus_ = loadSound(table_.bonusVoice);

  if (leftPad_)
    leftPad_->onTouch = [this](const engine::TouchEvent& e) { return walkPadTouch(e, true); };
  if (rightPad_)
    rightPad_->onTouch = [this](const engine::TouchEvent& e) { return walkPadTouch(e, false); };
  dropPad_->onTouch = [this](const engine::TouchEvent& e) { return dropPadTouch(e); };
  if (pauseButton_)
    pauseButton_->onTouch = [this](const engine::TouchEvent& e) { return menuEvent(e); };

  add(player_);
}

void LevelScene::releaseSounds() {
  for (engine::SoundId* s : {&music_, &reel_, &hurt_, &catchSound_, &bonus_, &walk_, &praise_[0],
                             &praise_[1], &praise_[2]}) {
    if (*s) rt.audio().release(*s);
    *s = {};
  }
  musicChannel_ = walkChannel_ = {};
}

void LevelScene::willHide() {
  releaseSounds();
}

void LevelScene::destroy() {
  // Every timer, tween and body of the scene goes with its lifetime; timerS belongs to the
  // module, so it is cancelled here.
  rt.timers().cancel(timerS_);
  if (state.timerS == timerS_) {
    state.timerS = {};
    state.transferScore = nullptr;
  }
  for (const ObjectPtr& o : {leftPad_, rightPad_, dropPad_, pauseButton_, curtain_})
    if (o) o->onTouch = nullptr;
  for (const Swimmer& s : swimmers_)
    if (s.obj) rt.contacts().setHandler(s.body, nullptr);
  releaseSounds();
}

ObjectPtr LevelScene::endOfLine() const {
  if (caught_) return caught_;
  return hook_;
}

ObjectPtr LevelScene::piece(Piece p) const {
  switch (p) {
    case Piece::Hook:
      return endOfLine();
    case Piece::FadeCurtain:
      return curtain_;
    case Piece::PlayerSprite:
      return player_;
    case Piece::HurtFlash:
      return hurtFlash_;
    case Piece::FishingLine:
      return line_;
    case Piece::Rod:
      return rod_;
    case Piece::PauseButton:
      return pauseButton_;
    case Piece::NightShade:
      return nightShade_;
    default:
      for (const auto& [k, o] : extras_)
        if (k == p) return o;
      return nullptr;
  }
}

// ---------------------------------------------------------------------------------------
// Ambient animation

void LevelScene::spinSpirals() {
  ++spiralTurns_;
  for (const auto& [s, clockwise] : spirals_)
    tween(s, {{Prop::Rotation, (clockwise ? 360.0 : -360.0) * spiralTurns_}}, 2000);
}

void LevelScene::swayWaves(bool poseA) {
  if (waves_.size() != 3) return;
  const double cx = rt.canvasW() / 2.0;
  const double a[3][2] = {{cx + 30, 470}, {cx - 40, 500}, {cx + 20, 510}};
  const double b[3][2] = {{cx - 30, 430}, {cx + 30, 520}, {cx - 30, 580}};
  for (int i = 0; i < 3; ++i) {
    const double* to = poseA ? a[i] : b[i];
    tween(waves_[i], {{Prop::X, to[0]}, {Prop::Y, to[1]}}, 2000);
  }
}

void LevelScene::raiseEachTick() {
  for (Piece p : table_.raisedEachTick)
    if (ObjectPtr o = piece(p)) o->toFront();
}

// ---------------------------------------------------------------------------------------
// The hook and the walk

void LevelScene::tintWalkButtons(const Color& c) {
  if (leftButton_) leftButton_->tint = c;
  if (rightButton_) rightButton_->tint = c;
}

bool LevelScene::dropPadTouch(const engine::TouchEvent& e) {
  switch (e.phase) {
    case Phase::Began: {
      rt.touch().setFocus(dropPad_);
      b1_ = true;
      ObjectPtr end = endOfLine();
      // Where the hook hung before the press decides how fast it falls.
      const double endY = end->y;
      // Off 200 by a hair, so that walking stays blocked until the hook is back up.
      end->y += 0.01;
      tintWalkButtons(table_.palette.walkButtonsBlocked);
      movement_ = false;
      if (hookActive_) {
        rt.tweens().cancel(reelLine_);
        rt.tweens().cancel(reelHook_);
        const double h = line_->height;
        const double centre = rt.canvasH() / 2.0 + table_.centreTestOffset;
        const double d = endY <= centre ? 1000 - h : 1200 - h;
        dropLine_ = tween(line_, {{Prop::Height, kLineBottom}}, d);
        dropHook_ = tween(hook_, {{Prop::Y, kHookBottom}}, d);
      }
      return true;
    }
    case Phase::Cancelled:
      if (!table_.reelInOnCancel) return true;
      [[fallthrough]];
    case Phase::Ended:
      if (b1_ && pullDown_) reelIn();
      if (reel_) play(reel_);
      rt.touch().releaseFocus();
      return true;
    case Phase::Moved:
      return true;
  }
  return true;
}

void LevelScene::reelIn() {
  rt.tweens().cancel(dropLine_);
  rt.tweens().cancel(dropHook_);
  if (!hook_) return;
  const double h = line_->height;
  reelLine_ = tween(line_, {{Prop::Height, kLineRest}}, h);
  reelHook_ = tween(hook_, {{Prop::Y, kHookRest}}, h);
}

bool LevelScene::walkPadTouch(const engine::TouchEvent& e, bool left) {
  const ObjectPtr& pad = left ? leftPad_ : rightPad_;
  // While walking is blocked a WalkPad takes no touch: it goes on to the DropPad below.
  if (!movement_ && rt.touch().focus() != pad) return false;
  if (e.phase == Phase::Began) {
    rt.touch().setFocus(pad);
    (left ? b2_ : b3_) = true;
    const double target = left ? kLeftLimit : kRightLimit;
    // The time counts from the canvas edge, not from the limit.
    const double t = left ? 5 * line_->x : 5 * (rt.canvasW() - line_->x);
    walkLine_ = tween(line_, {{Prop::X, target}}, t);
    if (rod_) {
      // The hook sets off from the rod's x and meets the line at the limit.
      if (hook_) hook_->x = rod_->x;
      walkRod_ = tween(rod_, {{Prop::X, target - 5}}, t);
    }
    if (hook_) walkHook_ = tween(hook_, {{Prop::X, target}}, t);
    if (player_) {
      player_->setSequence(left ? "Pellwig Walking" : "Pellwig Backing");
      player_->play();
      tween(player_, {{Prop::X, target + 125}}, t);
    }
    if (walk_) rt.audio().release(walk_);
    walk_ = loadSound(kWalkSound);
    walkChannel_ = play(walk_, -1);
    return true;
  }
  // A walk ends with its touch, also when the touch is cancelled.
  if (e.phase == Phase::Ended || e.phase == Phase::Cancelled) {
    if (left ? b2_ : b3_) endWalk();
    rt.touch().releaseFocus();
  }
  return true;
}

void LevelScene::endWalk() {
  rt.tweens().cancel(walkLine_);
  rt.tweens().cancel(walkHook_);
  rt.tweens().cancel(walkRod_);
  if (player_) {
    player_->pause();
    rt.tweens().cancelOn(player_.get());
    player_->setSequence("Pellwig Standing");
    player_->alpha = 1;
  }
  if (walk_) {
    rt.audio().stop(walkChannel_);
    rt.audio().release(walk_);
  }
  walk_ = {};
  walkChannel_ = {};
}

void LevelScene::unblockCheck() {
  ObjectPtr end = endOfLine();
  if (end && end->y == kHookRest) {
    movement_ = true;
    tintWalkButtons(table_.palette.walkButtonsUnblocked);
  }
}

// ---------------------------------------------------------------------------------------
// Swimmer traffic

double LevelScene::crossingTime(const IntRange& travel, const IntRange& fast) {
  if (table_.fastThreshold && score() > *table_.fastThreshold)
    return rt.random().range(fast.lo, fast.hi);
  return rt.random().range(travel.lo, travel.hi) - score() * 0.5;
}

void LevelScene::launchSwimmers() {
  for (const Swimmer& s : swimmers_) {
    if (!s.obj) continue;
    const SwimmerSlot& slot = *s.slot;
    engine::DisplayObject& o = *s.obj;
    if (o.x == slot.startX) {
      const double d = crossingTime(slot.travel, table_.fastSwimmerTravel);
      o.alpha = 1;
      tween(s.obj, {{Prop::X, slot.exitX}}, d);
    } else if (passed(o.x, slot.startX, slot.exitX)) {
      o.y = drawHeight(slot.respawnHeight);
      o.x = slot.startX;
    }
  }
}

void LevelScene::launchShadows() {
  for (const Shadow& s : shadows_) {
    const ShadowSlot& slot = *s.slot;
    engine::DisplayObject& o = *s.obj;
    if (o.x == slot.startX) {
      tween(s.obj, {{Prop::X, slot.exitX}}, crossingTime(slot.travel, table_.fastShadowTravel));
    } else if (passed(o.x, slot.startX, slot.exitX)) {
      o.y = drawHeight(slot.respawnHeight);
      o.x = slot.startX;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Catching, landing, the score and the outcome

void LevelScene::catchHead(size_t i) {
  if (!hook_) return;  // only the bare Hook catches
  const Swimmer& s = swimmers_[i];
  const SwimmerKind& k = *s.slot->kind;
  hookActive_ = false;
  scoring_ = !k.harmful;
  rt.tweens().cancel(dropLine_);
  const double h = line_->height;
  tween(line_, {{Prop::Height, kLineRest}}, h);
  hookY_ = hook_->y;
  rt.contacts().remove(hookBody_);
  hookBody_ = {};
  hook_->removeSelf();
  hook_.reset();
  caught_ = image(k.caught, "CaughtImage", line_->x, hookY_, table_.palette.caught);
  if (s.slot->mirrored) caught_->xScale = -1;
  caught_->rotation = s.slot->rotation;
  add(caught_);
  tween(caught_, {{Prop::Y, kHookRest}}, h);
  s.obj->alpha = 0;
  harmfulCatch_ = k.harmful;
  hugeVoice_ = k.bonusVoice;
  pullDown_ = false;
  if (k.harmful)
    ++harmfulCount_;
  else
    catchMultiplier_ = k.multiplier.value_or(0);
}

void LevelScene::landingCheck() {
  if (line_->height != kLineRest || hookActive_) return;
  beforeLanding();
  movement_ = true;
  if (!harmfulCatch_ && scoring_) {
    // Whole points: 50 x 1.1 is 55.
    state.score = score() + static_cast<int>(std::lround(50 * catchMultiplier_));
    play(catchSound_);
    if (!hugeVoice_) {
      const int r = rt.random().range(0, 3);
      const engine::SoundId v = praise_[r < 2 ? r : 2];
      if (v) play(v);
    } else if (bonus_) {
      play(bonus_);
    }
  }
  bool dead = false;
  if (harmfulCatch_) {
    play(hurt_);
    hurtFlash_->alpha = 0.5;
    tween(hurtFlash_, {{Prop::Alpha, 0}}, 2000);
    if (harmfulCount_ >= 1 && harmfulCount_ <= 3) {
      // Hearts go from the right.
      const size_t heart = static_cast<size_t>(3 - harmfulCount_);
      if (heart < hearts_.size()) hearts_[heart]->removeSelf();
      if (player_) player_->tint = table_.palette.playerHurt[harmfulCount_ - 1];
    } else if (harmfulCount_ == 4) {
      dead = true;
    }
  }
  if (dead) die();
  if (caught_) caught_->removeSelf();
  caught_.reset();
  hook_ = makeHook(line_->x + 2);
  hookMade(*hook_);
  add(hook_);
  hookActive_ = true;
  harmfulCatch_ = false;
  movement_ = true;
  pullDown_ = true;
}

void LevelScene::die() {
  beforeDeath();
  rt.touch().releaseFocus();
  for (const ObjectPtr& o : {leftPad_, rightPad_, dropPad_})
    if (o) o->onTouch = nullptr;
  rt.audio().pause(musicChannel_);
  report(kit::Outcome::Died);
}

void LevelScene::upDateScore() {
  if (scoreLabel_) scoreLabel_->setText(std::to_string(score()));
}

bool LevelScene::menuEvent(const engine::TouchEvent& e) {
  if (e.phase == Phase::Began) {
    rt.touch().setFocus(pauseButton_);
  } else if (e.phase == Phase::Ended) {
    rt.touch().releaseFocus();
    report(kit::Outcome::Pause);
  } else if (e.phase == Phase::Cancelled) {
    rt.touch().releaseFocus();  // a cancelled press opens nothing
  }
  return true;
}

}  // namespace level
