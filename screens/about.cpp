// "about": a dark veil above the menu, closed by a touch anywhere.
#include "screens/standin.h"

namespace screens {

namespace {

class About : public StandIn {
 public:
  using StandIn::StandIn;

  void create() override {
    // The menu's buttons take nothing while the veil is up.
    addShade(kit::kBlack, 0.9, [this] { report(kit::Outcome::Done); });
    auto title = make<engine::Text>(kit::kFont, 90, name());
    title->name = "title";
    title->x = cx();
    title->y = cy();
    add(title);
  }
};

}  // namespace

void addAbout(engine::Scenes& scenes, kit::Context context) {
  scenes.add("about",
             [context](engine::Runtime& rt) { return std::make_unique<About>(rt, context); });
}

}  // namespace screens
