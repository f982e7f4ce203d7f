// SPDX-License-Identifier: Zlib
// The texts a phone player must read at a glance stand out from whatever is behind them:
// the level header over the sky and its turning spirals, the chart's tap hint over the pink.
// Measured on drawn frames: the letters' fill against what lies right round it, at least
// 3:1 (large text, which all of these are).
#include <algorithm>
#include <string>
#include <vector>

#include "tests/harness.h"
#include "tests/screen_pixels.h"

namespace {

using pixels::Rgb;

// The contrast a large text needs against what is behind it.
constexpr double kLargeText = 3.0;
// A pixel drawn alone brighter than this in some channel belongs to a text.
constexpr int kInk = 24;

// The contrast of the texts' letters against what the player sees right round them: the
// scene, or the outline that encloses them. Of the pixels two away from the letters' fill,
// the tenth percentile of the fill's contrast with them; 21 when nothing is drawn. The
// letters are told from their outline drawn alone, on the black outside every scene.
double edgeContrast(harness::Game& g, const std::vector<std::string>& names) {
  const pixels::Screen with(g.host());
  std::vector<std::pair<engine::DisplayObject*, double>> kept;
  const auto hide = [&](engine::DisplayObject& o) {
    kept.emplace_back(&o, o.alpha);
    o.alpha = 0;
  };
  const auto restore = [&] {
    for (auto& [o, a] : kept) o->alpha = a;
    kept.clear();
  };
  for (const engine::Group* layer : g.rt().layers())
    layer->forEach([&](engine::DisplayObject& o) {
      if (o.kind != engine::Kind::Group &&
          std::find(names.begin(), names.end(), o.name) == names.end())
        hide(o);
    });
  const pixels::Screen alone(g.host());
  restore();
  if (!with.ok() || !alone.ok()) return 0;
  const int w = with.width(), h = with.height();
  // The letters' fill: the brightest colour of the texts drawn alone (an outline is a
  // darker shade of it), and every pixel of that colour.
  std::vector<double> lums;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (pixels::channelGap(alone.pixel(x, y), Rgb{}) > kInk)
        lums.push_back(pixels::luminance(alone.pixel(x, y)));
  if (lums.empty()) return 21;
  std::sort(lums.begin(), lums.end());
  const double fill = lums[lums.size() * 9 / 10];
  std::vector<char> letters(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      letters[static_cast<size_t>(y) * w + x] =
          pixels::contrast(pixels::luminance(alone.pixel(x, y)), fill) < 1.1;
  const auto isLetter = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h && letters[static_cast<size_t>(y) * w + x];
  };
  // What the player sees round the letters: the pixels two away from them, past the one
  // that the letters' smoothed edge shares with it.
  std::vector<double> ratios;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool near = false, next = false;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          if (!isLetter(x + dx, y + dy)) continue;
          (std::max(std::abs(dx), std::abs(dy)) <= 1 ? next : near) = true;
        }
      if (!near || next) continue;
      ratios.push_back(pixels::contrast(fill, pixels::luminance(with.pixel(x, y))));
    }
  if (ratios.empty()) return 21;
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 10];
}

struct Reading {
  const char* what;
  const char* scene;
  int w, h;
  std::vector<std::string> texts;
  // When to read: this long after the scene starts, at three moments a second apart (the
  // spirals behind the header turn a third of a turn between them).
  double atMs;
};

TEST(TextContrast, TheLevelHeaderAndTheTapHintStandOutFromWhatIsBehindThem) {
  const std::vector<std::string> header{"ScoreCaption", "ScoreLabel", "targetText", "TargetLabel"};
  for (const Reading& r : {
           Reading{"level 1's header, browser", "game scene1", 390, 844, header, 5000},
           Reading{"level 3's header over its spirals", "game scene3", 390, 844, header, 5000},
           Reading{"level 3's header, 1170 x 2532", "game scene3", 1170, 2532, header, 5000},
           Reading{"level 5's header", "game scene5", 390, 844, header, 5000},
           Reading{"level 0's score", "game scene", 390, 844, {"ScoreLabel"}, 5000},
       }) {
    SCOPED_TRACE(r.what);
    harness::Game g(r.w, r.h, 3);
    ASSERT_TRUE(g.start(r.scene));
    g.wait(r.atMs);
    for (int moment = 0; moment < 3; ++moment) {
      EXPECT_GE(edgeContrast(g, r.texts), kLargeText) << "at moment " << moment;
      g.wait(1000);
    }
  }
}

TEST(TextContrast, TheChartsTapHintStandsOutAtItsBrightest) {
  for (const auto& [w, h] : {std::pair{390, 844}, std::pair{1080, 1920}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    harness::Game g(w, h, 3);
    ASSERT_TRUE(g.start("chart"));
    // The hint pulses from 1 s on; at 2 s it is fully up.
    g.wait(2000);
    ASSERT_GT(g.obj("continue hint").alpha, 0.95);
    EXPECT_GE(edgeContrast(g, {"continue hint"}), kLargeText);
  }
}

}  // namespace
