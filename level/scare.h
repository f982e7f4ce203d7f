// SPDX-License-Identifier: Zlib
// The scare of the late levels: screen static and a large face over the whole level while
// the score lies in one of the table's bands. Two ticks, every 6 s, fade everything: the
// onset tick toward the scare while the score is in a band (and plays the sound as the face
// comes up from hidden), the fade-out tick back to the hidden state (and cuts the sound).
// The fade-out tick is started first, so at their shared instants it runs first and the
// tween rule lets the scare come up while the score is in a band.
#pragma once

#include <memory>

#include "engine/display.h"
#include "level/feature.h"

namespace level {

class ScareFeature : public Feature {
 public:
  // The scare is off and its sound allowed when the level's module is loaded.
  ScareFeature(LevelContext& level, const Scare& scare);

  // Loads the scare's sound.
  void created() override;
  // Makes the ScareFace and the ScreenStatic (playing) at opacity 0, into the drawing order;
  // starts the ticks if the table starts them now.
  void willShow() override;
  // Starts the ticks if the table starts them once the level has been shown.
  void shown() override;
  // A Hook made again while the scare is on hangs half transparent.
  void hookMade(engine::Image& hook) override;
  // From the death on, the scare plays no sound; its ticks go on.
  void died() override;

  // True from an onset tick in a band until the next fade-out tick.
  bool on() const { return on_; }

 private:
  // The looks the four fades go toward.
  struct Pose {
    double staticAlpha, faceAlpha, faceY, endAlpha;
  };
  void startTicks();
  void onsetTick();
  void fadeOutTick();
  bool inBand() const;
  // Fades the static, the face, the end of the line and the line toward the pose.
  void fadeTo(const Pose& pose);
  // The hidden pose: everything back, the face at its starting place.
  Pose hidden() const;
  void playSound();

  LevelContext& level_;
  const Scare& scare_;
  bool on_ = false;
  bool soundAllowed_ = true;
  std::shared_ptr<engine::Image> face_;
  std::shared_ptr<engine::Sprite> screenStatic_;
  engine::SoundId sound_;
  engine::ChannelId channel_;
};

}  // namespace level
