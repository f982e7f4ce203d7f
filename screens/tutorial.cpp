// The tutorial pages. "how1" to "how5" open their level: a title card with a picture of
// Pellwig while the page's clip plays, then at 7 s the card slides away and the level's
// advice slides up into place, and at 13 s the level starts. "how" opens the endless level
// with its instructions in place from the start and starts it at 6 s. No page takes a
// touch.
#include <memory>
#include <vector>

#include "kit/names.h"
#include "screens/page.h"

namespace screens {

namespace {

// What an object of a page does at the swap.
enum class Swap {
  // Stays where it is (the background).
  Stays,
  // Moves up by 500 over 1000 ms (the title and its shadow).
  Rises,
  // Moves sideways by the page's pictureShift over 1000 ms, off the canvas (the picture).
  Leaves,
  // Comes up from below the canvas to restY over 2000 ms (the advice).
  SlidesIn,
};

struct PageObject {
  Piece piece;
  Swap swap = Swap::Stays;
  Coord restY = {};
};

struct PageSpec {
  // The page's index in kit::kTutorialPages: its level.
  int level;
  // Bottom first; the curtain is drawn above them all.
  std::vector<PageObject> objects;
  const char* clip;
  // The pages of levels 1 to 5 play their clip this long after they are made; "how" this
  // long after it has been shown.
  double clipAtMs;
  double pictureShift = 0;
};

constexpr double kSwapAtMs = 7000;
constexpr double kRiseBy = 500, kRiseMs = 1000;
constexpr double kLeaveMs = 1000;
constexpr double kSlideMs = 2000;
constexpr double kLevelPageMs = 13000;
constexpr double kEndlessPageMs = 6000;

constexpr engine::Color kAdviceFill{0.5, 0.8, 0.71};
constexpr engine::Color kInstructionFill{0.5, 0.6, 0.61};
constexpr engine::Color kShadowFill{0.2, 0.2, 0.21};
constexpr double kShadowAlpha = 0.6;
constexpr engine::Color kValueFill{1, 0.9, 0.91};

// The two columns of the point values, and the values 180 to the right of their heads.
constexpr Coord kLeftColumn = share(0.25, -50), kLeftValue = share(0.25, 130);
constexpr Coord kRightColumn = share(0.75, -80), kRightValue = share(0.75, 100);

Piece greenBackground(engine::Color tint) {
  return {.name = "background",
          .look = Look::Picture,
          .content = "green background.png",
          .w = 2000,
          .h = 3000,
          .x = centre(),
          .y = centre(),
          .colour = tint};
}

PageObject title(const char* line, engine::Color fill) {
  return {.piece = {.name = "title",
                    .look = Look::Line,
                    .content = line,
                    .size = 250,
                    .x = centre(10),
                    .y = centre(-500),
                    .colour = fill},
          .swap = Swap::Rises};
}

const std::vector<PageSpec>& pages() {
  static const std::vector<PageSpec>
      list =
          {
              // The endless level's page: its instructions as they stand from the start.
              {
                  .level = 0,
                  .objects =
                      {
                          {.piece = greenBackground({0.2, 0.2, 0.2})},
                          {.piece = {.name = "head",
                                     .look = Look::Picture,
                                     .content = "deadly head.png",
                                     .w = 445,
                                     .h = 490,
                                     .x = centre(10),
                                     .y = centre(-250)}},
                          {.piece = {.name = "AVOID!",
                                     .look = Look::Line,
                                     .content = "AVOID!",
                                     .size = 250,
                                     .x = centre(10),
                                     .y = centre(100),
                                     .colour = kInstructionFill}},
                          {.piece = {.name = "to move left or right",
                                     .look = Look::Line,
                                     .content = "to move left or right",
                                     .size = 90,
                                     .x = centre(),
                                     .y = centre(320),
                                     .colour = kInstructionFill}},
                          {.piece = {.name = "Click the buttons",
                                     .look = Look::Line,
                                     .content = "Click the buttons",
                                     .size = 100,
                                     .x = centre(),
                                     .y = centre(250),
                                     .colour = kInstructionFill}},
                          {.piece = {.name = "to release the hook",
                                     .look = Look::Line,
                                     .content = "to release the hook",
                                     .size = 90,
                                     .x = centre(),
                                     .y = centre(480),
                                     .colour = kInstructionFill}},
                          {.piece = {.name = "Click anywhere else",
                                     .look = Look::Line,
                                     .content = "Click anywhere else",
                                     .size = 100,
                                     .x = centre(),
                                     .y = centre(410),
                                     .colour = kInstructionFill}},
                      },
                  .clip = "Ambition.mp3",
                  .clipAtMs = 3000,
              },
              // The rainy night: the same instructions, and what to avoid.
              {
                  .level = 1,
                  .objects =
                      {
                          {.piece = greenBackground({0.3, 0.2, 0.25})},
                          {.piece = {.name = "head",
                                     .look = Look::Picture,
                                     .content = "deadly head.png",
                                     .w = 445,
                                     .h = 490,
                                     .x = centre(10),
                                     .y = centre(-250 + 1500)},
                           .swap = Swap::SlidesIn,
                           .restY = centre(-250)},
                          {.piece = {.name = "AVOID!",
                                     .look = Look::Line,
                                     .content = "AVOID!",
                                     .size = 250,
                                     .x = centre(10),
                                     .y = centre(100 + 1500),
                                     .colour = {0.7, 0.6, 0.61}},
                           .swap = Swap::SlidesIn,
                           .restY = centre(100)},
                          {.piece = {.name = "to move left or right",
                                     .look = Look::Line,
                                     .content = "to move left or right",
                                     .size = 90,
                                     .x = centre(),
                                     .y = centre(320 + 1500),
                                     .colour = kInstructionFill},
                           .swap = Swap::SlidesIn,
                           .restY = centre(320)},
                          {.piece = {.name = "Click the buttons",
                                     .look = Look::Line,
                                     .content = "Click the buttons",
                                     .size = 100,
                                     .x = centre(),
                                     .y = centre(250 + 1500),
                                     .colour = kInstructionFill},
                           .swap = Swap::SlidesIn,
                           .restY = centre(250)},
                          {.piece = {.name = "to release the hook",
                                     .look = Look::Line,
                                     .content = "to release the hook",
                                     .size = 90,
                                     .x = centre(),
                                     .y = centre(480 + 1500),
                                     .colour = kInstructionFill},
                           .swap = Swap::SlidesIn,
                           .restY = centre(480)},
                          {.piece = {.name = "Click anywhere else",
                                     .look = Look::Line,
                                     .content = "Click anywhere else",
                                     .size = 100,
                                     .x = centre(),
                                     .y = centre(410 + 1500),
                                     .colour = kInstructionFill},
                           .swap = Swap::SlidesIn,
                           .restY = centre(410)},
                          title("level 1", {0.7, 0.6, 0.61}),
                          {.piece = {.name = "picture",
                                     .look = Look::Picture,
                                     .content = "how1 pel.png",
                                     .w = 728.4615384615385,
                                     .h = 1121.5384615384614,
                                     .x = edge(-350),
                                     .y = centre(160)},
                           .swap = Swap::Leaves},
                      },
                  .clip = "Martini.wav",
                  .clipAtMs = 3000,
                  .pictureShift = 900,
              },
              // The giant harmful head: like father, like son.
              {
                  .level = 2,
                  .objects =
                      {
                          {.piece = greenBackground({0.9, 0.8, 0.75})},
                          {.piece = {.name = "head",
                                     .look = Look::Picture,
                                     .content = "mega deadly head.png",
                                     .w = 667.5,
                                     .h = 735,
                                     .x = centre(10),
                                     .y = centre(-250 + 1500)},
                           .swap = Swap::SlidesIn,
                           .restY = centre(-200)},
                          {.piece = {.name = "AVOID! shadow",
                                     .look = Look::Line,
                                     .content = "AVOID!",
                                     .size = 250,
                                     .x = centre(15),
                                     .y = centre(120 + 3000),
                                     .colour = kShadowFill,
                                     .alpha = kShadowAlpha},
                           .swap = Swap::SlidesIn,
                           .restY = centre(320)},
                          {.piece = {.name = "AVOID!",
                                     .look = Look::Line,
                                     .content = "AVOID!",
                                     .size = 250,
                                     .x = centre(10),
                                     .y = centre(100 + 3000),
                                     .colour = {0.9, 0.7, 0.71}},
                           .swap = Swap::SlidesIn,
                           .restY = centre(300)},
                          {.piece = {.name = "like son?",
                                     .look = Look::Line,
                                     .content = "like son?",
                                     .size = 90,
                                     .x = centre(),
                                     .y = centre(320 + 3000),
                                     .colour = kAdviceFill},
                           .swap = Swap::SlidesIn,
                           .restY = centre(520)},
                          {.piece = {.name = "like father,",
                                     .look = Look::Line,
                                     .content = "like father,",
                                     .size = 100,
                                     .x = centre(),
                                     .y = centre(250 + 3000),
                                     .colour = kAdviceFill},
                           .swap = Swap::SlidesIn,
                           .restY = centre(450)},
                          {.piece = {.name = "picture",
                                     .look = Look::Picture,
                                     .content = "how2 pel.png",
                                     .w = 1082.2222222222222,
                                     .h = 1468.888888888889,
                                     .x = at(530),
                                     .y = centre()},
                           .swap = Swap::Leaves},
                          {.piece = {.name = "title shadow",
                                     .look = Look::Line,
                                     .content = "level 2",
                                     .size = 250,
                                     .x = centre(15),
                                     .y = centre(-480),
                                     .colour = kShadowFill,
                                     .alpha = kShadowAlpha},
                           .swap = Swap::Rises},
                          title("level 2", {0.9, 0.7, 0.71}),
                      },
                  .clip = "monster.mp3",
                  .clipAtMs = 3000,
                  .pictureShift = -1200,
              },
              // The scare: the player's own evil likeness.
              {
                  .level = 3,
                  .objects =
                      {
                          {.piece = greenBackground({0.4, 0.25, 0.35})},
                          {.piece = {.name = "head",
                                     .look = Look::Picture,
                                     .content = "evil pel head.png",
                                     .w = 611,
                                     .h = 636,
                                     .x = centre(-60),
                                     .y = centre(-250 + 1500)},
                           .swap = Swap::SlidesIn,
                           .restY = centre(-200)},
                          {.piece = {.name = "AVOID!",
                                     .look = Look::Line,
                                     .content = "AVOID!",
                                     .size = 250,
                                     .x = centre(10),
                                     .y = centre(100 + 3000),
                                     .colour = {0.7, 0.6, 0.51}},
                           .swap = Swap::SlidesIn,
                           .restY = centre(300)},
                          {.piece = {.name = "by your own past",
                                     .look = Look::Line,
                                     .content = "by your own past",
                                     .size = 90,
                                     .x = centre(),
                                     .y = centre(320 + 3000),
                                     .colour = kAdviceFill},
                           .swap = Swap::SlidesIn,
                           .restY = centre(520)},
                          {.piece = {.name = "Don't get trapped",
                                     .look = Look::Line,
                                     .content = "Don't get trapped",
                                     .size = 100,
                                     .x = centre(),
                                     .y = centre(250 + 3000),
                                     .colour = kAdviceFill},
                           .swap = Swap::SlidesIn,
                           .restY = centre(450)},
                          {.piece = {.name = "picture",
                                     .look = Look::Picture,
                                     .content = "how3 pel.png",
                                     .w = 865.8,
                                     .h = 1768,
                                     .x = centre(25),
                                     .y = centre(550)},
                           .swap = Swap::Leaves},
                          title("level 3", {0.6, 0.5, 0.41}),
                      },
                  .clip = "part.mp3",
                  .clipAtMs = 3000,
                  .pictureShift = -1200,
              },
              // Twenty hooks: the point values, and the limit.
              {
                  .level = 4,
                  .objects =
                      {
                          {.piece = {.name = "background",
                                     .look = Look::Rectangle,
                                     .w = 2000,
                                     .h = 3000,
                                     .x = centre(),
                                     .y = centre(),
                                     .colour = {0.8, 0.55, 0.55}}},
                          {.piece = {.name = "use it wisely",
                                     .look = Look::Line,
                                     .content = "use it wisely",
                                     .size = 90,
                                     .x = centre(),
                                     .y = centre(420 + 2000),
                                     .colour = kValueFill},
                           .swap = Swap::SlidesIn,
                           .restY = centre(420)},
                          {.piece = {.name = "you only have 20 chances",
                                     .look = Look::Line,
                                     .content = "you only have 20 chances",
                                     .size = 80,
                                     .x = centre(),
                                     .y = centre(350 + 2000),
                                     .colour = kValueFill},
                           .swap = Swap::SlidesIn,
                           .restY = centre(350)},
                          {.piece = {.name = "picture",
                                     .look = Look::Picture,
                                     .content = "how4 pel.png",
                                     .w = 789.1666666666667,
                                     .h = 1215,
                                     .x = at(390),
                                     .y = centre(170)},
                           .swap = Swap::Leaves},
                          title("level 4", {1, 0.9, 0.91}),
                          {.piece = {.name = "head1",
                                     .look = Look::Picture,
                                     .content = "head1.png",
                                     .w = 178,
                                     .h = 196,
                                     .x = kLeftColumn,
                                     .y = at(2400)},
                           .swap = Swap::SlidesIn,
                           .restY = at(300)},
                          {.piece = {.name = "value of head1",
                                     .look = Look::Line,
                                     .content = "50",
                                     .size = 150,
                                     .x = kLeftValue,
                                     .y = at(2400),
                                     .colour = kValueFill},
                           .swap = Swap::SlidesIn,
                           .restY = at(300)},
                          {.piece = {.name = "head2",
                                     .look = Look::Picture,
                                     .content = "head2.png",
                                     .w = 192.8,
                                     .h = 226,
                                     .x = kLeftColumn,
                                     .y = at(2750)},
                           .swap = Swap::SlidesIn,
                           .restY = at(650)},
                          {.piece = {.name = "value of head2",
                                     .look = Look::Line,
                                     .content = "55",
                                     .size = 150,
                                     .x = kLeftValue,
                                     .y = at(2750),
                                     .colour = kValueFill},
                           .swap = Swap::SlidesIn,
                           .restY = at(650)},
                          {.piece = {.name = "head3",
                                     .look = Look::Picture,
                                     .content = "head3.png",
                                     .w = 178,
                                     .h = 240.8,
                                     .x = kRightColumn,
                                     .y = at(2750)},
                           .swap = Swap::SlidesIn,
                           .restY = at(650)},
                          {.piece = {.name = "value of head3",
                                     .look = Look::Line,
                                     .content = "60",
                                     .size = 150,
                                     .x = kRightValue,
                                     .y = at(2750),
                                     .colour = kValueFill},
                           .swap = Swap::SlidesIn,
                           .restY = at(650)},
                          {.piece = {.name = "dodo head",
                                     .look = Look::Picture,
                                     .content = "dodo blorf.png",
                                     .w = 180,
                                     .h = 224.4,
                                     .x = kRightColumn,
                                     .y = at(2400)},
                           .swap = Swap::SlidesIn,
                           .restY = at(300)},
                          {.piece = {.name = "value of dodo head",
                                     .look = Look::Line,
                                     .content = "100",
                                     .size = 150,
                                     .x = kRightValue,
                                     .y = at(2400),
                                     .colour = kValueFill},
                           .swap = Swap::SlidesIn,
                           .restY = at(300)},
                      },
                  .clip = "75.mp3",
                  .clipAtMs = 2000,
                  .pictureShift = -1200,
              },
              // Every head disguised: it's random.
              {
                  .level = 5,
                  .objects =
                      {
                          {.piece = greenBackground({0.4, 0.35, 0.45})},
                          {.piece = {.name = "head",
                                     .look = Look::Picture,
                                     .content = "dino.png",
                                     .w = 563.4,
                                     .h = 608.4,
                                     .x = centre(),
                                     .y = centre(-250 + 1500)},
                           .swap = Swap::SlidesIn,
                           .restY = centre(-200)},
                          {.piece = {.name = "random!",
                                     .look = Look::Line,
                                     .content = "random!",
                                     .size = 250,
                                     .x = centre(10),
                                     .y = centre(100 + 3000),
                                     .colour = {0.9, 0.6, 0.61}},
                           .swap = Swap::SlidesIn,
                           .restY = centre(200)},
                          {.piece = {.name = "could be me?",
                                     .look = Look::Line,
                                     .content = "could be me?",
                                     .size = 90,
                                     .x = centre(),
                                     .y = centre(320 + 3000),
                                     .colour = kAdviceFill},
                           .swap = Swap::SlidesIn,
                           .restY = centre(420)},
                          {.piece = {.name = "Could be you,",
                                     .look = Look::Line,
                                     .content = "Could be you,",
                                     .size = 100,
                                     .x = centre(),
                                     .y = centre(250 + 3000),
                                     .colour = kAdviceFill},
                           .swap = Swap::SlidesIn,
                           .restY = centre(350)},
                          {.piece = {.name = "picture",
                                     .look = Look::Picture,
                                     .content = "how5 pel.png",
                                     .w = 816.3,
                                     .h = 1207.8,
                                     .x = centre(25),
                                     .y = centre(300)},
                           .swap = Swap::Leaves},
                          title("level 5", {0.9, 0.6, 0.61}),
                      },
                  .clip = "physical.mp3",
                  .clipAtMs = 2000,
                  .pictureShift = -1200,
              },
          };
  return list;
}

// What the pages share: the objects of their table under the curtain, and their clip.
class TutorialPage : public TableScreen {
 public:
  TutorialPage(engine::Runtime& runtime, kit::Context context, const PageSpec& spec)
      : TableScreen(runtime, context), spec_(spec) {}

  // Stops the clip and releases it (if still held).
  void destroy() override {
    dropTrack(clip_);
    placed_.clear();
  }

 protected:
  // Builds the table's objects bottom first, then the curtain, which lifts from 10 ms on.
  void build() {
    for (const PageObject& o : spec_.objects) placed_.push_back({addPiece(o.piece), &o});
    addCurtain();
  }
  void loadClip() { loadTrack(clip_, spec_.clip, false); }
  // Plays the clip once, spec_.clipAtMs from now.
  void playClipLater() {
    after(spec_.clipAtMs, [this] { playTrack(clip_, 0); });
  }
  void dropClip() { dropTrack(clip_); }

  // The title card slides away and the advice slides up into place, all from this instant.
  void swapCard() {
    for (const auto& [object, row] : placed_) {
      switch (row->swap) {
        case Swap::Stays:
          break;
        case Swap::Rises:
          tween(object, {{engine::Prop::Y, object->y - kRiseBy}}, kRiseMs);
          break;
        case Swap::Leaves:
          tween(object, {{engine::Prop::X, object->x + spec_.pictureShift}}, kLeaveMs);
          break;
        case Swap::SlidesIn:
          tween(object, {{engine::Prop::Y, onY(row->restY)}}, kSlideMs);
          break;
      }
    }
  }

  const PageSpec& spec_;

 private:
  struct Placed {
    engine::ObjectPtr object;
    const PageObject* row;
  };
  std::vector<Placed> placed_;
  Track clip_;
};

// "how1" to "how5": the title card and clip, the swap at 7 s, the level at 13 s.
class LevelPage : public TutorialPage {
 public:
  using TutorialPage::TutorialPage;

  void load() override { state.replay = true; }

  void create() override {
    build();
    loadClip();
    if (state.replay) playClipLater();
    after(kSwapAtMs, [this] { swapCard(); });
    after(kLevelPageMs, [this] { report(kit::Outcome::Done); });
  }

  // Stops the clip and releases it.
  void willHide() override { dropClip(); }
};

// "how": the instructions at once; the clip 3 s after the page is shown, the level at 6 s.
class EndlessPage : public TutorialPage {
 public:
  using TutorialPage::TutorialPage;

  void load() override { state.replayBg = true; }

  void create() override {
    build();
    after(kEndlessPageMs, [this] { report(kit::Outcome::Done); });
  }

  void didShow() override {
    if (!state.replayBg) return;
    loadClip();
    playClipLater();
  }

  // Stops the clip and releases it.
  void didHide() override { dropClip(); }
};

}  // namespace

void addTutorialPages(engine::Scenes& scenes, kit::Context context) {
  for (const PageSpec& spec : pages())
    scenes.add(kit::kTutorialPages[spec.level],
               [context, &spec](engine::Runtime& rt) -> std::unique_ptr<engine::Scene> {
                 if (spec.level == 0) return std::make_unique<EndlessPage>(rt, context, spec);
                 return std::make_unique<LevelPage>(rt, context, spec);
               });
}

}  // namespace screens
