// The LevelScene: one playable level built from its LevelSpec table. It makes the ledge,
// the water, the player with rod, line and hook, the swimmers and their shadows, the
// hearts, the score texts and the buttons; runs the ambient animation, the hook and the
// walk, the traffic of heads, catching, landing and the outcome.
#pragma once

#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "kit/game_scene.h"
#include "level/level_table.h"

namespace level {

class LevelScene : public kit::GameScene {
 public:
  // The line's height at rest and at the bottom; the Hook's y (its top edge) with them.
  static constexpr double kLineRest = 140, kLineBottom = 1100;
  static constexpr double kHookRest = 200, kHookBottom = 1160;

  // A scene module of the level that `table` describes. The table must outlive it.
  LevelScene(engine::Runtime& rt, kit::Context context, const LevelSpec& table);

  // Sets `level` and `replayBg`, resets the level's flags and starts timerS.
  void load() override;
  // Makes every object but the PlayerSprite in the drawing order of the table.
  void create() override;
  // Makes the PlayerSprite, not yet in the drawing order, at opacity 0.
  void willShow() override;
  // Callbacks, music, timers, sounds and touch handlers; then adds the PlayerSprite.
  void didShow() override;
  // Stops and releases the level's sounds.
  void willHide() override;
  // Cancels the timers (timerS too), takes the handlers away, releases the sounds.
  void destroy() override;

  // The table the level was built from.
  const LevelSpec& table() const { return table_; }
  // True while the bare Hook hangs on the line (no head on it).
  bool hookActive() const { return hookActive_; }
  // True while walking is allowed.
  bool movement() const { return movement_; }
  // Harmful heads caught in this attempt.
  int harmfulCount() const { return harmfulCount_; }

 protected:
  // A part of the drawing order that only a level's own module knows how to make (the
  // lightning flash, the scare's face and static, ...); null leaves it out.
  virtual engine::ObjectPtr makePiece(Piece piece);
  // The score transfer that timerS calls every 100 ms: copies score into S and, in a
  // level with a target, opens the success Overlay once the target is reached.
  virtual void transferScore();
  // Called at every landing before any of its steps.
  virtual void beforeLanding() {}
  // Called at the fourth harmful landing, before the handlers go and the death Overlay
  // opens.
  virtual void beforeDeath() {}
  // Called with every Hook made again after a landing, before it joins the scene.
  virtual void hookMade(engine::Image& hook) { (void)hook; }

  int score() const { return state.score.value_or(0); }
  // Whatever hangs at the end of the line: the bare Hook, or the caught image.
  engine::ObjectPtr endOfLine() const;
  // The object that stands for a piece of the drawing order, or null.
  engine::ObjectPtr piece(Piece p) const;
  engine::DisplayObject& line() const { return *line_; }
  engine::ChannelId musicChannel() const { return musicChannel_; }

 private:
  struct Swimmer {
    const SwimmerSlot* slot;
    engine::ObjectPtr obj;
    engine::BodyId body;
  };
  struct Shadow {
    const ShadowSlot* slot;
    engine::ObjectPtr obj;
  };

  std::vector<engine::ObjectPtr> makePieces(Piece p);
  std::shared_ptr<engine::Image> image(const Picture& pic, const std::string& name, double x,
                                       double y, const engine::Color& tint);
  // A filled rectangle of the scene, centred at (x, y) unless its anchor is changed.
  std::shared_ptr<engine::Rect> rect(double w, double h, const std::string& name, double x,
                                     double y, const engine::Color& tint);
  std::shared_ptr<engine::Image> makeHook(double x);
  int drawHeight(const HeightRange& r);
  double crossingTime(const IntRange& travel, const IntRange& fast);

  // Hook and walking.
  bool dropPadTouch(const engine::TouchEvent& e);
  void reelIn();
  bool walkPadTouch(const engine::TouchEvent& e, bool left);
  void endWalk();
  void unblockCheck();
  void tintWalkButtons(const engine::Color& c);
  // Traffic.
  void launchSwimmers();
  void launchShadows();
  // Catching and landing.
  void catchHead(size_t slot);
  void landingCheck();
  void die();
  void upDateScore();
  bool menuEvent(const engine::TouchEvent& e);
  // Ambient animation.
  void spinSpirals();
  void swayWaves(bool poseA);
  void raiseEachTick();
  void releaseSounds();

  const LevelSpec& table_;

  // Module state, set when the module is loaded.
  bool pullDown_ = true;
  bool b1_ = false, b2_ = false, b3_ = false;
  engine::TimerId timerS_;

  // Level state, set when the scene is created.
  bool hookActive_ = true, movement_ = true, scoring_ = false, harmfulCatch_ = false;
  bool hugeVoice_ = false;
  int harmfulCount_ = 0;
  double catchMultiplier_ = 1;
  double hookY_ = 0;
  int spiralTurns_ = 1;

  // The objects.
  engine::ObjectPtr sky_, water_, nightShade_, rod_, dropPad_, leftButton_, rightButton_;
  engine::ObjectPtr line_, leftPad_, rightPad_, pauseButton_, hurtFlash_, curtain_;
  std::shared_ptr<engine::Image> hook_, caught_;
  std::shared_ptr<engine::Sprite> player_;
  std::vector<engine::ObjectPtr> hearts_, headerTexts_, waves_;
  std::shared_ptr<engine::Text> scoreLabel_;
  // Spirals with their turning direction.
  std::vector<std::pair<engine::ObjectPtr, bool>> spirals_;
  std::vector<Swimmer> swimmers_;  // in the order of the table's slots
  std::vector<Shadow> shadows_;
  std::vector<std::pair<Piece, engine::ObjectPtr>> extras_;
  engine::BodyId hookBody_;

  // Tweens that later steps stop.
  engine::TweenId dropLine_, dropHook_, reelLine_, reelHook_;
  engine::TweenId walkLine_, walkHook_, walkRod_;

  // Sounds and channels.
  engine::SoundId music_, reel_, hurt_, catchSound_, bonus_, walk_;
  engine::SoundId praise_[3];
  engine::ChannelId musicChannel_, walkChannel_;
};

}  // namespace level
