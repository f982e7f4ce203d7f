// SPDX-License-Identifier: Zlib
// Audio channels and journal, contacts, picture variants, sprite frames, the asset check.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/asset_check.h"
#include "engine/render.h"
#include "engine/runtime.h"
#include "sprites/sheets.h"
#include "tests/asset_list.h"

namespace {

namespace fs = std::filesystem;

// A scratch asset folder, removed with the fixture.
struct TempAssets {
  fs::path dir;
  TempAssets() {
    dir = fs::temp_directory_path() / ("pellwig-test-" + std::to_string(::getpid()) + "-" +
                                       std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(dir);
  }
  ~TempAssets() { fs::remove_all(dir); }
  void touch(const std::string& name, const std::string& bytes = "x") {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  // The start of a PNG of w x h pixels: its signature and header, all that sizes are read from.
  void pngHead(const std::string& name, std::uint32_t w, std::uint32_t h) {
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const std::uint32_t v : {w, h})
      for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xff);
    touch(name, b);
  }
  // A mono 16-bit WAV of silence lasting ms at `rate`, with a list chunk of 4 bytes before
  // its format when `listFirst`.
  void wav(const std::string& name, int ms, std::uint32_t rate = 22050, bool listFirst = false) {
    const std::uint32_t samples = rate * ms / 1000, bytes = samples * 2;
    std::ofstream f(dir / name, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f << "RIFF";
    u32(36 + bytes + (listFirst ? 12 : 0));
    f << "WAVE";
    if (listFirst) {
      f << "LIST";
      u32(4);
      f << "INFO";
    }
    f << "fmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f << "data";
    u32(bytes);
    std::vector<char> zeros(bytes, 0);
    f.write(zeros.data(), bytes);
  }
};

engine::RuntimeConfig at(const fs::path& dir) {
  engine::RuntimeConfig c;
  c.assetDir = dir.string();
  return c;
}

// The mixer opens at the rate and channels of the folder's WAV files as their chunks give
// them, wherever the format chunk lies; a file that is no whole WAV does not count.
TEST(EngineAudio, TheMixerOpensAtTheFormatTheWavChunksGive) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempAssets a;
  a.wav("voice.wav", 100, 16000, true);
  a.touch("cut.wav", std::string("RIFF\xff\xff\0\0WAVEfmt ", 16));
  engine::Runtime rt(at(a.dir));
  rt.audio().open();
  int rate = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
  EXPECT_EQ(rate, 16000);
  EXPECT_EQ(channels, 1);
  const engine::SoundId voice = rt.audio().load("voice.wav", engine::kNoScope);
  EXPECT_NEAR(rt.audio().length(voice), 100, 1);
}

TEST(EngineAudio, ChannelsFollowTheClockAndTheJournalRecordsEveryStep) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempAssets a;
  a.wav("success.wav", 500);
  a.wav("game bg 1.wav", 300);
  engine::Runtime rt(at(a.dir));
  rt.audio().open();
  const engine::SoundId chime = rt.audio().load("success.wav", engine::kNoScope);
  const engine::SoundId music = rt.audio().load("game bg 1.wav", engine::kNoScope);
  ASSERT_TRUE(chime);
  EXPECT_NEAR(rt.audio().length(chime), 500, 1);
  const engine::ChannelId cm = rt.audio().play(music, -1, engine::kNoScope);
  const engine::ChannelId cc = rt.audio().play(chime, 0, engine::kNoScope);
  EXPECT_TRUE(cm != cc);
  for (int i = 0; i < 12; ++i) rt.step();  // 400 ms
  EXPECT_TRUE(rt.audio().playing(cc));
  for (int i = 0; i < 4; ++i) rt.step();  // 533 ms: the chime has ended, the loop goes on
  EXPECT_FALSE(rt.audio().playing(cc));
  EXPECT_TRUE(rt.audio().playing(cm));
  rt.audio().pauseAll();
  EXPECT_TRUE(rt.audio().paused(cm));
  rt.audio().release(music);
  EXPECT_FALSE(rt.audio().paused(cm));
  std::vector<std::string> ops;
  for (const auto& e : rt.audio().journal()) ops.push_back(e.op + " " + e.file);
  EXPECT_EQ(
      ops, (std::vector<std::string>{"load success.wav", "load game bg 1.wav", "play game bg 1.wav",
                                     "play success.wav", "pause game bg 1.wav",
                                     "stop game bg 1.wav", "release game bg 1.wav"}));
  EXPECT_EQ(rt.audio().journal()[2].loops, -1);
}

TEST(EngineAudio, UndecodableSoundIsNamedAndPlaysNothing) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempAssets a;
  a.touch("hurt.wav", "not a sound");
  engine::Runtime rt(at(a.dir));
  rt.audio().open();
  EXPECT_FALSE(rt.audio().load("hurt.wav", engine::kNoScope));
  EXPECT_NE(rt.audio().lastError().find("hurt.wav"), std::string::npos);
  EXPECT_FALSE(rt.audio().play({}, 0, engine::kNoScope));
}

TEST(EngineContacts, CategoriesMasksOrderAndRemoval) {
  engine::Runtime rt(engine::RuntimeConfig{});
  auto place = [&](double x, double y) {
    auto o = std::make_shared<engine::Rect>(10, 10);
    o->x = x;
    o->y = y;
    rt.topLayer().insert(o);
    return o;
  };
  auto hookObj = place(100, 100);
  const engine::BodyId hook = rt.contacts().add(hookObj, {40, 1, 254}, 0);
  std::vector<unsigned> caught;
  std::vector<engine::BodyId> swimmers;
  for (unsigned cat : {8u, 2u, 4u}) {  // added out of order, all touching the hook
    const engine::BodyId id = rt.contacts().add(place(150, 100), {78, cat, 1, true}, 0);
    rt.contacts().setHandler(id, [&, cat](engine::BodyId other) {
      EXPECT_EQ(rt.contacts().category(other), 1u);
      caught.push_back(cat);
      if (cat == 4) rt.contacts().remove(hook);  // the catch takes the hook away
    });
    swimmers.push_back(id);
  }
  rt.step();
  EXPECT_EQ(caught, (std::vector<unsigned>{2, 4}));  // in category order, none after removal
  caught.clear();
  rt.contacts().add(hookObj, {40, 1, 254}, 0);
  rt.step();
  EXPECT_EQ(caught.size(), 3u);  // a new hook: new contacts
  caught.clear();
  rt.step();
  EXPECT_TRUE(caught.empty());  // still touching: no new report
}

// Many bodies of mixed sizes, some across one another's cells and some far off: every pair
// that touches is reported, once, in the order of the bodies sorted by category (then as
// added), pair by pair, and only the pairs that begin to touch at a step.
TEST(EngineContacts, ManyBodiesReportEveryNewPairInCategoryOrder) {
  engine::Runtime rt(engine::RuntimeConfig{});
  struct Placed {
    engine::ObjectPtr obj;
    engine::BodyId id;
    double r;
    unsigned category, mask;
  };
  std::vector<Placed> bodies;
  std::vector<std::pair<engine::BodyId, engine::BodyId>> heard;
  std::uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1u << 24);
  };
  for (int i = 0; i < 300; ++i) {
    auto o = std::make_shared<engine::Rect>(10, 10);
    o->x = i % 50 == 0 ? 1e7 * next() : 900 * next();
    o->y = 900 * next();
    rt.topLayer().insert(o);
    const double r = 5 + 55 * next();
    const unsigned category = 1u << (i % 4), mask = 1u | (i % 3 == 0 ? 14u : 0u);
    const engine::BodyId id = rt.contacts().add(o, {r, category, mask}, 0);
    rt.contacts().setHandler(id,
                             [&heard, id](engine::BodyId other) { heard.emplace_back(id, other); });
    bodies.push_back({o, id, r, category, mask});
  }
  std::set<std::pair<engine::BodyId, engine::BodyId>> before;
  for (int step = 0; step < 3; ++step) {
    // What the reports must be: every pair in the sorted order, each side's handler in turn.
    std::vector<const Placed*> order;
    order.reserve(bodies.size());
    for (const Placed& b : bodies) order.push_back(&b);
    std::stable_sort(order.begin(), order.end(),
                     [](const Placed* a, const Placed* b) { return a->category < b->category; });
    std::vector<std::pair<engine::BodyId, engine::BodyId>> want;
    std::set<std::pair<engine::BodyId, engine::BodyId>> now;
    for (size_t i = 0; i < order.size(); ++i)
      for (size_t j = i + 1; j < order.size(); ++j) {
        const Placed& a = *order[i];
        const Placed& b = *order[j];
        const double dx = a.obj->x - b.obj->x, dy = a.obj->y - b.obj->y;
        if (!(a.category & b.mask) || !(b.category & a.mask) ||
            dx * dx + dy * dy >= (a.r + b.r) * (a.r + b.r))
          continue;
        const auto key = std::minmax(a.id, b.id);
        now.insert(key);
        if (before.count(key)) continue;
        want.emplace_back(a.id, b.id);
        want.emplace_back(b.id, a.id);
      }
    ASSERT_GT(want.size(), 20u);
    heard.clear();
    rt.step();
    EXPECT_EQ(heard, want) << "at step " << step;
    before = now;
    for (Placed& b : bodies) b.obj->x += 40 * next() - 20;
  }
}

TEST(EngineAssets, VariantThresholdsAndFallback) {
  struct Case {
    double ppu;
    int variant;
  };
  for (const Case& c : {Case{0.89, 1}, {0.9, 2}, {1.29, 2}, {1.3, 3}, {1.35, 3}})
    EXPECT_EQ(engine::variantFor(c.ppu), c.variant) << c.ppu;
  EXPECT_EQ(engine::variantName("hook.png", 3), "hook@3x.png");
  EXPECT_EQ(engine::variantName("dodo blorf.png", 2), "dodo blorf@2x.png");
  TempAssets a;
  a.touch("hook.png");
  a.touch("hook@2x.png");
  a.touch("heart.png");
  engine::Assets assets(a.dir.string());
  EXPECT_EQ(assets.resolve("hook.png", 0.89), "hook.png");
  EXPECT_EQ(assets.resolve("hook.png", 1.0), "hook@2x.png");
  EXPECT_EQ(assets.resolve("hook.png", 1.35), "hook@2x.png");  // no @3x: the next one down
  EXPECT_EQ(assets.resolve("heart.png", 1.35), "heart.png");
}

// The smallest size of the ladder that covers what the picture is drawn over, with a pixel
// of rounding; the largest there is when none does; a missing rung is skipped, a damaged
// one chosen so that drawing names it.
TEST(EngineAssets, FitChoosesTheSmallestRungThatCovers) {
  EXPECT_EQ(engine::variantName("dodo blorf.png", 1.5), "dodo blorf@1.5x.png");
  TempAssets a;
  a.pngHead("hook.png", 100, 80);
  a.pngHead("hook@1.5x.png", 150, 120);
  a.pngHead("hook@2x.png", 200, 160);
  a.pngHead("hook@3x.png", 300, 240);
  a.pngHead("heart.png", 50, 50);
  a.pngHead("heart@2x.png", 100, 100);
  a.touch("bad.png", "not a picture");
  a.pngHead("bad@2x.png", 100, 100);
  engine::Assets assets(a.dir.string());
  struct Case {
    const char* file;
    double w, h;
    const char* chosen;
  };
  for (const Case& c : {Case{"hook.png", 90, 60, "hook.png"},
                        {"hook.png", 101, 81, "hook.png"},
                        {"hook.png", 135, 20, "hook@1.5x.png"},
                        {"hook.png", 20, 150, "hook@2x.png"},
                        {"hook.png", 250, 200, "hook@3x.png"},
                        {"hook.png", 900, 900, "hook@3x.png"},
                        {"heart.png", 60, 60, "heart@2x.png"},
                        {"gone.png", 10, 10, "gone.png"},
                        {"bad.png", 90, 90, "bad.png"}})
    EXPECT_EQ(assets.fit(c.file, c.w, c.h), c.chosen) << c.file << " " << c.w << " x " << c.h;
  // A sheet by the density its sprites are drawn at: heart has no "@1.5x".
  EXPECT_EQ(assets.fitDensity("heart.png", 1.35), "heart@2x.png");
  EXPECT_EQ(assets.fitDensity("hook.png", 1.35), "hook@1.5x.png");
  EXPECT_EQ(assets.fitDensity("hook.png", 8), "hook@3x.png");
  EXPECT_EQ(assets.fitDensity("gone.png", 1), "gone.png");
}

TEST(EngineAssets, StartUpCheckNamesEveryMissingOrUnreadableFile) {
  TempAssets a;
  a.touch("hook.png");
  a.touch("hurt.wav", "");
  a.touch("manifest.tsv",
          assetlist::of(a.dir, {"hook.png\timage\t80\t100", "heart.png\timage\t60\t60",
                                "hurt.wav\tsound\t\t"}));
  const auto problems = engine::checkAssets(a.dir.string());
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_NE(problems[0].find("hook.png"), std::string::npos);  // one byte: no picture
  EXPECT_NE(problems[1].find("heart.png"), std::string::npos);
  EXPECT_NE(problems[2].find("hurt.wav"), std::string::npos);
}

TEST(EngineSprites, FramesStayAlignedInsideTheirSourceFrame) {
  auto sprite = std::make_shared<engine::Sprite>(sprites::kPellwigSheet, sprites::Pellwig_Data(),
                                                 sprites::Pellwig_SheetAnimations());
  sprite->x = 625;
  sprite->y = 235;
  sprite->xScale = sprite->yScale = 0.82;
  sprite->setSequence("Pellwig Standing");
  EXPECT_EQ(sprite->sheetFrame(), 4);
  sprite->setSequence("Pellwig Backing");
  EXPECT_EQ(sprite->sheetFrame(), 3);
  // The figure is placed by its 512 × 650 source frame: about 420 × 533 on the canvas.
  double l, t, w, h;
  sprite->localRect(&l, &t, &w, &h);
  EXPECT_NEAR(w * 0.82, 419.84, 1e-9);
  EXPECT_NEAR(h * 0.82, 533, 1e-9);
  // Each frame's trimmed pixels sit at their offset: the left edge of frame 3 (offset 156)
  // lies 35 source pixels left of the others (offset 191), the top edges all alike.
  for (int f : {1, 2, 4}) {
    const engine::SheetFrame& a = sprites::Pellwig_Data().frames[f - 1];
    const engine::SheetFrame& b = sprites::Pellwig_Data().frames[2];
    EXPECT_EQ(a.offsetX - b.offsetX, 35);
    EXPECT_EQ(a.offsetY, b.offsetY);
    EXPECT_EQ(a.sourceWidth, b.sourceWidth);
  }
  // Walking plays 3 frames in 500.000015 ms, the time as stored: a frame lasts a hair
  // over 166.67 ms, so the frame boundaries fall just after frames 5, 10 and 15.
  sprite->setSequence("Pellwig Walking");
  sprite->play();
  std::vector<int> shown;
  for (int i = 0; i < 15; ++i) {
    shown.push_back(sprite->sheetFrame());
    sprite->advance(engine::kFrameMs);
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3}));
  EXPECT_EQ(sprite->sheetFrame(), 3);  // 500 ms
  sprite->advance(engine::kFrameMs);
  EXPECT_EQ(sprite->sheetFrame(), 1);  // round again
}

}  // namespace
