// "chart": the heads' points; waits for a tap, taken from 1.5 s on, then leads to the
// first level's page.
#include "screens/standin.h"

namespace screens {

namespace {

class Chart : public StandIn {
 public:
  using StandIn::StandIn;

  void load() override { state.replay = true; }

  void create() override {
    background_ = addBackdrop({0.8, 0.55, 0.55});
    after(1500, [this] {
      background_->onTouch = [this](const engine::TouchEvent& e) {
        if (e.phase == engine::Phase::Ended) {
          rt.touch().releaseFocus();
          report(kit::Outcome::Done);
        }
        return true;
      };
    });
  }

  void destroy() override { background_.reset(); }

 private:
  std::shared_ptr<engine::Rect> background_;
};

}  // namespace

void addChart(engine::Scenes& scenes, kit::Context context) {
  scenes.add("chart",
             [context](engine::Runtime& rt) { return std::make_unique<Chart>(rt, context); });
}

}  // namespace screens
