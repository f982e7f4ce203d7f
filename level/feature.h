// SPDX-License-Identifier: Zlib
// A twist of a level (the hook limit, ...): one small interface through which the level
// scene calls it at fixed moments, so that a level takes any set of twists its table names.
// A feature sees the level only through its LevelContext.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "level/context.h"
#include "level/level_table.h"

namespace level {

// A feature's word on the attempt at a score-transfer tick.
enum class Verdict {
  // The level's own success check decides (the target reached wins).
  LevelDecides,
  // The attempt goes on, whatever the level's own check would say.
  GoOn,
  // The attempt is won, or lost: the level ends it so at this tick.
  Won,
  Lost,
};

// A change a feature asks for to the contact body of one of the level's swimmers, which
// the level makes at once: taken away (nothing catches the swimmer until it is given
// back), or given back as it was made, with its catch.
struct BodyChange {
  // The swimmer; none: no change.
  const Swimmer* swimmer = nullptr;
  // Given back; else taken away.
  bool give = false;
};

class Feature {
 public:
  virtual ~Feature() = default;

  // When the scene is created, in the table's drawing order: the object of `p` if this
  // feature makes that piece, else null.
  virtual engine::ObjectPtr make(Piece p) {
    (void)p;
    return nullptr;
  }
  // When the scene has been created, every object of its drawing order made: timers that
  // count from the creation start here.
  virtual void created() {}
  // When the scene is about to be shown, after the level has made its player.
  virtual void willShow() {}
  // When the scene has been shown, after the level has started its timers and handlers
  // and before its player joins the drawing order: start the feature's timers here.
  virtual void shown() {}
  // At every catch, once the head hangs on the line in the Hook's place.
  virtual void caught(const Swimmer& s) { (void)s; }
  // At every landing (the line back at rest with a head on it), before any of its steps.
  virtual BodyChange landing() { return {}; }
  // With every Hook made again after a landing, once it hangs on the line.
  virtual void hookMade(engine::Image& hook) { (void)hook; }
  // When a swimmer sets off from its start on a crossing.
  virtual BodyChange launched(const Swimmer& s) {
    (void)s;
    return {};
  }
  // When a swimmer that has reached its exit is put back at its start, at its new height.
  virtual void returned(const Swimmer& s) { (void)s; }
  // When the attempt is lost (the fourth harmful landing, or a Lost verdict), before the
  // death panel is asked for.
  virtual void died() {}
  // At every score-transfer tick (every 100 ms), after S has the score, while the attempt
  // is not over. The first feature that does not say LevelDecides decides.
  virtual Verdict verdict() { return Verdict::LevelDecides; }
};

// The features of one level, called in this order.
using FeatureList = std::vector<std::unique_ptr<Feature>>;

// The faults of a table, as plain sentences (level/table_check.h), added to by each check.
using FaultList = std::vector<std::string>;

// One twist a level may take: its row in the twists' table (level/features.cpp). A twist is
// its feature's files and this row; a level's table turns it on through its Features field.
struct FeatureRow {
  // What the table check calls the twist ("the hook limit").
  const char* name = nullptr;
  // Whether the table's Features turn the twist on.
  bool (*on)(const Features& features) = nullptr;
  // The twist's feature seeing `level`, built from the table's parameters; it is on.
  std::unique_ptr<Feature> (*make)(const Features& features, LevelContext& level) = nullptr;
  // The pieces its make(Piece) makes, which the drawing order holds exactly when it is on.
  std::vector<Piece> made{};
  // The pieces it adds to the drawing order itself, later (LevelContext::addPiece).
  std::vector<Piece> added{};
  // Adds to `faults` what is wrong with the twist's parameters in `table`, where it is on.
  void (*check)(const LevelSpec& table, FaultList& faults) = nullptr;
};

// The twists, in the order in which a level builds and calls their features.
const std::vector<FeatureRow>& featureRows();

// The features that the table's Features turn on, in the order of the rows, each seeing
// `level`.
FeatureList makeFeatures(const Features& features, LevelContext& level);

}  // namespace level
