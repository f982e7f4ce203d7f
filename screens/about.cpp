// "about": a dark veil above the menu, closed by a touch anywhere.
#include "screens/standin.h"

namespace screens {

namespace {

class About : public StandIn {
 public:
  using StandIn::StandIn;

  void create() override {
    auto shade = make<engine::Rect>(2000, 3000);
    shade->name = "OverlayShade";
    shade->x = cx();
    shade->y = cy();
    shade->tint = {0, 0, 0};
    shade->alpha = 0.9;
    engine::Scenes& scenes = rt.scenes();
    shade->onTouch = [&scenes](const engine::TouchEvent& e) {
      if (e.phase == engine::Phase::Ended) scenes.hideOverlay();
      return true;  // the menu's buttons take nothing while the veil is up
    };
    add(shade);
    auto title = make<engine::Text>(kFont, 90, name());
    title->name = "title";
    title->x = cx();
    title->y = cy();
    add(title);
  }
};

}  // namespace

void addAbout(engine::Scenes& scenes, app::GameState& state) {
  scenes.add("about", [&state](engine::Runtime& rt) { return std::make_unique<About>(rt, state); });
}

}  // namespace screens
