// SPDX-License-Identifier: Zlib
// The tutorial pages. "how1" to "how5" open their level: a title card with a picture of
// Pellwig while the page's clip plays, then at 7 s the card slides away and the level's
// advice slides up into place, and at 13 s the level starts. "how" opens the endless level
// with its instructions in place from the start and starts it at 6 s. No page takes a
// touch.
#include <algorithm>
#include <array>
#include <cassert>
#include <memory>
#include <span>
#include <string_view>

#include "kit/heads.h"
#include "kit/story.h"
#include "screens/page.h"
#include "screens/register.h"

namespace screens {

namespace {

// The rows of the title card, which the swap sends off the canvas: the title (and the
// shadow of page 2's) rises, the picture leaves sideways. Every row with a resting place
// is advice, which the swap slides up to it.
constexpr const char* kTitle = "title";
constexpr const char* kTitleShadow = "title shadow";
constexpr const char* kPicture = "picture";

constexpr double kSwapAtMs = 7000;
constexpr double kRiseBy = 500, kRiseMs = 1000;
constexpr double kLeaveMs = 1000;
constexpr double kSlideMs = 2000;
constexpr double kLevelPageMs = 13000;
constexpr double kEndlessPageMs = 6000;

struct PageSpec {
  // The page's level: its row of the story, which names the page and its clip.
  int level;
  // Bottom first, the curtain last.
  std::span<const ScreenObject> objects;
  // The pages of levels 1 to 5 play their clip this long after they are made; "how" this
  // long after it has been shown.
  double clipAtMs;
  // How far the picture moves sideways at the swap.
  double pictureShift = 0;
};

constexpr engine::Color kAdviceFill{0.5, 0.8, 0.71};
constexpr engine::Color kInstructionFill{0.5, 0.6, 0.61};
constexpr engine::Color kShadowFill{0.2, 0.2, 0.21};
constexpr double kShadowAlpha = 0.6;
constexpr engine::Color kValueFill{1, 0.9, 0.91};

// The two columns of the point values' heads.
constexpr Along kLeftColumn = fromShare(0.25, -50);
constexpr Along kRightColumn = fromShare(0.75, -80);

constexpr ScreenObject greenBackground(engine::Color tint) {
  return {.name = "background",
          .shape = Shape::Image,
          .file = "green background.png",
          .width = 2000,
          .height = 3000,
          .x = fromCentre(0),
          .y = fromCentre(0),
          .tint = tint,
          .still = true};
}

constexpr ScreenObject title(const char* line, engine::Color fill) {
  return {.name = kTitle,
          .shape = Shape::Text,
          .text = line,
          .size = 250,
          .x = fromCentre(10),
          .y = fromCentre(-500),
          .tint = fill};
}

// A line of text named by its words, centred at (cx + x, cy + y).
constexpr ScreenObject words(const char* line, double size, double x, double y,
                             engine::Color fill) {
  return {.name = line,
          .shape = Shape::Text,
          .text = line,
          .size = size,
          .x = fromCentre(x),
          .y = fromCentre(y),
          .tint = fill};
}

// The row made `below` farther down, which the swap slides up to where it stood; with 0
// it stands there from the start.
constexpr ScreenObject comingUp(ScreenObject row, double below) {
  if (below == 0) return row;
  row.restY = row.y;
  row.y.plus += below;
  return row;
}

// The instructions at their places, made `below` farther down; only AVOID!'s fill differs
// from page to page.
constexpr std::array<ScreenObject, 6> instructions(double below, engine::Color avoidFill) {
  return {
      comingUp({.name = "head",
                .shape = Shape::Image,
                .file = "deadly head.png",
                .width = 445,
                .height = 490,
                .x = fromCentre(10),
                .y = fromCentre(-250)},
               below),
      comingUp(words("AVOID!", 250, 10, 100, avoidFill), below),
      comingUp(words("to move left or right", 90, 0, 320, kInstructionFill), below),
      comingUp(words("Click the buttons", 100, 0, 250, kInstructionFill), below),
      comingUp(words("to release the hook", 90, 0, 480, kInstructionFill), below),
      comingUp(words("Click anywhere else", 100, 0, 410, kInstructionFill), below),
  };
}

// The rows of the parts one after the other.
template <size_t... kN>
constexpr std::array<ScreenObject, (kN + ...)> rows(const std::array<ScreenObject, kN>&... parts) {
  std::array<ScreenObject, (kN + ...)> out{};
  auto at = out.begin();
  ((at = std::copy(parts.begin(), parts.end(), at)), ...);
  return out;
}

// The endless level's page: its instructions as they stand from the start.
constexpr auto kHow = rows(std::array{greenBackground({0.2, 0.2, 0.2})},
                           instructions(0, kInstructionFill), std::array{kCurtain});

// The rainy night: the same instructions, coming up from 1500 below their places.
constexpr auto kHow1 =
    rows(std::array{greenBackground({0.3, 0.2, 0.25})}, instructions(1500, {0.7, 0.6, 0.61}),
         std::array{title("level 1", {0.7, 0.6, 0.61}),
                    ScreenObject{.name = kPicture,
                                 .shape = Shape::Image,
                                 .file = "how1 pel.png",
                                 .width = 728.4615384615385,
                                 .height = 1121.5384615384614,
                                 .x = fromEnd(-350),
                                 .y = fromCentre(160),
                                 .feet = 516.8},
                    kCurtain});

// A page of levels 2, 3 and 5: a head, a word and two lines of advice coming up from
// below to their places, a picture of Pellwig beside the title.
struct Card {
  engine::Color background;
  kit::Picture head;
  double headX;
  const char* word;
  engine::Color wordFill;
  // Where the word rests; the advice rests 150 below it.
  double wordRestY;
  const char *advice, *adviceAfter;
  kit::Picture picture;
  Along pictureX, pictureY;
  // How far below the picture's centre Pellwig's feet end.
  double feet;
  const char* title;
  engine::Color titleFill;
};

// The dark copy of a row a little to the right and below it, under the name `name`.
constexpr ScreenObject shadowOf(ScreenObject row, const char* name) {
  row.name = name;
  row.x.plus += 5;
  row.y.plus += 20;
  if (row.restY) row.restY->plus += 20;
  row.tint = kShadowFill;
  row.alpha = kShadowAlpha;
  return row;
}

// The card's rows, bottom first; with `kShadowed` the word and the title cast shadows.
template <bool kShadowed>
constexpr auto cardPage(const Card& c) {
  const ScreenObject head{.name = "head",
                          .shape = Shape::Image,
                          .file = c.head.file,
                          .width = c.head.width,
                          .height = c.head.height,
                          .x = fromCentre(c.headX),
                          .y = fromCentre(-250 + 1500),
                          .restY = fromCentre(-200)};
  ScreenObject word = words(c.word, 250, 10, 100 + 3000, c.wordFill);
  word.restY = fromCentre(c.wordRestY);
  ScreenObject after = words(c.adviceAfter, 90, 0, 320 + 3000, kAdviceFill);
  after.restY = fromCentre(c.wordRestY + 220);
  ScreenObject advice = words(c.advice, 100, 0, 250 + 3000, kAdviceFill);
  advice.restY = fromCentre(c.wordRestY + 150);
  const ScreenObject picture{.name = kPicture,
                             .shape = Shape::Image,
                             .file = c.picture.file,
                             .width = c.picture.width,
                             .height = c.picture.height,
                             .x = c.pictureX,
                             .y = c.pictureY,
                             .feet = c.feet};
  const ScreenObject titled = title(c.title, c.titleFill);
  if constexpr (kShadowed)
    return std::array{greenBackground(c.background),
                      head,
                      shadowOf(word, "AVOID! shadow"),
                      word,
                      after,
                      advice,
                      picture,
                      shadowOf(titled, kTitleShadow),
                      titled,
                      kCurtain};
  else
    return std::array{
        greenBackground(c.background), head, word, after, advice, picture, titled, kCurtain};
}

// The giant harmful head: like father, like son.
constexpr auto kHow2 =
    cardPage<true>({.background = {0.9, 0.8, 0.75},
                    .head = {"mega deadly head.png", 667.5, 735},
                    .headX = 10,
                    .word = "AVOID!",
                    .wordFill = {0.9, 0.7, 0.71},
                    .wordRestY = 300,
                    .advice = "like father,",
                    .adviceAfter = "like son?",
                    .picture = {"how2 pel.png", 1082.2222222222222, 1468.888888888889},
                    .pictureX = at(530),
                    .pictureY = fromCentre(0),
                    .feet = 673.0,
                    .title = "level 2",
                    .titleFill = {0.9, 0.7, 0.71}});

// The scare: the player's own evil likeness.
constexpr auto kHow3 = cardPage<false>({.background = {0.4, 0.25, 0.35},
                                        .head = {"evil pel head.png", 611, 636},
                                        .headX = -60,
                                        .word = "AVOID!",
                                        .wordFill = {0.7, 0.6, 0.51},
                                        .wordRestY = 300,
                                        .advice = "Don't get trapped",
                                        .adviceAfter = "by your own past",
                                        .picture = {"how3 pel.png", 865.8, 1768},
                                        .pictureX = fromCentre(25),
                                        .pictureY = fromCentre(550),
                                        .feet = 146.0,
                                        .title = "level 3",
                                        .titleFill = {0.6, 0.5, 0.41}});

// Every head disguised: it's random.
constexpr auto kHow5 = cardPage<false>({.background = {0.4, 0.35, 0.45},
                                        .head = {"dino.png", 563.4, 608.4},
                                        .headX = 0,
                                        .word = "random!",
                                        .wordFill = {0.9, 0.6, 0.61},
                                        .wordRestY = 200,
                                        .advice = "Could be you,",
                                        .adviceAfter = "could be me?",
                                        .picture = {"how5 pel.png", 816.3, 1207.8},
                                        .pictureX = fromCentre(25),
                                        .pictureY = fromCentre(300),
                                        .feet = 563.2,
                                        .title = "level 5",
                                        .titleFill = {0.9, 0.6, 0.61}});

// A head of the point values at `column` and its value 180 to its right, both resting at
// y, coming up from 2100 below.
template <const kit::HeadKind& kKind>
constexpr std::array<ScreenObject, 2> valued(const char* name, const char* valueName, Along column,
                                             double y) {
  return {comingUp({.name = name,
                    .shape = Shape::Image,
                    .file = kKind.caught.file,
                    .width = kKind.caught.width,
                    .height = kKind.caught.height,
                    .x = column,
                    .y = at(y)},
                   2100),
          comingUp({.name = valueName,
                    .shape = Shape::Text,
                    .text = kit::kPoints<kKind>.text,
                    .size = 150,
                    .x = fromShare(column.share, column.plus + 180),
                    .y = at(y),
                    .tint = kValueFill},
                   2100)};
}

// Twenty hooks: the point values, and the limit.
constexpr auto kHow4 =
    rows(std::to_array<ScreenObject>({
             backdrop({0.8, 0.55, 0.55}),
             comingUp(words("use it wisely", 90, 0, 420, kValueFill), 2000),
             comingUp(words("you only have 20 chances", 80, 0, 350, kValueFill), 2000),
             {.name = kPicture,
              .shape = Shape::Image,
              .file = "how4 pel.png",
              .width = 789.1666666666667,
              .height = 1215,
              .x = at(390),
              .y = fromCentre(170),
              .feet = 546.2},
             title("level 4", {1, 0.9, 0.91}),
         }),
         valued<kit::kHead1>("head1", "value of head1", kLeftColumn, 300),
         valued<kit::kHead2>("head2", "value of head2", kLeftColumn, 650),
         valued<kit::kHead3>("head3", "value of head3", kRightColumn, 650),
         valued<kit::kDodoHead>("dodo head", "value of dodo head", kRightColumn, 300),
         std::array{kCurtain});

const PageSpec kPages[] = {
    {.level = 0, .objects = kHow, .clipAtMs = 3000},
    {.level = 1, .objects = kHow1, .clipAtMs = 3000, .pictureShift = 900},
    {.level = 2, .objects = kHow2, .clipAtMs = 3000, .pictureShift = -1200},
    {.level = 3, .objects = kHow3, .clipAtMs = 3000, .pictureShift = -1200},
    {.level = 4, .objects = kHow4, .clipAtMs = 2000, .pictureShift = -1200},
    {.level = 5, .objects = kHow5, .clipAtMs = 2000, .pictureShift = -1200},
};

// What the pages share: their table's objects under the lifting curtain, and their clip.
class TutorialPage : public Screen {
 public:
  TutorialPage(engine::Runtime& runtime, kit::Context context, const PageSpec& table)
      : Screen(runtime, context), table_(table) {}

  // Stops the clip and releases it (if still held).
  void destroy() override { maker.dropTrack(clip_); }

 protected:
  // Builds the objects bottom first; the curtain lifts from 10 ms on.
  void buildPage() {
    build(table_.objects);
    startCues({&kCurtainLifts, 1});
  }
  void loadClip() {
    maker.loadTrack(clip_, kit::kStory[static_cast<size_t>(table_.level)].clip, false);
  }
  // Plays the clip once, table_.clipAtMs from now.
  void playClipLater() {
    maker.after(table_.clipAtMs, [this] { maker.playTrack(clip_, 0); });
  }
  void dropClip() { maker.dropTrack(clip_); }

  // The title card slides away and the advice slides up into place, all in this instant.
  void swapCard() {
    for (const ScreenObject& row : table_.objects) {
      const std::string_view name = row.name;
      const engine::ObjectPtr& o = object(name);
      if (row.restY)
        run({.object = row.name, .toRest = true, .ms = kSlideMs});
      else if (name == kTitle || name == kTitleShadow)
        maker.tween(o, {{engine::Prop::Y, o->y - kRiseBy}}, kRiseMs);
      else if (name == kPicture)
        maker.tween(o, {{engine::Prop::X, o->x + table_.pictureShift}}, kLeaveMs);
    }
  }

  const PageSpec& table_;

 private:
  Track clip_;
};

// "how1" to "how5": the title card and clip, the swap at 7 s, the level at 13 s.
class LevelPage : public TutorialPage {
 public:
  using TutorialPage::TutorialPage;

  void load() override { state.replay = true; }

  void create() override {
    buildPage();
    loadClip();
    if (state.replay) playClipLater();
    maker.after(kSwapAtMs, [this] { swapCard(); });
    maker.after(kLevelPageMs, [this] { report(kit::Outcome::Done); });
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
    buildPage();
    maker.after(kEndlessPageMs, [this] { report(kit::Outcome::Done); });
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

bool figureSize(std::string_view scene, std::string_view file, double canvasH, double* w,
                double* h) {
  for (const PageSpec& page : kPages) {
    if (scene != kit::kStory[static_cast<size_t>(page.level)].page) continue;
    for (const ScreenObject& row : page.objects) {
      if (!row.feet || !row.file || file != row.file) continue;
      // As the drawn picture's own size is reckoned: its size times its scale.
      const double scale = feetScale(row, canvasH);
      *w = row.width * scale;
      *h = row.height * scale;
      return true;
    }
  }
  return false;
}

void addTutorialPages(engine::Scenes& scenes, kit::Context context) {
  for (const kit::StoryLevel& level : kit::kStory) {
    const PageSpec* page = nullptr;
    for (const PageSpec& table : kPages)
      if (table.level == level.number) page = &table;
    assert(page && "every level of the story has its page");
    if (!page) continue;
    const bool endless = level.win == kit::AfterWin::Nothing;
    scenes.add(level.page,
               [context, page, endless](engine::Runtime& rt) -> std::unique_ptr<engine::Scene> {
                 if (endless) return std::make_unique<EndlessPage>(rt, context, *page);
                 return std::make_unique<LevelPage>(rt, context, *page);
               });
  }
}

}  // namespace screens
