// SPDX-License-Identifier: Zlib
// Every level's table is sound: its slots, drawing order, ranges and features fit together,
// and a table that does not is told why.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kit/names.h"
#include "level/levels.h"
#include "level/table_check.h"
#include "tests/level_fixture.h"

namespace {

using level::LevelSpec;
using level::Piece;

// Holds the registered level tables to the rules of tableFaults and checks those rules in turn.
// One test walks all registered tables, expects no fault in them and builds a level from each. The
// other breaks a copy of level 0's table in one way at a time and looks for the sentence that
// names the damage. Both flatten the fault list into one string, so an empty string means a sound
// table and a failed check prints all the faults at once.
std::string joined(const std::vector<std::string>& faults) {
  std::string out;
  for (const std::string& f : faults) out += f + "; ";
  return out;
}

TEST(LevelTables, EveryRegisteredTableIsSoundAndBuildsItsLevel) {
  // A number met twice fails at its insert; a level without a table shows at the end, when the set
  // is smaller than the story.
  std::set<int> numbers;
  for (const LevelSpec* table : level::levelTables()) {
    SCOPED_TRACE(kit::kLevelScenes[table->number]);
    EXPECT_TRUE(numbers.insert(table->number).second) << "two tables of one level";
    EXPECT_EQ(joined(level::tableFaults(*table)), "");
    leveltest::Level g(*table);
    EXPECT_EQ(g.scene().name(), kit::kLevelScenes[table->number]);
    EXPECT_EQ(g.state().level, table->number);
    for (const level::SwimmerSlot& s : table->swimmerSlots)
      EXPECT_TRUE(g.has("Swimmer " + std::to_string(s.category)));
  }
  EXPECT_EQ(numbers.size(), kit::kStory.size()) << "a level of the story without its table";
}

// A harmful head that would bring points.
constexpr level::SwimmerKind kHarmfulWithPoints{
    .name = "Odd", .caught = {"deadly head.png", 178, 196}, .multiplier = 1.0, .harmful = true};

TEST(LevelTables, AFaultyTableIsToldWhatIsWrong) {
  struct Case {
    const char* what;
    std::function<void(LevelSpec&)> change;
    const char* fault;  // a part of the sentence that names it
  };
  const std::vector<Case> cases = {
      {"a category twice", [](LevelSpec& t) { level::slotOf(t, 4).category = 2; },
       "categories 2 to 128"},
      {"a swimmer left out of the drawing order",
       [](LevelSpec& t) { t.swimmerDrawOrder.pop_back(); },
       "drawing order does not name every category"},
      {"an empty travel",
       [](LevelSpec& t) {
         // The low end, 6000, lies above the high end, 3000, so there is no duration to draw.
         level::slotOf(t, 8).travel = {6000, 3000};
       },
       "slot 8's travel is an empty range"},
      {"heights past the smallest canvas",
       [](LevelSpec& t) {
         // One bound counts from the top and the other from the bottom, so the range depends on
         // the canvas: at a height of 1200 it runs from 1000 to 950 and is empty.
         level::slotOf(t, 16).respawnHeight = {level::top(1000), level::aboveBottom(250)};
       },
       "slot 16's re-spawn height is an empty range"},
      {"a harmful head with points",
       [](LevelSpec& t) { level::slotOf(t, 64).kind = &kHarmfulWithPoints; }, "multiplier"},
      {"the Hook twice", [](LevelSpec& t) { t.drawingOrder.push_back(Piece::Hook); },
       "Hook is in the drawing order twice"},
      {"no curtain", [](LevelSpec& t) { std::erase(t.drawingOrder, Piece::FadeCurtain); },
       "FadeCurtain, which every level needs"},
      {"a feature's piece without the feature",
       [](LevelSpec& t) { t.drawingOrder.push_back(Piece::HooksLeftCaption); },
       "HooksLeftCaption is in the drawing order but made by nobody"},
      {"a raised piece never made",
       [](LevelSpec& t) { t.raisedEachTick.push_back(Piece::HooksLeftLabel); },
       "HooksLeftLabel is raised but never made"},
      {"the hook limit without its caption",
       [](LevelSpec& t) { t.features.hookLimit = level::HookLimit{}; }, "come together"},
      {"a story level without a target", [](LevelSpec& t) { t.number = 2; },
       "a target exactly when its win leads somewhere"},
      {"a level the story does not have",
       [](LevelSpec& t) { t.number = static_cast<int>(kit::kStory.size()); },
       "not a row of the story"},
      {"a second score text", [](LevelSpec& t) { t.headerTexts.push_back(t.headerTexts[0]); },
       "score not exactly once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that no change reaches the next case or the registered table.
    LevelSpec table = level::level0();
    c.change(table);
    const std::vector<std::string> faults = level::tableFaults(table);
    // Looks for the sentence among all the faults, since one change may break more than one rule.
    EXPECT_NE(joined(faults).find(c.fault), std::string::npos) << joined(faults);
  }
}

}  // namespace
