// SPDX-License-Identifier: Zlib
// Decoding pictures for the renderer: one decoded into RGBA is kept so where the renderer
// takes it, with the same colours; and the next scene's pictures decoded while the present
// one plays: the flow expects the scene each one leads to, the recorded table is what the
// scenes name, a scene made after its pictures were decoded ahead takes them and draws as it
// would have, and pictures decoded for a scene that does not come are let go.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "app/ahead.h"
#include "app/flow.h"
#include "engine/headless.h"
#include "engine/picture.h"
#include "engine/render.h"
#include "kit/names.h"
#include "tests/harness.h"

namespace {

TEST(PictureDecoding, APictureDecodedIntoRgbaKeepsItsOrderWhereTheRendererTakesItWithItsColours) {
  // Pellwig's sheet: a palette with opacities, which decodes into 32-bit RGBA.
  const std::string path = std::string(PELLWIG_ASSET_DIR) + "/Untitled_Pellwig@2x.png";
  engine::Decoded rgba, argb;
  rgba.rgbaTaken = true;
  engine::decode(path, &rgba);
  engine::decode(path, &argb);
  ASSERT_TRUE(rgba.surface && argb.surface);
  EXPECT_EQ(rgba.surface->format->format, SDL_PIXELFORMAT_RGBA32);
  EXPECT_EQ(argb.surface->format->format, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(rgba.surface->w == argb.surface->w && rgba.surface->h == argb.surface->h);
  size_t differ = 0;
  for (int y = 0; y < rgba.surface->h; ++y)
    for (int x = 0; x < rgba.surface->w; ++x) {
      const auto at = [&](const SDL_Surface* s) {
        Uint32 p = 0;
        std::memcpy(&p, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
        Uint8 r, g, b, a;
        SDL_GetRGBA(p, s->format, &r, &g, &b, &a);
        return std::array<Uint8, 4>{r, g, b, a};
      };
      differ += at(rgba.surface) != at(argb.surface);
    }
  EXPECT_EQ(differ, 0u);
  EXPECT_EQ(rgba.opaque, argb.opaque);
  engine::freeDecoded(rgba.surface);
  engine::freeDecoded(argb.surface);
}

TEST(DecodingAhead, TheTableIsWhatTheScenesNameAsTheyAreMade) {
  // The phone's canvas it was recorded on, and a taller and a squarer one: the pictures are
  // sized in canvas units, so the same table serves them, but for the part of a still
  // picture that the canvas shows: the table's as recorded, and on the others a part that
  // holds the one shown.
  for (const auto& [w, h] : {std::pair{800, 1423}, {800, 1734}, {900, 1200}})
    for (const std::string& scene : kit::everyScene()) {
      const auto recorded = app::picturesOf(scene, w, h), named = app::recordPictures(scene, w, h);
      ASSERT_FALSE(named.empty()) << scene;
      ASSERT_EQ(recorded.size(), named.size())
          << scene << " at " << w << " x " << h
          << ": run build/bin/pellwig-perf pictures > app/scene_pictures.cpp";
      for (const auto& [file, n] : named) {
        const auto r = recorded.find(file);
        ASSERT_NE(r, recorded.end()) << scene << " names " << file;
        EXPECT_TRUE(r->second.w == n.w && r->second.h == n.h && r->second.keep == n.keep &&
                    r->second.density == n.density && r->second.anyDensity == n.anyDensity)
            << scene << ": " << file << " at " << w << " x " << h;
        const double* p = r->second.part;
        if (h == 1423)
          EXPECT_TRUE(std::equal(n.part, n.part + 4, p)) << scene << ": " << file;
        else
          EXPECT_TRUE(p[0] <= n.part[0] && p[1] <= n.part[1] && p[2] >= n.part[2] &&
                      p[3] >= n.part[3])
              << scene << ": " << file << " at " << w << " x " << h;
      }
    }
}

TEST(DecodingAhead, EachSceneExpectsTheOneItsWayOnLeadsTo) {
  engine::Headless host(engine::HeadlessConfig{});
  kit::GameState state;
  app::Flow flow(host.rt(), state);
  state.level = 2;
  struct Case {
    const char* scene;
    const char* next;  // null: none
  };
  const Case cases[] = {
      {kit::kSplash, kit::kMainMenu},
      {kit::kMainMenu, kit::kIntro},
      {kit::kIntro, kit::kChart},
      {kit::kChart, "how1"},
      {"how2", "game scene2"},
      {"game scene2", kit::kSuccess},
      {"game scene5", kit::kSuccessFinal},
      // The success panel's Next leads to the next level's page.
      {kit::kSuccess, "how3"},
      {kit::kSuccessFinal, kit::kEpilogue},
      {kit::kEpilogue, kit::kCredits},
      {kit::kCredits, kit::kMainMenu},
      // The endless level has no win, the panels that only close go back to the scene below,
      // and the death panel's ways are the player's choice.
      {"game scene", nullptr},
      {kit::kPause, nullptr},
      {kit::kAbout, nullptr},
      {kit::kDeath, nullptr},
  };
  for (const Case& c : cases) {
    const char* next = flow.ahead(c.scene);
    EXPECT_STREQ(next ? next : "none", c.next ? c.next : "none") << c.scene;
  }
}

// Prepares the present layers as the frames after the first would (the decoding ahead begins
// at the second) until no decoding ahead runs (at most 30 s), and once more.
void settle(harness::Game& game) {
  game.host().renderer().prepare(game.rt().layers());
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (game.host().rt().pictures().decodingAhead() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    game.host().renderer().prepare(game.rt().layers());
  }
  ASSERT_FALSE(game.host().rt().pictures().decodingAhead());
  game.host().renderer().prepare(game.rt().layers());
}

// The scene `to` shown after `from` on a screen 1080 wide and `h` high, its pictures decoded
// ahead while `from` played (`wait`: until they are all decoded and made) or not at all; its
// first frame.
SDL_Surface* sceneAfter(int h, const char* from, const char* to, bool ahead, bool wait,
                        size_t* taken) {
  harness::Game game(1080, h);
  engine::Renderer& r = game.host().renderer();
  engine::Pictures& store = game.host().rt().pictures();
  game.start(from);
  if (!ahead) game.rt().pictures().expect({});
  r.draw(game.rt().layers());
  // The second frame begins the decoding ahead.
  if (ahead) r.prepare(game.rt().layers());
  if (wait) {
    settle(game);
    EXPECT_GT(store.picturesAhead(), 0u);
  }
  game.rt().scenes().gotoScene(to);
  game.rt().pictures().expect({});
  r.draw(game.rt().layers());
  *taken = store.takenAhead();
  settle(game);
  EXPECT_EQ(store.picturesAhead(), 0u);
  EXPECT_TRUE(store.errors().empty());
  return r.capture();
}

TEST(DecodingAhead, ASceneMadeAfterItsPicturesWereDecodedDrawsAsOneMadeCold) {
  struct Case {
    int h;  // the screen's height
    const char* from;
    const char* to;
    size_t pictures;  // the pictures of `to` that `from` does not hold
  };
  const Case cases[] = {
      {1920, "how1", "game scene1", 0},
      {1920, "how3", "game scene3", 0},
      {1920, kit::kChart, "how1", 3},
      // The page's backdrop shows the part the canvas leaves, recorded on the 800 x 1423 one:
      // on a shorter canvas drawn as densely that part holds this one's, and on a taller one
      // it is widened to, so it is taken too.
      {1900, kit::kChart, "how1", 3},
      {2400, kit::kChart, "how1", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.to) + " at 1080 x " + std::to_string(c.h));
    size_t taken = 0;
    SDL_Surface* cold = sceneAfter(c.h, c.from, c.to, false, false, &taken);
    EXPECT_EQ(taken, 0u);
    // Every picture of the scene that the one before does not hold, taken from the decoding
    // ahead; and, when the scene comes before they are all decoded, those that were.
    size_t all = 0;
    SDL_Surface* warm = sceneAfter(c.h, c.from, c.to, true, true, &all);
    if (c.pictures)
      EXPECT_EQ(all, c.pictures);
    else
      EXPECT_GT(all, 5u);
    SDL_Surface* early = sceneAfter(c.h, c.from, c.to, true, false, &taken);
    EXPECT_LE(taken, all);
    for (SDL_Surface* s : {warm, early}) {
      ASSERT_TRUE(cold && s && cold->h == s->h && cold->pitch == s->pitch);
      EXPECT_EQ(std::memcmp(cold->pixels, s->pixels, static_cast<size_t>(s->h) * s->pitch), 0);
      SDL_FreeSurface(s);
    }
    SDL_FreeSurface(cold);
  }
}

// While the third page plays, its textures and the whole of level 3's would be about 79 MB:
// the level's largest pictures wait as their 8-bit values, a quarter of their bytes, and are
// made with the level. Drawn, it is the level made cold (above).
TEST(DecodingAhead, LargePicturesWaitForTheirSceneAsTheirValues) {
  harness::Game game(1080, 1920);
  engine::Renderer& r = game.host().renderer();
  engine::Pictures& store = game.host().rt().pictures();
  game.start("how3");
  r.draw(game.rt().layers());
  settle(game);
  const size_t ahead = store.bytesAhead();
  game.rt().scenes().gotoScene("game scene3");
  game.rt().pictures().expect({});
  r.draw(game.rt().layers());
  const size_t level = store.textureBytes();
  EXPECT_GT(store.takenAhead(), 5u);
  EXPECT_GT(level, 30u << 20);
  EXPECT_GT(ahead, 0u);
  EXPECT_LT(ahead, level * 3 / 4);
  EXPECT_TRUE(store.errors().empty());
}

TEST(DecodingAhead, PicturesDecodedForASceneThatDoesNotComeAreLetGo) {
  harness::Game game(1080, 1920);
  engine::Renderer& r = game.host().renderer();
  engine::Pictures& store = game.host().rt().pictures();
  game.start("how1");
  r.draw(game.rt().layers());
  settle(game);
  ASSERT_GT(store.picturesAhead(), 0u);
  // Somewhere else than the level expected (the panels' Main Menu leads so).
  game.rt().scenes().gotoScene(kit::kCredits);
  game.rt().pictures().expect({});
  r.draw(game.rt().layers());
  settle(game);
  EXPECT_EQ(store.picturesAhead(), 0u);
  EXPECT_EQ(store.takenAhead(), 0u);
  // A new expectation replaces the one before: its pictures are let go too.
  game.rt().scenes().gotoScene(kit::kSplash);
  r.draw(game.rt().layers());
  settle(game);
  ASSERT_GT(store.picturesAhead(), 0u);
  game.rt().pictures().expect({});
  r.prepare(game.rt().layers());
  settle(game);
  EXPECT_EQ(store.picturesAhead(), 0u);
}

}  // namespace
