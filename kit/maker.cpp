// SPDX-License-Identifier: Zlib
#include "kit/maker.h"

namespace kit {

namespace {

// Names an object and puts it centred at (x, y) in its tint.
template <class T>
std::shared_ptr<T> placed(std::shared_ptr<T> o, const std::string& name, double x, double y,
                          engine::Color tint) {
  // Every field is overwritten and the same pointer returned, so the makers below can build, place
  // and return an object in one expression.
  o->name = name;
  o->x = x;
  o->y = y;
  o->tint = tint;
  return o;
}

}  // namespace

std::shared_ptr<engine::Image> Maker::image(const std::string& name, const std::string& file,
                                            double w, double h, double x, double y,
                                            engine::Color tint) {
  return placed(make<engine::Image>(file, w, h), name, x, y, tint);
}

// The picture's own width and height become the drawn size; to draw it scaled, call the overload
// that takes w and h.
std::shared_ptr<engine::Image> Maker::image(const std::string& name, const Picture& pic, double x,
                                            double y, engine::Color tint) {
  return image(name, pic.file, pic.width, pic.height, x, y, tint);
}

std::shared_ptr<engine::Rect> Maker::rect(const std::string& name, double w, double h, double x,
                                          double y, engine::Color fill) {
  return placed(make<engine::Rect>(w, h), name, x, y, fill);
}

std::shared_ptr<engine::Text> Maker::text(const std::string& name, const std::string& line,
                                          double size, double x, double y, engine::Color fill,
                                          const char* font) {
  // The constructor takes font, size, line, not this method's order. make() also gives the text
  // its measure before it is placed.
  return placed(make<engine::Text>(font, size, line), name, x, y, fill);
}

std::shared_ptr<engine::Sprite> Maker::sprite(const std::string& name, const char* sheetFile,
                                              const engine::SheetData& sheet,
                                              const std::vector<engine::Sequence>& sequences) {
  // Position and tint stay as the constructor left them; the caller sets them.
  auto o = make<engine::Sprite>(sheetFile, sheet, sequences);
  o->name = name;
  return o;
}

void Maker::loadTrack(Track& t, const std::string& file, bool stream) {
  // The old id is overwritten, not released, so a track that still holds a sound goes through
  // dropTrack first.
  t.sound = stream ? loadStream(file) : loadSound(file);
  t.channel = {};
}

void Maker::dropTrack(Track& t) {
  // Releasing comes before the clearing, which would lose the id.
  release(t.sound);  // stops the channels that play it, and only those
  t = {};
}

}  // namespace kit
