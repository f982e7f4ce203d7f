// SPDX-License-Identifier: Zlib
// What the renderer draws at its limits: large screens with turned and mirrored pictures,
// screens and canvases beyond what it can draw, and the window fitted to it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/canvas.h"
#include "engine/headless.h"
#include "engine/memory.h"
#include "engine/render.h"
#include "engine/sdl_backend.h"
#include "tests/harness.h"

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// A headless screen of pixelW x pixelH pixels on a canvas of canvasW x canvasH units
// showing one picture, the spiral, w x h units with its centre at the canvas's origin until
// a test moves it.
struct SpiralScreen {
  SpiralScreen(int pixelW, int pixelH, int canvasW, int canvasH, double w, double h)
      : host([&] {
          engine::HeadlessConfig config;
          config.pixelW = pixelW;
          config.pixelH = pixelH;
          config.canvasW = canvasW;
          config.canvasH = canvasH;
          config.assetDir = PELLWIG_ASSET_DIR;
          return config;
        }()) {
    host.rt().scenes().add("probe", [this, w, h](engine::Runtime& rt) {
      auto p = std::make_unique<harness::Probe>(rt);
      p->onCreate = [this, w, h](harness::Probe& s) {
        picture = s.make<engine::Image>("left green spiral.png", w, h);
        s.add(picture);
      };
      return p;
    });
    host.rt().scenes().gotoScene("probe");
  }
  engine::Headless host;
  std::shared_ptr<engine::Image> picture;
};

// A turn or mirroring of the picture, and where a screen pixel of it comes from in the
// picture drawn plainly.
struct Pose {
  const char* name;
  double rotation, xScale, yScale;
};

// How a failing case names itself (GoogleTest looks the printer up by this name).
void PrintTo(  // NOLINT(readability-identifier-naming)
    const Pose& pose, std::ostream* out) {
  *out << pose.name;
}

class LargeScreen : public ::testing::TestWithParam<Pose> {};

// A picture nearly as large as a 2048 × 2048 screen, from its "@3x" file: whole, it would
// overflow the software renderer's triangles (and read past the texture) when turned or
// mirrored. Drawn so, it shows the plain drawing turned or mirrored, pixel for pixel.
TEST_P(LargeScreen, DrawsATurnedOrMirroredPictureAsThePlainOneTurned) {
  const Pose pose = GetParam();
  SpiralScreen screen(2048, 2048, 1200, 1200, 1100, 1100);
  engine::Headless& host = screen.host;
  const std::shared_ptr<engine::Image>& picture = screen.picture;
  picture->x = picture->y = 600;
  auto capture = [&] {
    host.renderer().draw(host.rt().layers());
    return Surface(host.renderer().capture(), SDL_FreeSurface);
  };
  const Surface plain = capture();
  picture->rotation = pose.rotation;
  picture->xScale = pose.xScale;
  picture->yScale = pose.yScale;
  const Surface posed = capture();
  ASSERT_TRUE(plain && posed);
  EXPECT_TRUE(host.rt().pictures().errors().empty());

  const double rad = pose.rotation * M_PI / 180, c = std::cos(rad), s = std::sin(rad);
  auto at = [](const Surface& surface, int x, int y) {
    return static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x];
  };
  long differing = 0, drawn = 0;
  for (int y = 0; y < 2048; y += 2)
    for (int x = 0; x < 2048; x += 2) {
      // The screen point back in the picture's own axes, then in the plain drawing.
      const double dx = x + 0.5 - 1024, dy = y + 0.5 - 1024;
      const double lx = (c * dx + s * dy) / pose.xScale, ly = (-s * dx + c * dy) / pose.yScale;
      const int px = static_cast<int>(std::floor(1024 + lx)),
                py = static_cast<int>(std::floor(1024 + ly));
      if (px < 0 || py < 0 || px >= 2048 || py >= 2048) continue;
      const Uint32 a = at(posed, x, y), b = at(plain, px, py);
      drawn += b != at(plain, 0, 0);
      int worst = 0;
      for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
      differing += worst > 64;
    }
  EXPECT_GT(drawn, 300000) << "the plain picture covers most of the screen";
  // Only the odd pixel along a sharp edge lands on the other side of it.
  EXPECT_LT(differing, drawn / 50) << differing << " of " << drawn << " pixels differ";
}

INSTANTIATE_TEST_SUITE_P(Poses, LargeScreen,
                         ::testing::Values(Pose{"MirroredAcross", 0, -1, 1},
                                           Pose{"MirroredUpsideDown", 0, 1, -1},
                                           Pose{"QuarterTurn", 90, 1, 1},
                                           Pose{"HalfTurn", 180, 1, 1},
                                           Pose{"TurnedBy30AndMirrored", 30, -1, 1}),
                         [](const ::testing::TestParamInfo<Pose>& i) { return i.param.name; });

// A screen of w x h (one pixel a unit) showing the spiral picture scaled to 1600 x 2400 with
// its centre at (x, y), drawn: the pixels, and the software renderer's large temporaries
// that the drawing made or reused.
struct Backdrop {
  Surface pixels{nullptr, SDL_FreeSurface};
  std::size_t temporaries = 0;
};

Backdrop drawBackdrop(int w, int h, double x, double y) {
  SpiralScreen screen(w, h, w, h, 1600, 2400);
  engine::Headless& host = screen.host;
  screen.picture->x = x;
  screen.picture->y = y;
  host.renderer().draw(host.rt().layers());  // the picture is loaded with its first drawing
  const engine::memory::Figures before = engine::memory::figures();
  host.renderer().draw(host.rt().layers());
  const engine::memory::Figures after = engine::memory::figures();
  Backdrop b;
  b.temporaries = after.made + after.reused - before.made - before.reused;
  b.pixels.reset(host.renderer().capture());
  return b;
}

// A scaled picture reaching past every side of the screen is scaled onto the screen's part
// alone: no surface of its whole drawn size at each frame, and the same pixels as the whole
// picture drawn on a screen that holds it, each at most a source pixel from its place there.
TEST(RendererLimits, APictureReachingPastTheScreenIsScaledForTheScreenAlone) {
  const Backdrop part = drawBackdrop(800, 1200, 400, 600);
  const Backdrop whole = drawBackdrop(1600, 2400, 800, 1200);
  ASSERT_TRUE(part.pixels && whole.pixels);
  EXPECT_EQ(part.temporaries, 0u);
  auto at = [](const Surface& surface, int x, int y) {
    return static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x];
  };
  long apart = 0, moved = 0;
  for (int y = 0; y < 1200; ++y)
    for (int x = 0; x < 800; ++x) {
      const Uint32 p = at(part.pixels, x, y);
      if (p == at(whole.pixels, x + 400, y + 600)) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx)
          near = p == at(whole.pixels, x + 400 + dx, y + 600 + dy);
      ++(near ? moved : apart);
    }
  EXPECT_LT(moved, 800 * 1200 / 10) << "pixels a source pixel from their place";
  EXPECT_LT(apart, 800 * 1200 / 1000) << "pixels found nowhere near their place";
}

// A picture shown within a pixel of its file's size (a file a little larger than it is
// shown) is copied at that size, each of its rows and columns once: its pixels are those of
// the picture shown at the file's own size. Two pixels smaller, it is still drawn smaller.
TEST(RendererLimits, APictureWithinAPixelOfItsFilesSizeIsCopiedAtThatSize) {
  SpiralScreen screen(600, 700, 600, 700, 300, 300);
  engine::Headless& host = screen.host;
  const std::shared_ptr<engine::Image>& picture = screen.picture;
  picture->anchorX = picture->anchorY = 0;
  picture->x = 40;
  picture->y = 30;
  std::vector<engine::DrawQuad> list;
  host.renderer().record(&list);
  auto drawn = [&](double w, double h) {
    picture->width = w;
    picture->height = h;
    host.renderer().draw(host.rt().layers());
    return Surface(host.renderer().capture(), SDL_FreeSurface);
  };
  drawn(300, 300);
  ASSERT_EQ(list.size(), 1u);
  int tw = 0, th = 0;
  ASSERT_EQ(SDL_QueryTexture(engine::sdlTexture(list[0].texture), nullptr, nullptr, &tw, &th), 0);
  const Surface own = drawn(tw, th);
  ASSERT_TRUE(own);
  struct Case {
    double dw, dh;
    bool atOwnSize;
  };
  for (const Case c :
       {Case{-0.6, 0, true}, Case{0, -0.7, true}, Case{0.6, -0.6, true}, Case{-2, 0, false}}) {
    SCOPED_TRACE("shown " + std::to_string(c.dw) + ", " + std::to_string(c.dh) +
                 " pixels off the file's size");
    const Surface shown = drawn(tw + c.dw, th + c.dh);
    ASSERT_TRUE(shown && list.size() == 1);
    EXPECT_EQ(list[0].x[1] - list[0].x[0] == static_cast<float>(tw) &&
                  list[0].y[3] - list[0].y[0] == static_cast<float>(th),
              c.atOwnSize);
    if (c.atOwnSize) {
      EXPECT_EQ(std::memcmp(shown->pixels, own->pixels, static_cast<size_t>(own->pitch) * own->h),
                0);
    }
  }
  host.renderer().record(nullptr);
}

TEST(RendererLimits, AHeadlessScreenOrCanvasBeyondTheLimitIsRefusedNamingIt) {
  struct Case {
    int pixelW, pixelH, canvasW, canvasH;
  };
  const int over = engine::kMaxCanvasSide + 1;
  for (const Case& c : {Case{over, 100, 800, 1200}, Case{800, over, 800, 1200},
                        Case{0, 1200, 800, 1200}, Case{800, 1200, 800, over}}) {
    SCOPED_TRACE(std::to_string(c.pixelW) + "x" + std::to_string(c.pixelH) + " canvas " +
                 std::to_string(c.canvasW) + "x" + std::to_string(c.canvasH));
    engine::HeadlessConfig config;
    config.pixelW = c.pixelW;
    config.pixelH = c.pixelH;
    config.canvasW = c.canvasW;
    config.canvasH = c.canvasH;
    try {
      engine::Headless host(config);
      ADD_FAILURE() << "not refused";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(std::to_string(engine::kMaxCanvasSide)),
                std::string::npos)
          << e.what();
    }
  }
}

// The game's window is fitted as the scenario tool refuses: no side of it, nor of the
// canvas the rule gives for it, beyond the limit, and the shape kept where it can be.
TEST(RendererLimits, TheWindowIsFittedToWhatTheRendererDraws) {
  struct Case {
    int w, h, fitW, fitH;
  };
  const Case cases[] = {
      {.w = 1080, .h = 1920, .fitW = 1080, .fitH = 1920},     // fits: left alone
      {.w = 18000, .h = 32000, .fitW = 9216, .fitH = 16384},  // a vast 9:16 display
      {.w = 0, .h = -5, .fitW = 1, .fitH = 1},
      {.w = 100, .h = 16384, .fitW = 100, .fitH = 2048},  // canvas 800 × 16384 at most
      {.w = 16384, .h = 100, .fitW = 1365, .fitH = 100},  // canvas 16380 × 1200
  };
  auto canvasSide = [](int w, int h) {
    const app::CanvasSize c = app::canvasFor(w, h);
    return std::max(c.w, c.h);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    int w = c.w, h = c.h;
    engine::fitScreen(&w, &h, canvasSide);
    EXPECT_EQ(w, c.fitW);
    EXPECT_EQ(h, c.fitH);
    EXPECT_LE(canvasSide(w, h), engine::kMaxCanvasSide);
  }
}

}  // namespace
