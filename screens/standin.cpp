#include "screens/standin.h"

namespace screens {

std::shared_ptr<engine::Rect> StandIn::addBackdrop(engine::Color fill, engine::Color titleFill) {
  auto bg = make<engine::Rect>(2000, 3000);
  bg->name = "background";
  bg->x = cx();
  bg->y = cy();
  bg->tint = fill;
  add(bg);
  auto title = make<engine::Text>(kFont, 90, name());
  title->name = "title";
  title->x = cx();
  title->y = cy() - 300;
  title->tint = titleFill;
  add(title);
  return bg;
}

void StandIn::loadTrack(Track& t, const std::string& file, bool stream) {
  t.file = file;
  t.sound = stream ? loadStream(file) : loadSound(file);
  t.channel = -1;
}

void StandIn::playTrack(Track& t, int loops) {
  t.channel = play(t.sound, loops);
}

void StandIn::pauseTrack(const Track& t) {
  // A sound that has ended has freed its channel, which another may hold by now.
  if (t.channel >= 0 && rt.audio().fileOn(t.channel) == t.file) rt.audio().pause(t.channel);
}

void StandIn::dropTrack(Track& t) {
  rt.audio().release(t.sound);  // stops the channels that play it, and only those
  t.sound = 0;
  t.channel = -1;
}

void StandIn::leaveFor(const std::string& next) {
  const std::string self = name();
  engine::Scenes& scenes = rt.scenes();
  scenes.remove(self);  // this module is freed only after the frame
  scenes.gotoScene(next);
}

}  // namespace screens
