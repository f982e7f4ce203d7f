// SPDX-License-Identifier: Zlib
// The twists' table: one row a twist, in the order a level builds their features.
#include <algorithm>

#include "level/feature.h"
#include "level/hook_limit.h"
#include "level/lightning.h"
#include "level/mega_head.h"
#include "level/rain.h"
#include "level/scare.h"

namespace level {

namespace {

// Whether the Features field `kField` (an optional of the twist's parameters) is set.
template <auto kField>
bool turnedOn(const Features& features) {
  // Each field gives its own instantiation, a plain function whose address fits the row's `on`
  // pointer.
  return (features.*kField).has_value();
}

// The feature `Made` of the parameters in the Features field `kField`, which is set.
template <auto kField, class Made>
std::unique_ptr<Feature> build(const Features& features, LevelContext& level) {
  // The optional is dereferenced without a test, which is undefined when it is empty, so `on` must
  // have returned true for the same Features first, as makeFeatures sees to.
  return std::make_unique<Made>(level, *(features.*kField));
}

// `wrong` is worked out before the call, so a condition that dereferences something must guard
// itself.
void fault(FaultList& faults, bool wrong, const char* what) {
  if (wrong) faults.emplace_back(what);
}

}  // namespace

const std::vector<FeatureRow>& featureRows() {
  // Built once, at the first call, and shared by every level after that. Moving a row changes
  // which feature is called first, and so whose verdict wins when two of them decide at the same
  // tick. A row without a check, such as the lightning, leaves that pointer null.
  static const std::vector<FeatureRow> rows{
      {.name = "the hook limit",
       .on = turnedOn<&Features::hookLimit>,
       .make = build<&Features::hookLimit, HookLimitFeature>,
       .made = {Piece::HooksLeftCaption},
       .added = {Piece::HooksLeftLabel},
       .check =
           [](const LevelSpec& t, FaultList& faults) {
             fault(faults, t.features.hookLimit->hooks <= 0, "the hook limit is 0");
           }},
      {.name = "the scare",
       .on = turnedOn<&Features::scare>,
       .make = build<&Features::scare, ScareFeature>,
       .added = {Piece::ScareFace, Piece::ScreenStatic},
       .check =
           [](const LevelSpec& t, FaultList& faults) {
             const Scare& scare = *t.features.scare;
             // A band of one number passes: 5 to 5 is fine, 6 to 5 is a fault. Every bad band adds
             // the sentence again.
             for (const IntRange& band : scare.bands)
               fault(faults, band.lo > band.hi, "a scare band is an empty range");
             fault(faults, !scare.face, "the scare has no face");
             fault(faults, !scare.sound, "the scare has no sound");
           }},
      {.name = "the rain",
       .on = turnedOn<&Features::rain>,
       .make = build<&Features::rain, RainFeature>,
       .check =
           [](const LevelSpec& t, FaultList& faults) {
             const Rain& rain = *t.features.rain;
             fault(faults, rain.columns <= 0 || rain.steps <= 0,
                   "the rain has no columns or no steps");
           }},
      {.name = "the lightning",
       .on = turnedOn<&Features::lightning>,
       .make = build<&Features::lightning, LightningFeature>,
       .made = {Piece::LightningFlash}},
      {.name = "the MegaHead",
       .on = turnedOn<&Features::megaHead>,
       .make = build<&Features::megaHead, MegaHeadFeature>,
       .check =
           [](const LevelSpec& t, FaultList& faults) {
             const unsigned category = t.features.megaHead->category;
             // Only the first slot with this category is judged; a later one sharing it is not
             // looked at.
             const auto slot =
                 std::find_if(t.swimmerSlots.begin(), t.swimmerSlots.end(),
                              [&](const SwimmerSlot& s) { return s.category == category; });
             // The order of the tests matters: the end iterator and a null kind are ruled out
             // before `harmful` is read.
             fault(faults, slot == t.swimmerSlots.end() || !slot->kind || !slot->kind->harmful,
                   "the MegaHead's slot is not a harmful head of the table");
           }},
  };
  return rows;
}

FeatureList makeFeatures(const Features& features, LevelContext& level) {
  FeatureList out;
  // Twists that are off leave no gap or null entry in the list.
  for (const FeatureRow& row : featureRows())
    if (row.on(features)) out.push_back(row.make(features, level));
  return out;
}

}  // namespace level
