// SPDX-License-Identifier: Zlib
// "end": the credits. The game's title, then seven cards of credits that fade in and out
// one after the other over a looping music, and at 56 s the road back to a freshly built
// main menu. Nothing skips it.
#include <memory>
#include <vector>

#include "kit/names.h"
#include "screens/makers.h"
#include "screens/page.h"
#include "screens/register.h"

namespace screens {

namespace {

using engine::Prop;

// The voice, thanked after the two makers.
constexpr const char* kVoice = "Iris Vale";

constexpr engine::Color kHeadingFill{0.9, 0.7, 0.7};

// Every card stands in the same places: its heading, then one or two lines below it.
constexpr ScreenObject heading(const char* name, const char* line, double size = 120) {
  return {.name = name,
          .shape = Shape::Text,
          .text = line,
          .size = size,
          .x = fromCentre(0),
          .y = fromCentre(-280),
          .tint = kHeadingFill,
          .alpha = 0};
}
constexpr ScreenObject firstLine(const char* name, const char* line) {
  return {.name = name,
          .shape = Shape::Text,
          .text = line,
          .size = 120,
          .x = fromCentre(0),
          .y = fromCentre(-100),
          .alpha = 0};
}
constexpr ScreenObject secondLine(const char* name, const char* line,
                                  engine::Color fill = kit::kUntinted) {
  return {.name = name,
          .shape = Shape::Text,
          .text = line,
          .size = 120,
          .x = fromCentre(0),
          .y = fromCentre(80),
          .tint = fill,
          .alpha = 0};
}

const ScreenObject kObjects[] = {
    backdrop(kit::kBlack),
    {.name = "title",
     .shape = Shape::Image,
     .file = "title.png",
     .width = 766.43,
     .height = 202.86,
     .x = fromCentre(0),
     .y = fromCentre(0)},
    heading("card 1 heading", "Programming:"),
    firstLine("card 1 first line", kFirstName),
    secondLine("card 1 second line", kSecondName),
    heading("card 2 heading", "Graphics:"),
    firstLine("card 2 line", kFirstName),
    heading("card 3 heading", "Music:"),
    firstLine("card 3 line", kSecondName),
    heading("card 4 heading", "Sound Effects:"),
    firstLine("card 4 line", kFirstName),
    heading("card 5 heading", "Story:"),
    firstLine("card 5 line", kFirstName),
    heading("card 6 heading", "Special thanks to", 110),
    firstLine("card 6 first line", kVoice),
    secondLine("card 6 second line", "for voicing", kHeadingFill),
    {.name = "card 7",
     .shape = Shape::Text,
     .text = "The end",
     .size = 110,
     .x = fromCentre(0),
     .y = fromCentre(-200),
     .tint = kHeadingFill,
     .alpha = 0},
    kCurtain,
};

// A CreditsCard: the texts that show together.
struct CreditsCard {
  std::vector<const char*> lines;
};

const CreditsCard kCards[] = {
    {.lines = {"card 1 heading", "card 1 first line", "card 1 second line"}},
    {.lines = {"card 2 heading", "card 2 line"}},
    {.lines = {"card 3 heading", "card 3 line"}},
    {.lines = {"card 4 heading", "card 4 line"}},
    {.lines = {"card 5 heading", "card 5 line"}},
    {.lines = {"card 6 heading", "card 6 first line", "card 6 second line"}},
    {.lines = {"card 7"}},
};

// Card k (from 0) fades in at 7 s + 7 s × k and out 5 s later, each fade 1 s long, so that
// 1 s of black lies between two cards.
constexpr double kFirstCardMs = 7000, kCardEveryMs = 7000, kCardOutAfterMs = 5000;
constexpr double kFadeMs = 1000;
constexpr double kCardAlpha = 0.8;
constexpr double kTitleOutAtMs = 5000;
constexpr double kLeaveAtMs = 56000;

// The curtain lifts, the title fades, then the cards come and go.
const std::vector<Cue>& cues() {
  static const std::vector<Cue> list = [] {
    std::vector<Cue> c = {
        kCurtainLifts,
        {.atMs = kTitleOutAtMs,
         .moves = {{.object = "title", .prop = Prop::Alpha, .to = at(0), .ms = kFadeMs}}},
    };
    double from = kFirstCardMs;
    for (const CreditsCard& card : kCards) {
      Cue in{.atMs = from, .moves = {}}, out{.atMs = from + kCardOutAfterMs, .moves = {}};
      for (const char* line : card.lines) {
        in.moves.push_back(
            {.object = line, .prop = Prop::Alpha, .to = at(kCardAlpha), .ms = kFadeMs});
        out.moves.push_back({.object = line, .prop = Prop::Alpha, .to = at(0), .ms = kFadeMs});
      }
      c.push_back(in);
      c.push_back(out);
      from += kCardEveryMs;
    }
    return c;
  }();
  return list;
}

class Credits : public Screen {
 public:
  using Screen::Screen;

  // Sets `replay`.
  void load() override { state.replay = true; }

  // Builds the objects, starts every timer, then opens the music and plays it for ever.
  void create() override {
    build(kObjects);
    startCues(cues());
    maker.after(kLeaveAtMs, [this] {
      maker.pauseTrack(music_);
      report(kit::Outcome::Done);
    });
    maker.loadTrack(music_, "epibgm.wav", true);
    if (state.replay) maker.playTrack(music_, -1);
  }

  // Stops the music and releases it.
  void willHide() override { maker.dropTrack(music_); }
  // Stops the music and releases it, if still held.
  void destroy() override { maker.dropTrack(music_); }

 private:
  Track music_;
};

}  // namespace

void addCredits(engine::Scenes& scenes, kit::Context context) {
  addScreen<Credits>(scenes, kit::kCredits, context);
}

}  // namespace screens
