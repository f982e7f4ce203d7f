// "mainMenue": Play (to the intro) and About (its panel), which slide up from below the
// canvas 4 s after the menu has been shown, and the menu's music.
#include "screens/standin.h"

namespace screens {

namespace {

class Menu : public StandIn {
 public:
  using StandIn::StandIn;

  void create() override {
    addBackdrop({0.85, 0.55, 0.65});
    const double w = rt.canvasW(), h = rt.canvasH();
    play_ = button("Play button", "play.png", w / 2 - 180, h - 100 + 3000);
    about_ = button("About button", "about.png", w / 2 + 180, h - 100 + 3000);
  }

  void didShow() override {
    loadTrack(music_, "start bg.wav", true);
    playTrack(music_, -1);
    makeButton(play_, [this] {
      play_->tint = kit::kUntinted;
      pauseTrack(music_);
      report(kit::Outcome::Play);
    });
    makeButton(about_, [this] {
      about_->tint = kit::kUntinted;
      report(kit::Outcome::About);
    });
    const double restY = rt.canvasH() - 100;
    after(4000, [this, restY] {
      tween(play_, {{engine::Prop::Y, restY}}, 1800);
      tween(about_, {{engine::Prop::Y, restY}}, 2000);
    });
  }

  void destroy() override {
    dropTrack(music_);
    play_.reset();
    about_.reset();
  }

 private:
  std::shared_ptr<engine::Image> button(const std::string& name, const std::string& file, double x,
                                        double y) {
    auto b = image(name, file, 321.1, 113.4, x, y);
    add(b);
    return b;
  }

  std::shared_ptr<engine::Image> play_, about_;
  Track music_;
};

}  // namespace

void addMenu(engine::Scenes& scenes, kit::Context context) {
  scenes.add("mainMenue",
             [context](engine::Runtime& rt) { return std::make_unique<Menu>(rt, context); });
}

}  // namespace screens
