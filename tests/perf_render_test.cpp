// SPDX-License-Identifier: Zlib
// What drawing costs: objects nobody can see are not drawn, and the textures held are
// those of the scenes shown, loaded together when a scene comes up.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render.h"
#include "tests/harness.h"

namespace {

using harness::Probe;

// A game session on an 800 x 1200 screen (one pixel a unit: the "@2x" pictures) with
// scenes of our own, each built by its function.
struct Screens : harness::Game {
  void scene(const std::string& name, const std::function<void(Probe&)>& build) {
    rt().scenes().add(name, [build](engine::Runtime& r) {
      auto p = std::make_unique<Probe>(r);
      p->onCreate = build;
      return p;
    });
  }
  std::vector<engine::DrawQuad> draw() {
    std::vector<engine::DrawQuad> list;
    renderer().record(&list);
    renderer().draw(rt().layers());
    renderer().record(nullptr);
    return list;
  }
  engine::Renderer& renderer() { return host().renderer(); }
};

// Width x height x 4 of a picture file.
size_t bytes(const std::string& file) {
  SDL_Surface* s = IMG_Load((std::string(PELLWIG_ASSET_DIR) + "/" + file).c_str());
  EXPECT_NE(s, nullptr) << file;
  if (!s) return 0;
  const size_t n = static_cast<size_t>(s->w) * s->h * 4;
  SDL_FreeSurface(s);
  return n;
}

std::shared_ptr<engine::Image> head(Probe& s, double x, double y) {
  auto img = s.make<engine::Image>("head1.png", 222, 245);
  img->x = x;
  img->y = y;
  s.add(img);
  return img;
}

TEST(Drawing, SkipsWhatCannotBeSeen) {
  Screens game;
  game.scene("unseen", [](Probe& s) {
    head(s, 400, 600)->name = "seen";
    head(s, 400, 600)->alpha = 0;
    // Rounds to no opacity at all in 8 bits.
    head(s, 400, 600)->alpha = 0.001;
    // Wholly off each edge, and just touching the left one from outside.
    head(s, -200, 600);
    head(s, 1000, 600);
    head(s, 400, -200);
    head(s, 400, 1400);
    head(s, -111, 600);
    head(s, 10, 600)->name = "half seen";
    auto hidden = s.make<engine::Group>();
    hidden->alpha = 0;
    s.add(hidden);
    auto inside = s.make<engine::Image>("head1.png", 222, 245);
    inside->x = 400;
    inside->y = 600;
    hidden->insert(inside);
    // Turned wholly off the canvas.
    head(s, -170, 600)->rotation = 45;
    auto nothing = s.make<engine::Rect>(100, 100);
    nothing->alpha = 0;
    s.add(nothing);
  });
  game.start("unseen");
  const std::vector<engine::DrawQuad> list = game.draw();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].x[0], 400 - 111);
  EXPECT_EQ(list[1].x[0], 10 - 111);
}

TEST(Drawing, HoldsTheTexturesOfTheScenesShownOnly) {
  Screens game;
  // The tall picture held whole, as one texture of its file's size (its strips are tested
  // apart).
  game.rt().pictures().holdTallInStrips(false);
  // One pixel a unit draws the "@2x" pictures; the scroll, drawn at 1.125 times its size, its
  // "@1.5x" file pixel for pixel.
  game.scene("scroll", [](Probe& s) {
    auto img = s.make<engine::Image>("intro.png", 1125, 5625);
    img->x = 400;
    s.add(img);
  });
  // The heads are drawn at twice their size, a pixel of the screen for each of their
  // pictures' pixels, so that they are held as made.
  game.scene("heads", [](Probe& s) {
    for (double x : {400, 200}) {
      auto h = head(s, x, 600);
      h->xScale = h->yScale = 2;
    }
    // Not seen yet, but loaded with the scene: it shows later without a pause to decode it.
    auto later = s.make<engine::Image>("head2.png", 192.8 * 2, 226 * 2);
    later->alpha = 0;
    s.add(later);
  });
  game.start("scroll");
  game.draw();
  EXPECT_EQ(game.rt().pictures().textureBytes(), bytes("intro@1.5x.png"));
  EXPECT_EQ(game.rt().pictures().textureCount(), 1u);
  game.rt().scenes().gotoScene("heads");
  game.draw();
  EXPECT_EQ(game.rt().pictures().textureCount(), 2u);
  EXPECT_EQ(game.rt().pictures().textureBytes(), bytes("head1@2x.png") + bytes("head2@2x.png"));
  game.rt().scenes().gotoScene("scroll");
  game.draw();
  EXPECT_EQ(game.rt().pictures().textureBytes(), bytes("intro@1.5x.png"));
  EXPECT_TRUE(game.rt().pictures().errors().empty());
}

}  // namespace
