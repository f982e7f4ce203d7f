// SPDX-License-Identifier: Zlib
// A picture far taller than the canvas is held in strips: only those on the canvas or near it
// have textures, each is destroyed once it has scrolled away and made again if it comes
// back, and what the player sees is the picture drawn whole.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/picture.h"
#include "engine/render.h"
#include "tests/harness.h"

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface draw(harness::Game& game) {
  game.host().renderer().draw(game.rt().layers());
  return {game.host().renderer().capture(), SDL_FreeSurface};
}

// The share of the pixels whose colour differs by more than one step in any channel.
double differing(const SDL_Surface& a, const SDL_Surface& b) {
  long n = 0;
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) {
      const Uint32 pa = static_cast<const Uint32*>(a.pixels)[y * (a.pitch / 4) + x];
      const Uint32 pb = static_cast<const Uint32*>(b.pixels)[y * (b.pitch / 4) + x];
      for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((pa >> shift) & 0xff) -
                     static_cast<int>((pb >> shift) & 0xff)) > 1) {
          ++n;
          break;
        }
    }
  return static_cast<double>(n) / (static_cast<double>(a.w) * a.h);
}

// A story on a screen, and the bytes of its picture's file drawn there as one texture.
struct Story {
  const char* name;
  const char* scene;
  int w, h;
  double wholeBytes;
};

const Story kStories[] = {
    {.name = "IntroPhone", .scene = "intro", .w = 1080, .h = 1920, .wholeBytes = 1500.0 * 7500 * 4},
    {.name = "EpilogueTall",
     .scene = "epi",
     .w = 1440,
     .h = 3120,
     .wholeBytes = 2250.0 * 11250 * 4},
    {.name = "IntroSmall", .scene = "intro", .w = 800, .h = 1200, .wholeBytes = 1125.0 * 5625 * 4},
};

void PrintTo(const Story& s, std::ostream* os) {
  *os << s.name;
}

class TallPicture : public testing::TestWithParam<Story> {};

// The story played to its end, drawn every second beside the same story with its picture held
// whole: at every moment the two show the same, and the strips' textures stay a fraction of
// the whole picture's, since those that have scrolled away are destroyed.
TEST_P(TallPicture, ScrollsAsTheWholePictureHoldingOnlyWhatIsNearTheScreen) {
  const Story& s = GetParam();
  harness::Game strips(s.w, s.h), whole(s.w, s.h);
  whole.host().rt().pictures().holdTallInStrips(false);
  strips.start(s.scene);
  whole.start(s.scene);
  engine::Pictures& store = strips.host().rt().pictures();
  // Made: the picture's top lies at the canvas's bottom edge, so at most the strip nearest
  // it has a texture (beside the hint's line of text).
  Surface first = draw(strips);
  EXPECT_LT(store.textureBytes(), 0.06 * s.wholeBytes);
  double most = 0;
  for (int second = 1; second < 144; ++second) {
    strips.wait(1000);
    whole.wait(1000);
    const Surface a = draw(strips);
    most = std::max(most, static_cast<double>(store.textureBytes()));
    if (second % 20 != 0) continue;
    const Surface b = draw(whole);
    ASSERT_TRUE(a && b);
    SCOPED_TRACE("at " + std::to_string(second) + " s");
    // Scaled strips start their sampling afresh, and the whole picture at the screen's edge:
    // an outline's pixel may land a source row apart (a seam is looked for by the tiling
    // test).
    EXPECT_LT(differing(*a, *b), 0.04);
  }
  // The picture is 5000 units tall: the canvas shows a share of it, and its strips reach a
  // little beyond on both sides.
  const double shown = strips.H() / 5000;
  EXPECT_LT(most, (1.5 * shown + 0.1) * s.wholeBytes);
  EXPECT_GT(most, shown * s.wholeBytes);
}

INSTANTIATE_TEST_SUITE_P(Stories, TallPicture, testing::ValuesIn(kStories),
                         [](const testing::TestParamInfo<Story>& i) { return i.param.name; });

// The intro's picture (1000 x 5000 canvas units) moved down the canvas, then back up: the
// strips that left are destroyed, those that come back are made again at once, and every
// drawing is the whole picture's.
TEST(TallPictureMoved, MakesAgainTheStripsThatComeBack) {
  harness::Game strips(800, 1200), whole(800, 1200);
  whole.host().rt().pictures().holdTallInStrips(false);
  for (harness::Game* game : {&strips, &whole}) {
    game->rt().scenes().add("scroll", [](engine::Runtime& r) {
      auto p = std::make_unique<harness::Probe>(r);
      p->onCreate = [](harness::Probe& s) {
        auto img = s.make<engine::Image>("intro.png", 1000, 5000);
        img->name = "scroll";
        img->anchorY = 0;
        img->x = 400;
        s.add(img);
      };
      return p;
    });
    game->start("scroll");
  }
  std::vector<std::size_t> bytes;
  for (double y : {0.0, -1800.0, -3600.0, -1800.0, 0.0}) {
    harness::object(strips.rt(), "scroll").y = y;
    harness::object(whole.rt(), "scroll").y = y;
    const Surface a = draw(strips), b = draw(whole);
    ASSERT_TRUE(a && b);
    SCOPED_TRACE("at " + std::to_string(y));
    EXPECT_LT(differing(*a, *b), 0.03);
    bytes.push_back(strips.host().rt().pictures().textureBytes());
  }
  // Each position holds about a canvas's height of it, no more for having been elsewhere.
  for (std::size_t b : bytes) {
    EXPECT_LT(b, 0.5 * 1000 * 5000 * 4);
    EXPECT_LT(static_cast<double>(b), 1.25 * static_cast<double>(bytes.front()));
  }
}

// A picture file, and whether held compact it ends as 8-bit values.
struct File {
  const char* name;
  const char* file;  // in the assets, or written by the test when it starts with '/'
  bool values;
};

const File kFiles[] = {
    {.name = "PaletteWithOpacities", .file = "intro@2x.png", .values = true},
    {.name = "OpaquePalette", .file = "green background.png", .values = true},
    {.name = "FourBitPalette", .file = "Untitled_UntitledSheet.png", .values = true},
    // 32-bit files: of few colours, made 8-bit; of many, held as they are.
    {.name = "FewColours", .file = "/few.png", .values = true},
    {.name = "ManyColours", .file = "/many.png", .values = false},
};

void PrintTo(const File& f, std::ostream* os) {
  *os << f.name;
}

class CompactDecoding : public testing::TestWithParam<File> {
 protected:
  static void SetUpTestSuite() {
    char dir[] = "/tmp/pellwig_compact_XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    folder = dir;
    for (int many : {0, 1}) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
      ASSERT_TRUE(s);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
          Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + 4 * x;
          p[0] = static_cast<Uint8>(many ? 4 * x : 200 * (x / 32));
          p[1] = static_cast<Uint8>(many ? 4 * y : 100);
          p[2] = 30;
          p[3] = static_cast<Uint8>(y < 8 ? 0 : 255 - y);
        }
      ASSERT_EQ(IMG_SavePNG(s, (folder + (many ? "/many.png" : "/few.png")).c_str()), 0);
      SDL_FreeSurface(s);
    }
  }
  static void TearDownTestSuite() {
    for (const char* f : {"/few.png", "/many.png"}) std::remove((folder + f).c_str());
    rmdir(folder.c_str());
  }
  static std::string path(const File& f) {
    return f.file[0] == '/' ? folder + f.file : std::string(PELLWIG_ASSET_DIR) + "/" + f.file;
  }
  static inline std::string folder;
};

// Held compact, a picture's values give, through their colours, every pixel of the picture
// decoded whole, to the bit, and it is opaque exactly when the whole one is.
TEST_P(CompactDecoding, GivesThePixelsOfThePictureDecodedWhole) {
  engine::Decoded whole, compact;
  compact.compact = true;
  engine::decode(path(GetParam()), &whole);
  engine::decode(path(GetParam()), &compact);
  ASSERT_TRUE(whole.surface && compact.surface) << whole.error << compact.error;
  EXPECT_EQ(compact.surface->format->BytesPerPixel == 1, GetParam().values);
  EXPECT_EQ(compact.opaque, whole.opaque);
  ASSERT_EQ(whole.surface->format->format, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_EQ(compact.surface->w, whole.surface->w);
  ASSERT_EQ(compact.surface->h, whole.surface->h);
  long wrong = 0;
  for (int y = 0; y < whole.surface->h; ++y)
    for (int x = 0; x < whole.surface->w; ++x) {
      const Uint32 want =
          static_cast<const Uint32*>(whole.surface->pixels)[y * (whole.surface->pitch / 4) + x];
      const Uint32 got = GetParam().values
                             ? compact.colours.at(static_cast<const Uint8*>(
                                   compact.surface->pixels)[y * compact.surface->pitch + x])
                             : static_cast<const Uint32*>(
                                   compact.surface->pixels)[y * (compact.surface->pitch / 4) + x];
      wrong += got != want;
    }
  EXPECT_EQ(wrong, 0);
  engine::freeDecoded(whole.surface);
  engine::freeDecoded(compact.surface);
}

INSTANTIATE_TEST_SUITE_P(Files, CompactDecoding, testing::ValuesIn(kFiles),
                         [](const testing::TestParamInfo<File>& i) { return i.param.name; });

}  // namespace
