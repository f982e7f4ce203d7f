// "how1" to "how5": the self-running page before each story level; its clip plays at
// 3 s (pages 1 to 3) or 2 s (pages 4 and 5) and the level starts at 13 s. No touch
// skips it.
#include <string>

#include "screens/standin.h"

namespace screens {

namespace {

struct PageSpec {
  const char* clip;
  double clipAtMs;
};

constexpr PageSpec kPages[6] = {
    {"", 0},          {"Martini.wav", 3000}, {"monster.mp3", 3000}, {"part.mp3", 3000},
    {"75.mp3", 2000}, {"physical.mp3", 2000}};

class TutorialPage : public StandIn {
 public:
  TutorialPage(engine::Runtime& runtime, kit::Context context, int level)
      : StandIn(runtime, context), level_(level) {}

  void load() override { state.replay = true; }

  void create() override {
    addBackdrop({0.3, 0.2, 0.25});
    const PageSpec& page = kPages[level_];
    loadTrack(clip_, page.clip, false);
    after(page.clipAtMs, [this] {
      if (state.replay) playTrack(clip_, 0);
    });
    after(13000, [this] { report(kit::Outcome::Done); });
  }

  void willHide() override { dropTrack(clip_); }
  void destroy() override { dropTrack(clip_); }

 private:
  const int level_;
  Track clip_;
};

}  // namespace

void addTutorialPages(engine::Scenes& scenes, kit::Context context) {
  for (int n = 1; n <= 5; ++n)
    scenes.add("how" + std::to_string(n), [context, n](engine::Runtime& rt) {
      return std::make_unique<TutorialPage>(rt, context, n);
    });
}

}  // namespace screens
