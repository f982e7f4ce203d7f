// SPDX-License-Identifier: Zlib
#include "level/pieces.h"

#include <string>

#include "kit/names.h"
#include "kit/style.h"
#include "sprites/sheets.h"

namespace level {

namespace {
using engine::Color;
using engine::ObjectPtr;
using engine::Prop;

// The water picture: its size and its centre's height.
constexpr double kWaterW = 1100, kWaterH = 1200, kWaterY = 980;
// The colour of the picture's deepest band, along its whole bottom edge.
constexpr Color kDeepest{19 / 255.0, 68 / 255.0, 52 / 255.0};
// How far the deep water reaches up under the picture, so that no row of the screen lies
// between the two whatever the scale.
constexpr double kDeepOverlap = 4;

// The header texts' outline: its width, a share of the letters' size, and its shade of
// their colour.
constexpr double kHeaderOutline = 0.08, kHeaderOutlineShade = 0.1;

// Tinting multiplies channel by channel, so a channel of 1 leaves the other colour's channel as it
// was.
Color times(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b};
}

// `over` drawn at opacity a on `under`, as the renderer blends them.
Color blend(Color under, Color over, double a) {
  // Linear in a: 0 gives `under`, 1 gives `over`.
  return {under.r + (over.r - under.r) * a, under.g + (over.g - under.g) * a,
          under.b + (over.b - under.b) * a};
}
}  // namespace

// The entry in extras is what lets Stage::piece find a feature's object later; maker_.add alone
// would not make it known there.
void LevelContext::addPiece(Piece p, const engine::ObjectPtr& obj) {
  stage_.extras.emplace_back(p, obj);
  maker_.add(obj);
}

engine::ObjectPtr LevelContext::piece(Piece p) const {
  return stage_.piece(p);
}

const std::vector<Swimmer>& LevelContext::swimmers() const {
  return stage_.swimmers;
}

// Looks up the parts that are one object. The line and the Hook are asked of `line` at each call,
// so Hook yields whatever hangs there now, not a stored object. Groups such as Swimmers or Hearts
// have no case of their own and give null unless they were added to extras.
ObjectPtr Stage::piece(Piece p) const {
  switch (p) {
    case Piece::Sky:
      return sky;
    case Piece::Water:
      return water;
    case Piece::NightShade:
      return nightShade;
    case Piece::Rod:
      return rod;
    case Piece::DropPad:
      return dropPad;
    case Piece::LeftButton:
      return leftButton;
    case Piece::RightButton:
      return rightButton;
    case Piece::FishingLine:
      return line.line();
    case Piece::LeftWalkPad:
      return leftPad;
    case Piece::RightWalkPad:
      return rightPad;
    case Piece::PauseButton:
      return pauseButton;
    case Piece::HurtFlash:
      return hurtFlash;
    case Piece::PlayerSprite:
      return player;
    case Piece::Hook:
      return line.end();
    case Piece::FadeCurtain:
      return curtain;
    default:
      // If a piece was added twice, the first entry is the one found.
      for (const auto& [k, o] : extras)
        if (k == p) return o;
      return nullptr;
  }
}

// The outline grows with the letters: a size of 80 gives a width of 6.4.
void outlineHeaderText(engine::Text& text, double size) {
  text.outline = size * kHeaderOutline;
  text.outlineShade = kHeaderOutlineShade;
}

// The range is resolved against the canvas at each draw. On a canvas 1600 high, kLanes gives 500
// to 1350, while kLanesLow starts as 1300 to 1350 and is shifted up by 50, to 1250 to 1300,
// because of its `deepest` of 1300.
int drawHeight(LevelContext& level, const HeightRange& range) {
  const IntRange r = heightsOn(range, level.maker().canvasH());
  return level.maker().random(r.lo, r.hi);
}

// The mask names only category bit 1, which no swimmer slot uses (theirs run from 2 to 128), so
// swimmers do not make contact with each other.
engine::BodyDef swimmerBody(const SwimmerSlot& slot) {
  return {.radius = slot.bodyRadius, .category = slot.category, .mask = 1, .dynamic = true};
}

// The pad is made invisible by its alpha of 0, and touchArea marks it as a place for touches all
// the same.
std::shared_ptr<engine::Rect> Assembly::pad(const char* name, double w, double h, double x,
                                            double y) {
  auto r = level_.maker().rect(name, w, h, x, y, kit::kUntinted);
  r->alpha = 0;
  r->touchArea = true;
  return r;
}

// Sky and water spirals are appended to the same stage_.spirals, each with its direction, so one
// spin can turn both groups. Names count from 1 within each group.
std::vector<ObjectPtr> Assembly::spirals(const std::vector<Spiral>& list, const char* name,
                                         Color tint) {
  std::vector<ObjectPtr> out;
  for (size_t i = 0; i < list.size(); ++i) {
    const Spiral& s = list[i];
    auto o = level_.maker().image(std::string(name) + " " + std::to_string(i + 1), s.image, s.x,
                                  s.y, tint);
    stage_.spirals.emplace_back(o, s.clockwise);
    out.push_back(o);
  }
  return out;
}

// Fills the canvas below the water picture, whose bottom edge is at 980 + 600 = 1580. On a canvas
// 1600 high the rectangle starts at 1576 and is 24 high, 4 of them under the picture. At 1580 or
// less nothing is made and deepWater stays empty, which the Water case of make() checks.
void Assembly::makeDeepWater() {
  const double W = level_.maker().canvasW(), H = level_.maker().canvasH();
  const double top = kWaterY + kWaterH / 2 - kDeepOverlap;
  if (H <= kWaterY + kWaterH / 2) return;
  auto deep = level_.maker().rect("deep water", kWaterW, H - top, W / 2, top, kit::kUntinted);
  // With the anchor at the top edge, y is where the rectangle starts and its height reaches down
  // to H.
  deep->anchorY = 0;
  stage_.deepWater = deep;
  // The water picture's tint and the NightShade over it change only by tweens of the
  // NightShade's opacity, but the colour follows both, whatever changes them.
  Stage& s = stage_;
  // Runs on every frame and holds the Stage by reference, so the Stage must outlive the callback.
  // The NightShade may not exist yet when this first runs, hence its own test. With untinted water
  // and a NightShade of tint 0.15 at alpha 0.8, each channel ends at 1 + (0.15 - 1) x 0.8 = 0.32
  // of kDeepest.
  const auto follow = [&s] {
    if (!s.deepWater || !s.water) return;
    Color c = times(kDeepest, s.water->tint);
    if (s.nightShade) c = blend(c, times(kDeepest, s.nightShade->tint), s.nightShade->alpha);
    s.deepWater->tint = c;
  };
  // Called once by hand so that the colour is right before the first frame callback.
  follow();
  level_.maker().onFrame(follow);
}

void Assembly::makePlayer() {
  auto p = level_.maker().sprite("PlayerSprite", sprites::kPellwigSheet, sprites::Pellwig_Data(),
                                 sprites::Pellwig_SheetAnimations());
  p->setSequence("Pellwig Standing");
  // Stands 130 to the right of the rod's top end. Without a rod the fallback repeats the rod's own
  // x, W / 2 + 95, so the player is at W / 2 + 225 either way; a change to the rod's place must be
  // made in both.
  p->x = (stage_.rod ? stage_.rod->x : level_.maker().canvasW() / 2.0 + 95) + 130;
  p->y = 235;
  p->xScale = p->yScale = 0.82;
  p->alpha = 0;
  p->tint = level_.table().palette.player;
  stage_.player = p;
}

// Makes the objects of one piece, records them in the Stage for the other parts to use, and
// returns them bottom first. An empty result means the piece is not made here.
std::vector<ObjectPtr> Assembly::make(Piece p) {
  const LevelSpec& table = level_.table();
  const double W = level_.maker().canvasW(), H = level_.maker().canvasH();
  const Palette& pal = table.palette;
  Stage& s = stage_;
  switch (p) {
    case Piece::Sky:
      s.sky = level_.maker().image("sky", {"pink background.png", 1100, 400}, W / 2, 200, pal.sky);
      return {s.sky};
    case Piece::Water:
      s.water = level_.maker().image("water", {"green background.png", kWaterW, kWaterH}, W / 2,
                                     kWaterY, pal.water);
      makeDeepWater();
      // The deep water comes first, so that the picture is drawn over the strip where they
      // overlap.
      if (s.deepWater) return {s.deepWater, s.water};
      return {s.water};
    case Piece::NightShade:
      s.nightShade = level_.maker().image("NightShade", {"green background.png", kWaterW, kWaterH},
                                          W / 2, kWaterY, pal.nightShade);
      // The shade deepens to 0.8 over 3 s; the deep water's colour follows it frame by frame.
      level_.maker().tween(s.nightShade, {{Prop::Alpha, 0.8}}, 3000);
      return {s.nightShade};
    case Piece::SkySpirals:
      return spirals(table.skySpirals, "sky spiral", pal.skySpirals);
    case Piece::WaterSpirals:
      return spirals(waterSpirals(), "water spiral", pal.waterSpirals);
    case Piece::Rod:
      s.rod = level_.maker().rect("Rod", 10, 200, W / 2 + 95, 60, pal.rodAndLine);
      s.rod->anchorY = 0;  // turned about its top end
      s.rod->rotation = -40;
      return {s.rod};
    case Piece::Shadows: {
      std::vector<ObjectPtr> out;
      for (size_t i = 0; i < table.shadowSlots.size(); ++i) {
        const ShadowSlot& slot = table.shadowSlots[i];
        auto o =
            level_.maker().image("ShadowSwimmer " + std::to_string(i + 1), slot.image, slot.startX,
                                 drawHeight(level_, slot.firstHeight), kit::kBlack);
        o->alpha = slot.opacity;
        // Keeps a pointer into the table's own vector, as the swimmers do, so that vector must not
        // be resized while the level lives.
        s.shadows.push_back({&slot, o});
        out.push_back(o);
      }
      return out;
    }
    case Piece::Swimmers: {
      std::vector<ObjectPtr> out;
      // Sized up front because creation follows the drawing order while entries keep the slot
      // order, which the launch tick walks. With the default order the slot of 64 is made first
      // and lies lowest, yet its entry stays at its slot's index. A slot whose category is missing
      // from the drawing order keeps an empty Swimmer, so users must test obj.
      s.swimmers.assign(table.swimmerSlots.size(), Swimmer{});
      for (unsigned category : table.swimmerDrawOrder) {
        for (size_t i = 0; i < table.swimmerSlots.size(); ++i) {
          const SwimmerSlot& slot = table.swimmerSlots[i];
          if (slot.category != category) continue;
          auto o = level_.maker().image("Swimmer " + std::to_string(slot.category), slot.swimming(),
                                        slot.madeAtX.value_or(slot.startX),
                                        drawHeight(level_, slot.firstHeight), slot.tint);
          if (slot.mirrored) o->xScale = -1;
          o->rotation = slot.rotation;
          const engine::BodyId body = level_.maker().addBody(o, swimmerBody(slot));
          s.swimmers[i] = {&slot, o, body};
          out.push_back(o);
        }
      }
      return out;
    }
    case Piece::DropPad:
      s.dropPad = pad(kit::kDropPad, W, H, W / 2, H / 2);
      return {s.dropPad};
    case Piece::LeftButton:
      s.leftButton = level_.maker().image("left button", {"left button.png", 300, 100}, W / 4,
                                          H - 90, pal.walkButtonsMade);
      return {s.leftButton};
    case Piece::RightButton:
      s.rightButton = level_.maker().image("right button", {"right button.png", 300, 100},
                                           3 * W / 4, H - 90, pal.walkButtonsMade);
      return {s.rightButton};
    case Piece::FishingLine:
      return {s.line.makeLine(W / 2 + 100)};
    case Piece::LeftWalkPad:
      // Larger than the 300 x 100 button it serves: it spans H - 155 to H + 35, so touches at the
      // very bottom edge count too.
      s.leftPad = pad(kit::kWalkPadLeft, 395, 190, W / 4, H - 60);
      return {s.leftPad};
    case Piece::RightWalkPad:
      s.rightPad = pad(kit::kWalkPadRight, 395, 190, 3 * W / 4, H - 60);
      return {s.rightPad};
    case Piece::Hearts:
      // Centres fall at x = 35, 105 and 175, which leaves gaps of 10 between hearts 60 wide.
      for (int i = 0; i < 3; ++i)
        s.hearts.push_back(level_.maker().image("HeartIcon " + std::to_string(i + 1),
                                                {"heart.png", 60, 60}, 35 + 70 * i, 35,
                                                pal.hearts));
      return s.hearts;
    case Piece::HeaderTexts:
      for (const HeaderText& h : table.headerTexts) {
        // A missing caption becomes an empty text. The score starts at "0", and a target text in a
        // level without a targetScore also shows 0.
        std::string line = h.caption ? h.caption : "";
        if (h.content == HeaderContent::Score) line = "0";
        if (h.content == HeaderContent::Target)
          line = std::to_string(table.targetScore.value_or(0));
        auto t = level_.maker().text(h.name, line, h.size, h.x, h.y, pal.texts);
        t->anchorX = h.anchorX;
        outlineHeaderText(*t, h.size);
        // Only one label is kept for the score; if a table lists several Score texts, the last one
        // made is it.
        if (h.content == HeaderContent::Score) s.scoreLabel = t;
        s.headerTexts.push_back(t);
      }
      return s.headerTexts;
    case Piece::Waves: {
      auto w1 = level_.maker().image("wave 1", {"wave.png", 990, 60.5}, W / 2, 450, pal.waves);
      w1->alpha = 0.2;
      auto w2 =
          level_.maker().image("wave 2", {"wave.png", 1250, 60.5}, W / 2 - 80, 520, pal.waves);
      w2->alpha = 0.4;
      w2->xScale = -1;
      w2->yScale = -1;
      auto w3 = level_.maker().image("wave 3", {"wave.png", 990, 60.5}, W / 2 - 80, 580, pal.waves);
      w3->alpha = 0.7;
      w3->yScale = -1;
      s.waves = {w1, w2, w3};
      return s.waves;
    }
    case Piece::PauseButton:
      // The margin of 46 is added on every side: 40 + 92 = 132 across, and from 36 - 30 - 46 = -40
      // down to 112, of which the part above 0 lies off the canvas.
      s.pauseButton =
          level_.maker().image(kit::kPauseButton, {"pause.png", 40, 60}, 250, 36, pal.pauseButton);
      // The picture is far smaller than a fingertip on a phone (18 × 27 CSS pixels at
      // 360 × 800): it takes touches over 132 × 112 units of the canvas's top, at least
      // 44 CSS pixels each way on the smallest phones, where only the DropPad lay.
      s.pauseButton->touchMargin = 46;
      return {s.pauseButton};
    case Piece::HurtFlash:
      s.hurtFlash = level_.maker().rect("HurtFlash", 2000, 3000, W / 2, H / 2, pal.hurtFlash);
      s.hurtFlash->alpha = 0;
      return {s.hurtFlash};
    case Piece::Hook:
      return {s.line.makeHook(W / 2 + 102)};
    case Piece::FadeCurtain:
      s.curtain = level_.maker().rect("FadeCurtain", 3000, 3000, W / 2, H / 2, pal.fadeCurtain);
      return {s.curtain};
    default:
      return {};  // the PlayerSprite is made when shown; the features make their own
  }
}

}  // namespace level
