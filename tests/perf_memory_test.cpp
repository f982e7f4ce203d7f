// SPDX-License-Identifier: Zlib
// Pictures far denser than the screen shows them are held at the size they are drawn:
// reduced by averaging, drawn at the same size and without dark edges, made again when a
// later scene draws them larger, and never for a sprite sheet, whose frames stay exact.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/headless.h"
#include "engine/picture.h"
#include "engine/render.h"
#include "tests/harness.h"

namespace {

using harness::Probe;
using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

constexpr int kSide = 200;  // the screen and the canvas: a pixel a unit

Uint32 argb(int a, int r, int g, int b) {
  return static_cast<Uint32>(a) << 24 | static_cast<Uint32>(r) << 16 | static_cast<Uint32>(g) << 8 |
         static_cast<Uint32>(b);
}

// Writes a w x h picture whose pixel (x, y) is colour(x, y), as ARGB.
void writePicture(const std::string& path, int w, int h,
                  const std::function<Uint32(int, int)>& colour) {
  Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
  ASSERT_TRUE(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = colour(x, y);
  ASSERT_EQ(IMG_SavePNG(s.get(), path.c_str()), 0) << IMG_GetError();
}

// A folder of two pictures: "disc.png", 400 x 400, an opaque red disc of radius 150 on
// transparent black; "sheet.png", 200 x 100, two frames of 100 x 100 side by side, the
// first green, the second blue.
class Pictures {
 public:
  Pictures() {
    char dir[] = "/tmp/pellwig_pictures_XXXXXX";
    if (mkdtemp(dir)) dir_ = dir;
    writePicture(dir_ + "/disc.png", 400, 400, [](int x, int y) {
      const double dx = x + 0.5 - 200, dy = y + 0.5 - 200;
      return dx * dx + dy * dy <= 150.0 * 150 ? argb(255, 255, 0, 0) : argb(0, 0, 0, 0);
    });
    writePicture(dir_ + "/sheet.png", 200, 100,
                 [](int x, int) { return x < 100 ? argb(255, 0, 200, 0) : argb(255, 0, 0, 200); });
  }
  ~Pictures() {
    for (const char* f : {"/disc.png", "/sheet.png"}) std::remove((dir_ + f).c_str());
    rmdir(dir_.c_str());
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// A headless 200 x 200 screen on the folder, with scenes of our own on a white ground.
class Screen {
 public:
  explicit Screen(const Pictures& p) : host_(config(p)) {}
  void scene(const std::string& name, const std::function<void(Probe&)>& build) {
    host_.rt().scenes().add(name, [build](engine::Runtime& r) {
      auto probe = std::make_unique<Probe>(r);
      probe->onCreate = [build](Probe& s) {
        auto ground = s.make<engine::Rect>(kSide, kSide);
        ground->x = ground->y = kSide / 2.0;
        s.add(ground);
        build(s);
      };
      return probe;
    });
  }
  // Shows the scene and draws it: the quads drawn, and the pixels in `shot`.
  std::vector<engine::DrawQuad> show(const std::string& name, Surface* shot) {
    host_.rt().scenes().gotoScene(name);
    std::vector<engine::DrawQuad> list;
    renderer().record(&list);
    renderer().draw(host_.rt().layers());
    renderer().record(nullptr);
    shot->reset(renderer().capture());
    return list;
  }
  engine::Renderer& renderer() { return host_.renderer(); }
  engine::Pictures& pictures() { return host_.rt().pictures(); }
  std::vector<const engine::Group*> layers() { return host_.rt().layers(); }

 private:
  static engine::HeadlessConfig config(const Pictures& p) {
    engine::HeadlessConfig c;
    c.pixelW = c.pixelH = c.canvasW = c.canvasH = kSide;
    c.assetDir = p.dir();
    return c;
  }
  engine::Headless host_;
};

Uint32 pixel(const SDL_Surface& s, int x, int y) {
  return static_cast<const Uint32*>(s.pixels)[y * (s.pitch / 4) + x];
}

std::shared_ptr<engine::Image> disc(Probe& s, double side, double scale = 1) {
  auto img = s.make<engine::Image>("disc.png", side, side);
  img->x = img->y = kSide / 2.0;
  img->xScale = img->yScale = scale;
  s.add(img);
  return img;
}

TEST(ReducedPicture, DrawsAtItsSizeWithoutDarkEdgesAndIsMadeAgainWhenDrawnAtAnotherSize) {
  Pictures pictures;
  Screen screen(pictures);
  screen.scene("small", [](Probe& s) { disc(s, 100); });
  screen.scene("large", [](Probe& s) { disc(s, 400); });
  screen.scene("narrow", [](Probe& s) { disc(s, 400)->width = 100; });
  Surface shot(nullptr, SDL_FreeSurface);

  // Drawn 100 x 100 from 400 x 400 pixels: held at 125 x 125, a quarter to spare.
  const auto quads = screen.show("small", &shot);
  ASSERT_TRUE(shot);
  EXPECT_EQ(screen.pictures().textureBytes(), 125u * 125 * 4);
  ASSERT_EQ(quads.size(), 2u);  // the ground and the disc
  EXPECT_EQ(quads[1].x[0], 50);
  EXPECT_EQ(quads[1].y[0], 50);
  EXPECT_EQ(quads[1].x[2], 150);
  EXPECT_EQ(quads[1].y[2], 150);
  // Red over white at every pixel, pure red at the middle, white outside: its edge is red
  // thinning into the white, not a darker ring from the transparent black around it.
  int edge = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const Uint32 p = pixel(*shot, x, y);
      const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
      ASSERT_GE(r, 250);
      ASSERT_LE(std::abs(g - b), 2);
      edge += g > 5 && g < 250;
    }
  EXPECT_GT(edge, 0) << "a hard edge: the disc was not averaged";
  EXPECT_EQ(pixel(*shot, 100, 100) & 0xffffff, 0xff0000u);
  EXPECT_EQ(pixel(*shot, 52, 52) & 0xffffff, 0xffffffu);

  // The next scene draws it at its full size: made again whole from the file; and after
  // it, drawn small again, reduced again.
  screen.show("large", &shot);
  EXPECT_EQ(screen.pictures().textureBytes(), 400u * 400 * 4);
  screen.show("small", &shot);
  EXPECT_EQ(screen.pictures().textureBytes(), 125u * 125 * 4);
  // Squeezed to 100 x 400: reduced along its width only.
  screen.show("narrow", &shot);
  EXPECT_EQ(screen.pictures().textureBytes(), 125u * 400 * 4);
  EXPECT_TRUE(screen.pictures().errors().empty());
}

// An object's scale counts as much as its size: the disc drawn 50 units a side at scale 8
// covers 400 pixels, so it is held whole; and two objects naming one picture share the
// larger one's need.
struct Whole {
  const char* name;
  std::function<void(Probe&)> build;
};

void PrintTo(const Whole& w, std::ostream* os) {
  *os << w.name;
}

const Whole kWhole[] = {
    {.name = "ScaledEightTimes", .build = [](Probe& s) { disc(s, 50, 8); }},
    {.name = "BesideASmallerOne",
     .build =
         [](Probe& s) {
           disc(s, 40);
           disc(s, 360);
         }},
    {.name = "InAGroupScaledUp",
     .build =
         [](Probe& s) {
           auto g = s.make<engine::Group>();
           g->xScale = g->yScale = 4;
           auto img = s.make<engine::Image>("disc.png", 100, 100);
           g->insert(img);
           s.add(g);
         }},
};

class WholePicture : public testing::TestWithParam<Whole> {};

TEST_P(WholePicture, IsHeldAsMade) {
  Pictures pictures;
  Screen screen(pictures);
  screen.scene("scene", GetParam().build);
  Surface shot(nullptr, SDL_FreeSurface);
  screen.show("scene", &shot);
  EXPECT_EQ(screen.pictures().textureBytes(), 400u * 400 * 4);
}

INSTANTIATE_TEST_SUITE_P(Objects, WholePicture, testing::ValuesIn(kWhole),
                         [](const testing::TestParamInfo<Whole>& i) { return i.param.name; });

bool samePixels(const SDL_Surface& a, const SDL_Surface& b) {
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      if (pixel(a, x, y) != pixel(b, x, y)) return false;
  return true;
}

// A still picture larger than the canvas holds only the part the canvas shows, with two
// pixels around it, and draws exactly what the whole would; moved to show more, it is made
// again whole on that frame and draws what the whole draws there.
TEST(StillPicture, HoldsThePartShownAndIsMadeWholeWhenMoved) {
  Pictures pictures;
  Screen screen(pictures);
  std::shared_ptr<engine::Image> still;
  screen.scene("whole", [](Probe& s) { disc(s, 400); });
  screen.scene("still", [&](Probe& s) { (still = disc(s, 400))->still = true; });
  screen.scene("moved", [](Probe& s) { disc(s, 400)->x += 150; });
  Surface part(nullptr, SDL_FreeSurface), moved(nullptr, SDL_FreeSurface);
  Surface whole(nullptr, SDL_FreeSurface), wholeMoved(nullptr, SDL_FreeSurface);
  screen.show("still", &part);
  EXPECT_EQ(screen.pictures().textureBytes(), 204u * 204 * 4);
  still->x += 150;
  screen.renderer().draw(screen.layers());
  moved.reset(screen.renderer().capture());
  EXPECT_EQ(screen.pictures().textureBytes(), 400u * 400 * 4);

  screen.show("whole", &whole);
  screen.show("moved", &wholeMoved);
  ASSERT_TRUE(part && moved && whole && wholeMoved);
  EXPECT_TRUE(samePixels(*whole, *part));
  EXPECT_TRUE(samePixels(*wholeMoved, *moved));
  EXPECT_TRUE(screen.pictures().errors().empty());
}

// The tutorial pages' backdrop on a 1080 x 1620 screen (1.35 times its 800 x 1200 canvas): its
// "@2x" file drawn 0.9 device pixels a file pixel, so that every tenth pixel's edge falls on a
// whole device pixel. The kept part ends at the first such edge past its margin, though the
// density's product carries rounding that makes farther edges seem a hair nearer.
TEST(StillPicture, KeepsAPartEndingAtTheNearestEdgeOnAWholeDevicePixel) {
  const double density = 1080.0 / 800;
  engine::Decoded d;
  d.file = "green background@2x.png";
  d.needW = 2000 * density;
  d.needH = 3000 * density;
  const double part[4] = {0.3, 0.2628333333333333, 0.7, 0.7371666666666666};
  std::copy_n(part, 4, d.part);
  engine::decode(engine::findAssetDir() + "/" + d.file, &d);
  ASSERT_NE(d.surface, nullptr) << d.error;
  ASSERT_EQ(d.wholeW, 3000);
  ASSERT_EQ(d.wholeH, 4500);
  // Each edge lies at most a margin and nine pixels outside the part shown.
  const double x0 = part[0] * 3000, x1 = part[2] * 3000, y0 = part[1] * 4500, y1 = part[3] * 4500;
  EXPECT_TRUE(d.atX <= x0 - 2 && d.atX > x0 - 12) << d.atX;
  EXPECT_TRUE(d.atY <= y0 - 2 && d.atY > y0 - 12) << d.atY;
  EXPECT_TRUE(d.atX + d.surface->w >= x1 + 2 && d.atX + d.surface->w < x1 + 12) << d.surface->w;
  EXPECT_TRUE(d.atY + d.surface->h >= y1 + 2 && d.atY + d.surface->h < y1 + 12) << d.surface->h;
  engine::freeDecoded(d.surface);
}

TEST(SheetPicture, IsNeverReducedAndItsFrameShowsNothingOfTheNext) {
  Pictures pictures;
  Screen screen(pictures);
  screen.scene("sprite", [](Probe& s) {
    engine::SheetData sheet{.frames = {{.x = 0,
                                        .y = 0,
                                        .width = 100,
                                        .height = 100,
                                        .sourceWidth = 100,
                                        .sourceHeight = 100,
                                        .offsetX = 0,
                                        .offsetY = 0},
                                       {.x = 100,
                                        .y = 0,
                                        .width = 100,
                                        .height = 100,
                                        .sourceWidth = 100,
                                        .sourceHeight = 100,
                                        .offsetX = 0,
                                        .offsetY = 0}},
                            .sheetWidth = 200,
                            .sheetHeight = 100};
    auto sp =
        s.make<engine::Sprite>("sheet.png", sheet,
                               std::vector<engine::Sequence>{
                                   {.name = "first", .frames = {1}, .time = 100, .loopCount = 0}});
    // Drawn at a fifth of its frame's pixels: far denser than the screen shows it.
    sp->x = sp->y = kSide / 2.0;
    sp->xScale = sp->yScale = 0.2;
    s.add(sp);
  });
  Surface shot(nullptr, SDL_FreeSurface);
  const auto quads = screen.show("sprite", &shot);
  ASSERT_TRUE(shot);
  EXPECT_EQ(screen.pictures().textureBytes(), 200u * 100 * 4);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_FLOAT_EQ(quads[1].u[0], 0);
  EXPECT_FLOAT_EQ(quads[1].u[1], 0.5f);
  for (int y = 90; y < 110; ++y)
    for (int x = 90; x < 110; ++x) EXPECT_EQ(pixel(*shot, x, y) & 0xffffff, 0x00c800u);
}

}  // namespace
