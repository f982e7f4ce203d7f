// SPDX-License-Identifier: Zlib
// Pictures larger than the driver takes are drawn as tiles that meet without a seam: the
// same screen drawn with a 2048-pixel texture limit looks as it does without one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/render.h"
#include "tests/harness.h"

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// What one drawing of a screen gave: the pixels and the quads drawn.
struct Drawn {
  Surface pixels{nullptr, SDL_FreeSurface};
  std::vector<engine::DrawQuad> quads;
};

Drawn draw(harness::Game& game) {
  Drawn d;
  game.host().renderer().record(&d.quads);
  game.host().renderer().draw(game.rt().layers());
  game.host().renderer().record(nullptr);
  d.pixels.reset(game.host().renderer().capture());
  return d;
}

// The largest difference of the colour channels of pixel (x, y).
int difference(const SDL_Surface& a, const SDL_Surface& b, int x, int y) {
  const Uint32 pa = static_cast<const Uint32*>(a.pixels)[y * (a.pitch / 4) + x];
  const Uint32 pb = static_cast<const Uint32*>(b.pixels)[y * (b.pitch / 4) + x];
  int d = 0;
  for (int shift : {0, 8, 16})
    d = std::max(d, std::abs(static_cast<int>((pa >> shift) & 0xff) -
                             static_cast<int>((pb >> shift) & 0xff)));
  return d;
}

// One big picture alone on a black 800 x 1200 screen, drawn pixel for pixel from its "@1.5x"
// file (1125 x 5625, the scroll drawn at 1.125 times its size), so that tiled and whole must
// agree exactly. It is held whole, not in strips, so that only the texture limit cuts it.
struct Pose {
  const char* name;
  double y, xScale, alpha;
};

const Pose kPoses[] = {
    {.name = "Upright", .y = -1500, .xScale = 1, .alpha = 1},
    {.name = "Mirrored", .y = -1500, .xScale = -1, .alpha = 1},
    {.name = "HalfSeen", .y = -3500, .xScale = 1, .alpha = 0.5},
};

void PrintTo(const Pose& p, std::ostream* os) {
  *os << p.name;
}

Drawn scroll(const Pose& pose, int limit) {
  harness::Game game(800, 1200);
  game.host().rt().pictures().limitTextureSize(limit);
  game.host().rt().pictures().holdTallInStrips(false);
  game.rt().scenes().add("scroll", [pose](engine::Runtime& r) {
    auto p = std::make_unique<harness::Probe>(r);
    p->onCreate = [pose](harness::Probe& s) {
      auto img = s.make<engine::Image>("intro.png", 1125, 5625);
      img->anchorY = 0;
      // Its edges on whole pixels.
      img->x = 400.5;
      img->y = pose.y;
      img->xScale = pose.xScale;
      img->alpha = pose.alpha;
      s.add(img);
    };
    return p;
  });
  game.start("scroll");
  return draw(game);
}

class TiledPicture : public testing::TestWithParam<Pose> {};

TEST_P(TiledPicture, DrawsExactlyAsTheWholePicture) {
  const Drawn whole = scroll(GetParam(), 0), tiled = scroll(GetParam(), 2048);
  ASSERT_TRUE(whole.pixels && tiled.pixels);
  ASSERT_EQ(whole.quads.size(), 1u);
  // 5625 rows in tiles of at most 2048 with their borders: the screen shows two of them.
  EXPECT_EQ(tiled.quads.size(), 2u);
  long differing = 0;
  for (int y = 0; y < whole.pixels->h; ++y)
    for (int x = 0; x < whole.pixels->w; ++x)
      differing += difference(*whole.pixels, *tiled.pixels, x, y) != 0;
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Poses, TiledPicture, testing::ValuesIn(kPoses),
                         [](const testing::TestParamInfo<Pose>& i) { return i.param.name; });

// The game's own screens on a 1080 x 1920 screen, each picture drawn from the smallest of its
// sizes that covers it: the intro's and the epilogue's scrolls (1500 x 7500, held in strips
// when tiled, whole otherwise), the level's sky and water (1500 x 2250) and Pellwig's sheet,
// the menu's trees, ground and Pellwig.
struct Screen {
  const char* name;
  const char* scene;
  double waitMs;
  // The texture side the tiled drawing is held to: below the largest picture in view.
  int limit;
};

const Screen kScreens[] = {
    {.name = "IntroScroll", .scene = "intro", .waitMs = 45000, .limit = 2048},
    {.name = "EpilogueScroll", .scene = "epi", .waitMs = 100000, .limit = 2048},
    {.name = "LevelZero", .scene = "game scene", .waitMs = 6000, .limit = 1024},
    {.name = "MainMenu", .scene = "mainMenue", .waitMs = 7000, .limit = 2048},
};

void PrintTo(const Screen& s, std::ostream* os) {
  *os << s.name;
}

Drawn screen(const Screen& s, int limit) {
  harness::Game game(1080, 1920);
  game.host().rt().pictures().limitTextureSize(limit);
  game.host().rt().pictures().holdTallInStrips(limit > 0);
  game.start(s.scene);
  game.wait(s.waitMs);
  return draw(game);
}

class TiledScreen : public testing::TestWithParam<Screen> {};

// Scaled tiles start their sampling afresh, and so does a picture where it is cut at the
// screen's edge, so single pixels may land a source pixel apart; a seam would instead
// change the line of pixels along the edge where two tiles meet (a gap shows what lies
// below, an overlap doubles a translucent picture).
TEST_P(TiledScreen, ShowsNoSeamWhereTilesMeet) {
  const Drawn whole = screen(GetParam(), 0), tiled = screen(GetParam(), GetParam().limit);
  ASSERT_TRUE(whole.pixels && tiled.pixels);
  const SDL_Surface& a = *whole.pixels;
  const SDL_Surface& b = *tiled.pixels;
  std::set<const engine::Texture*> untiled;
  for (const auto& q : whole.quads) untiled.insert(q.texture);
  std::vector<const engine::DrawQuad*> tiles;
  for (const auto& q : tiled.quads)
    if (q.texture && !untiled.count(q.texture)) tiles.push_back(&q);
  int seams = 0;
  for (const auto* p : tiles) {
    for (const auto* q : tiles) {
      // q lies right of p, or below it, in the same row or column of tiles: the lines of
      // pixels from p's last to q's first are looked at, gap or not.
      auto near = [](float u, float v) { return std::fabs(u - v) <= 2; };
      const bool right = q != p && near(q->x[0], p->x[1]) && near(q->y[0], p->y[0]) &&
                         near(q->y[3], p->y[3]) && q->x[0] >= p->x[1];
      const bool below = q != p && near(q->y[0], p->y[3]) && near(q->x[0], p->x[0]) &&
                         near(q->x[1], p->x[1]) && q->y[0] >= p->y[3];
      if (!right && !below) continue;
      ++seams;
      std::vector<int> d;
      const int first = static_cast<int>(right ? p->x[1] : p->y[3]) - 1;
      const int last = static_cast<int>(right ? q->x[0] : q->y[0]);
      const int from = static_cast<int>(right ? p->y[0] : p->x[0]);
      const int to = static_cast<int>(right ? p->y[3] : p->x[1]);
      const int along = right ? a.h : a.w, across = right ? a.w : a.h;
      for (int side = first; side <= last; ++side) {
        if (side < 0 || side >= across) continue;
        for (int i = std::max(0, from); i < std::min(along, to); ++i)
          d.push_back(right ? difference(a, b, side, i) : difference(a, b, i, side));
      }
      if (d.empty()) continue;
      std::sort(d.begin(), d.end());
      long sum = 0;
      for (int v : d) sum += v;
      SCOPED_TRACE((right ? "column " : "row ") + std::to_string(last));
      EXPECT_LE(d[d.size() / 2], 2);
      EXPECT_LT(sum / static_cast<double>(d.size()), 6.0);
    }
  }
  // The screen did show tiles meeting.
  EXPECT_GT(seams, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, TiledScreen, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<Screen>& i) { return i.param.name; });

}  // namespace
