// "mainMenue": Play (to the intro) and About (its panel), which slide up from below the
// canvas 4 s after the menu has been shown, and the menu's music.
#include "screens/standin.h"

namespace screens {

namespace {

constexpr engine::Color kPressTint{0.5, 0.5, 0.5};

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
    play_->onTouch = press(play_.get(), [this] {
      play_->tint = {1, 1, 1};
      pauseTrack(music_);
      rt.touch().releaseFocus();
      leaveFor("intro");
    });
    about_->onTouch = press(about_.get(), [this] {
      rt.scenes().showOverlay("about");
      about_->tint = {1, 1, 1};
      rt.touch().releaseFocus();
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
    auto b = make<engine::Image>(file, 321.1, 113.4);
    b->name = name;
    b->x = x;
    b->y = y;
    add(b);
    return b;
  }

  // Began takes the focus and the press tint; ended runs the steps (which give the focus
  // back); a cancelled touch only gives the focus back.
  engine::TouchHandler press(engine::Image* b, std::function<void()> steps) {
    return [this, b, steps](const engine::TouchEvent& e) {
      if (e.phase == engine::Phase::Began) {
        rt.touch().setFocus(b->shared_from_this());
        b->tint = kPressTint;
      } else if (e.phase == engine::Phase::Ended) {
        steps();
      } else if (e.phase == engine::Phase::Cancelled) {
        rt.touch().releaseFocus();
      }
      return true;
    };
  }

  std::shared_ptr<engine::Image> play_, about_;
  Track music_;
};

}  // namespace

void addMenu(engine::Scenes& scenes, app::GameState& state) {
  scenes.add("mainMenue",
             [&state](engine::Runtime& rt) { return std::make_unique<Menu>(rt, state); });
}

}  // namespace screens
