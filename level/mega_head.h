// SPDX-License-Identifier: Zlib
// The giant harmful head (MegaHead) of one slot. While it is free (not hooked on its present
// crossing) two timers pulse its alpha down and up together; hooking it plays its own catch
// sound, stops the pulse where it is (the hidden head stays unseen) and holds the pulse
// until the head is back at its start. The landing of a catch made while the head is not
// free takes its contact body away, so that the hidden head cannot be hooked again on the
// same crossing; its next launch gives the body back.
#pragma once

#include "engine/audio.h"
#include "engine/tweens.h"
#include "level/feature.h"

namespace level {

class MegaHeadFeature : public Feature {
 public:
  // The MegaHead that `mega` describes, in `level`; both outlive the feature. Loading the
  // module (making the feature) sets the head free.
  MegaHeadFeature(LevelContext& level, const MegaHead& mega) : level_(level), mega_(mega) {}

  // The head is made with its body.
  void created() override;
  // Loads the catch sound; starts the dimming timer, then the brightening one.
  void shown() override;
  // For the MegaHead: its catch sound, the pulse stopped, the head no longer free.
  void caught(const Swimmer& s) override;
  // While the head is not free, its body is taken away.
  BodyChange landing() override;
  // The MegaHead's launch gives it its body back if it has none.
  BodyChange launched(const Swimmer& s) override;
  // Back at its start, the MegaHead is free again.
  void returned(const Swimmer& s) override;

  // Whether the head is free (megaAlpha).
  bool free() const { return free_; }

 private:
  bool isMega(const Swimmer& s) const { return s.slot->category == mega_.category; }
  // The MegaHead's swimmer, or null.
  const Swimmer* head() const;
  void pulse(double alpha, engine::TweenId& latest);

  LevelContext& level_;
  const MegaHead& mega_;
  bool free_ = true, hasBody_ = true;
  engine::SoundId sound_;
  // The latest dimming and brightening tweens of the pulse.
  engine::TweenId dimming_, brightening_;
};

}  // namespace level
