// SPDX-License-Identifier: Zlib
// Sharp pictures: on the phones, tablets, browsers and desktop windows the game is played
// on, no picture of any scene is drawn larger than its file's pixels (by more than a
// twentieth), so that nothing looks soft on a sharp screen.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "kit/names.h"
#include "tests/harness.h"

namespace {

// The most a picture may be enlarged before its softness shows.
constexpr double kMostEnlarged = 1.05;

struct Screen {
  const char* name;
  int w, h;
};

// The screens in device pixels: phones up to 1440 wide, a tablet, the browser at its
// densities (CSS pixels times the device pixel ratio), and the desktop window, 9:16 in 95 %
// of the display's height (on a high-density display at twice the pixels).
const Screen kScreens[] = {
    {"720 x 1280", 720, 1280},
    {"1080 x 1920", 1080, 1920},
    {"1170 x 2532", 1170, 2532},
    {"1440 x 3120", 1440, 3120},
    {"tablet 1536 x 2048", 1536, 2048},
    {"browser 390 x 844 at 2", 780, 1688},
    {"browser 430 x 932 at 3", 1290, 2796},
    {"browser 430 x 932 at 3.5", 1505, 3262},
    {"window on 1920 x 1080", 576, 1024},
    {"window on 2560 x 1440", 765, 1360},
    {"window on 3840 x 2160 at 2", 1152, 2048},
    {"2560 x 1440", 2560, 1440},
};

// A scene and the moments (ms after it starts) at which it is drawn; with overlays, each
// of them shown over it in turn, from the first moment on, and drawn a second after.
struct Scene {
  const char* scene;
  std::vector<double> at;
  std::vector<const char*> overlays = {};
};

std::vector<Scene> scenes() {
  std::vector<Scene> out = {
      {kit::kSplash, {300, 2000}},
      // The menu's trees and Pellwig rise into place.
      {kit::kMainMenu, {300, 1500, 4000}},
      {kit::kMainMenu, {2000}, {kit::kAbout}},
      // The story scrolls, at their start and well up.
      {kit::kIntro, {500, 40000}},
      {kit::kEpilogue, {500, 40000}},
      {kit::kCredits, {500, 8000}},
      {kit::kChart, {500, 4000}},
  };
  // The tutorial pages: the title card, then the advice slid in.
  for (const char* page : kit::kTutorialPages) out.push_back({page, {500, 3000, 7000}});
  for (const char* level : kit::kLevelScenes) out.push_back({level, {500, 3000}});
  out.push_back({kit::kLevelScenes[1],
                 {2500},
                 {kit::kPause, kit::kDeath, kit::kSuccess, kit::kSuccessFinal}});
  return out;
}

// Draws the scene at each of its moments (the scare's face shown as it comes up, where
// the level has one), then under each of its Overlays, and returns each picture's largest
// enlargement.
std::map<std::string, double> enlargements(const Screen& screen, const Scene& c) {
  harness::Game g(screen.w, screen.h);
  std::map<std::string, double> most;
  if (!g.start(c.scene)) {
    ADD_FAILURE() << "no scene " << c.scene;
    return most;
  }
  engine::Renderer& r = g.host().renderer();
  r.measureEnlargement(&most);
  const auto draw = [&] {
    // The face the scare brings up, where the level has one: drawn as it is seen.
    engine::DisplayObject* face = harness::find(g.rt(), "ScareFace");
    const double hidden = face ? face->alpha : 0;
    if (face) face->alpha = 1;
    r.draw(g.rt().layers());
    if (face) face->alpha = hidden;
  };
  double now = 0;
  for (double at : c.at) {
    g.wait(at - now);
    now = at;
    draw();
  }
  for (const char* overlay : c.overlays) {
    g.rt().scenes().showOverlay(overlay);
    g.wait(1000);
    EXPECT_EQ(g.overlay(), overlay);
    draw();
    g.rt().scenes().hideOverlay();
    g.wait(1000);
  }
  r.measureEnlargement(nullptr);
  return most;
}

class PictureDensity : public ::testing::TestWithParam<Screen> {};

TEST_P(PictureDensity, NoPictureOfAnySceneIsDrawnLargerThanItsFile) {
  const std::vector<Scene> all = scenes();
  const Screen& screen = GetParam();
  {
    std::string table;
    for (const Scene& c : all) {
      std::string where = c.scene;
      for (const char* overlay : c.overlays) where += std::string(" + ") + overlay;
      const std::map<std::string, double> most = enlargements(screen, c);
      EXPECT_FALSE(most.empty()) << where << " drew no picture";
      auto worst = std::max_element(most.begin(), most.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
      });
      if (worst == most.end()) continue;
      char line[160];
      std::snprintf(line, sizeof line, "  %-26s %.3f  %s\n", where.c_str(), worst->second,
                    worst->first.c_str());
      table += line;
      for (const auto& [file, k] : most)
        EXPECT_LE(k, kMostEnlarged)
            << where << ": \"" << file << "\" drawn at " << k << " device pixels a pixel of it";
    }
    // The largest enlargement of each scene on this screen, for the record.
    std::printf("%s, the largest enlargement of each scene:\n%s", screen.name, table.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, PictureDensity, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& p) {
                           std::string name;
                           for (const char* c = p.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
