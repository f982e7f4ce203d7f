// "splashscreen": shown once at start-up; moves on to the menu after 5 s, whatever the
// player does.
#include "screens/standin.h"

namespace screens {

namespace {

class Splash : public StandIn {
 public:
  using StandIn::StandIn;
  void create() override {
    addBackdrop({1, 1, 1}, {0, 0, 0});
    after(5000, [this] { report(kit::Outcome::Done); });
  }
};

}  // namespace

void addSplash(engine::Scenes& scenes, kit::Context context) {
  scenes.add("splashscreen",
             [context](engine::Runtime& rt) { return std::make_unique<Splash>(rt, context); });
}

}  // namespace screens
