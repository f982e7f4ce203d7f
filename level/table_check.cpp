// SPDX-License-Identifier: Zlib
#include "level/table_check.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "kit/story.h"
#include "level/feature.h"

namespace level {

namespace {

// Checks a level's table before the level is built and collects one sentence for each fault,
// without stopping at the first. tableFaults() passes one Faults collector through the checks of
// the slots, the pieces and the header, then lets each twist that is on add its own faults to the
// same list. The piece checks compare the drawing order with what the level and its twists make,
// so they rest on the order of the Piece enum and on featureRows().
constexpr int kSmallestCanvasH = 1200;
constexpr unsigned kCategories[] = {2, 4, 8, 16, 32, 64, 128};

// The pieces by name, in the order of the enum.
constexpr const char* kPieceNames[] = {
    "Sky",          "Water",         "NightShade",       "SkySpirals",     "WaterSpirals",
    "Rod",          "Shadows",       "Swimmers",         "DropPad",        "LeftButton",
    "RightButton",  "FishingLine",   "LeftWalkPad",      "RightWalkPad",   "Hearts",
    "HeaderTexts",  "Waves",         "PauseButton",      "HurtFlash",      "PlayerSprite",
    "Hook",         "FadeCurtain",   "HooksLeftCaption", "HooksLeftLabel", "ScareFace",
    "ScreenStatic", "LightningFlash"};
// The names are looked up by enum value, so a piece added to the enum needs its name at the same
// place here. This catches a missing name while LightningFlash stays the last piece, but not two
// names swapped.
static_assert(std::size(kPieceNames) == static_cast<size_t>(Piece::LightningFlash) + 1,
              "a name for every piece");

std::string pieceName(Piece p) {
  return kPieceNames[static_cast<size_t>(p)];
}

// The pieces the level itself makes when it is created.
bool levelMakes(Piece p) {
  // Relies on the enum's order: everything before HooksLeftCaption counts as the level's own,
  // except PlayerSprite. A piece inserted before that point is taken for one the level makes.
  return p != Piece::PlayerSprite && p < Piece::HooksLeftCaption;
}

// Called like a function with a condition that is true when something is wrong. The sentence is
// built by the caller either way, so it must not read anything that the condition found missing.
struct Faults {
  std::vector<std::string> list;
  void operator()(bool fault, const std::string& what) {
    if (fault) list.push_back(what);
  }
};

// Both ends belong to the range: 5 to 5 passes as a single value, 6 to 5 is a fault.
void checkRange(Faults& fault, const IntRange& r, const std::string& what) {
  fault(r.lo > r.hi, what + " is an empty range");
}

void checkHeights(Faults& fault, const HeightRange& r, const std::string& what) {
  // The range is first turned into plain heights for the smallest canvas; one that is not empty
  // there has room on taller canvases too.
  const IntRange h = heightsOn(r, kSmallestCanvasH);
  fault(h.lo > h.hi, what + " is an empty range");
}

void checkSlot(Faults& fault, const LevelSpec& table, const SwimmerSlot& s) {
  const std::string name = "slot " + std::to_string(s.category);
  if (!s.kind) {
    fault(true, name + " has no kind");
    // Everything below reads the kind, so a slot without one gets this single fault and no others.
    return;
  }
  const SwimmerKind& k = *s.kind;
  // Equal values are the fault: harmful with a multiplier (true, true) or harmless without one
  // (false, false).
  fault(k.harmful == k.multiplier.has_value(),
        name + ": a kind brings points (a multiplier) exactly when it is not harmful");
  fault(k.bonusVoice && !table.bonusVoice, name + " calls for a bonus voice the table has not");
  fault(!k.caught.file || k.caught.width <= 0 || k.caught.height <= 0,
        name + " has no caught image");
  fault(!s.swimming().file || s.swimming().width <= 0, name + " shows no image while it swims");
  // Traffic takes an object at startX for one that waits, so with equal ends it would be launched
  // at every tick and never put back.
  fault(s.startX == s.exitX, name + " starts at its exit");
  fault(s.bodyRadius <= 0, name + " has no contact body");
  checkRange(fault, s.travel, name + "'s travel");
  checkHeights(fault, s.firstHeight, name + "'s first height");
  checkHeights(fault, s.respawnHeight, name + "'s re-spawn height");
}

// Launch order and drawing order are separate lists: the slots must follow kCategories exactly,
// while the drawing order may be any arrangement of the same seven values.
void checkSwimmers(Faults& fault, const LevelSpec& table) {
  std::vector<unsigned> categories;
  for (const SwimmerSlot& s : table.swimmerSlots) {
    categories.push_back(s.category);
    checkSlot(fault, table, s);
  }
  // The launch tick walks the slots in the order of the table.
  fault(!std::equal(categories.begin(), categories.end(), std::begin(kCategories),
                    std::end(kCategories)),
        "the slots are not the categories 2 to 128, each once, in that order");
  // A sorted copy leaves the table's own order alone. A category named twice, such as 2, 2, 4, or
  // one left out makes the copy differ from kCategories, since a difference in length also counts
  // as unequal.
  std::vector<unsigned> drawn = table.swimmerDrawOrder;
  std::sort(drawn.begin(), drawn.end());
  fault(!std::equal(drawn.begin(), drawn.end(), std::begin(kCategories), std::end(kCategories)),
        "the swimmers' drawing order does not name every category once");
}

bool listed(const std::vector<Piece>& list, Piece p) {
  return std::find(list.begin(), list.end(), p) != list.end();
}

// Whether a twist that the table turns on makes `p` when the level is created, or (with
// `later`) adds it to the drawing order later.
bool featureMakes(const LevelSpec& table, Piece p, bool later) {
  return std::any_of(featureRows().begin(), featureRows().end(), [&](const FeatureRow& row) {
    // A twist that is off makes nothing, whatever its row lists. The added pieces count only with
    // `later`, because they are not there yet when the drawing order is built.
    return row.on(table.features) && (listed(row.made, p) || (later && listed(row.added, p)));
  });
}

void checkPieces(Faults& fault, const LevelSpec& table) {
  std::set<Piece> made;
  for (Piece p : table.drawingOrder) {
    // The insertion does two jobs: it fails for a repeated piece, and it fills the set that the
    // checks below read.
    fault(!made.insert(p).second, pieceName(p) + " is in the drawing order twice");
    fault(!levelMakes(p) && !featureMakes(table, p, false),
          pieceName(p) + " is in the drawing order but made by nobody");
  }
  for (Piece p :
       {Piece::Swimmers, Piece::FishingLine, Piece::DropPad, Piece::Hook, Piece::FadeCurtain})
    fault(!made.count(p), pieceName(p) + ", which every level needs, is not in the drawing order");
  // A raised piece need not be in the drawing order if it comes later: the player's sprite, or a
  // piece added by a twist that is on.
  for (Piece p : table.raisedEachTick)
    fault(!made.count(p) && p != Piece::PlayerSprite && !featureMakes(table, p, true),
          pieceName(p) + " is raised but never made");
  fault(table.raisePeriodMs <= 0, "the re-insertion tick has no period");
  // A twist's own pieces belong in the drawing order exactly when the twist is on.
  for (const FeatureRow& row : featureRows())
    for (Piece p : row.made)
      fault(row.on(table.features) != (made.count(p) > 0),
            pieceName(p) + " and " + row.name + " come together");
}

void checkHeader(Faults& fault, const LevelSpec& table) {
  int scores = 0, targets = 0;
  for (const HeaderText& h : table.headerTexts) {
    // A true comparison adds 1, so these are counts.
    scores += h.content == HeaderContent::Score;
    targets += h.content == HeaderContent::Target;
    fault(!h.name, "a header text has no name");
    fault(h.content == HeaderContent::Caption && !h.caption, "a caption has no text");
  }
  fault(scores != 1, "the header shows the score not exactly once");
  // A target score without a header text for it is allowed; only the reverse is a fault.
  fault(targets > 0 && !table.targetScore, "the header shows a target the level has not");
}

}  // namespace

std::vector<std::string> tableFaults(const LevelSpec& table) {
  Faults fault;
  // Null when the story has no such number, so the comparison with the story below tests the row
  // first.
  const kit::StoryLevel* row = kit::storyLevel(kit::kStory, table.number);
  fault(!row, "the level's number is not a row of the story");
  // Only the endless level has no target; the flow leads the others on when they win.
  fault(row && (row->win == kit::AfterWin::Nothing) == table.targetScore.has_value(),
        "a level has a target exactly when its win leads somewhere");
  // A target of 0 would be met by a score of 0, and the level won at a score transfer without a
  // catch.
  fault(table.targetScore && *table.targetScore <= 0, "the target is not above 0");
  fault(!table.music, "the level has no music");
  for (const char* v : table.praiseVoices) fault(!v, "a praise voice is missing");
  checkSwimmers(fault, table);
  for (const ShadowSlot& s : table.shadowSlots) {
    fault(s.startX == s.exitX, "a shadow starts at its exit");
    fault(s.opacity <= 0 || s.opacity > 1, "a shadow's opacity is not above 0 and at most 1");
    checkRange(fault, s.travel, "a shadow's travel");
    checkHeights(fault, s.firstHeight, "a shadow's first height");
    checkHeights(fault, s.respawnHeight, "a shadow's re-spawn height");
  }
  // Traffic draws from the fast ranges only when there is a threshold, so without one they may
  // stay empty.
  if (table.fastThreshold) {
    checkRange(fault, table.fastSwimmerTravel, "the fast travel of the swimmers");
    checkRange(fault, table.fastShadowTravel, "the fast travel of the shadows");
  }
  checkPieces(fault, table);
  checkHeader(fault, table);
  // These checks run last and write straight into the list; a twist may have none.
  for (const FeatureRow& twist : featureRows())
    if (twist.check && twist.on(table.features)) twist.check(table, fault.list);
  return fault.list;
}

}  // namespace level
