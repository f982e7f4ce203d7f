// SPDX-License-Identifier: Zlib
// The heads of the game: the picture each shows when caught and what landing it brings. The
// levels swim them, and the chart and the tutorial pages show them with their points, all
// from this one catalogue.
#pragma once

#include <optional>

namespace kit {

// An image file drawn at a size in canvas units.
struct Picture {
  const char* file = nullptr;
  double width = 0, height = 0;
};

// A kind of head: the image shown on the line when it is caught, the points it brings
// (points(multiplier), none for a harmful head), whether landing it costs a heart, and
// whether its landing plays the level's bonus voice instead of a praise voice.
struct HeadKind {
  const char* name = nullptr;
  Picture caught{};
  std::optional<double> multiplier{};
  bool harmful = false;
  bool bonusVoice = false;
};

// The points a landing of a head of that multiplier brings: 50 times it, to the nearest
// whole number.
constexpr int points(double multiplier) {
  const double exact = 50 * multiplier;
  const int whole = static_cast<int>(exact);
  return exact - whole >= 0.5 ? whole + 1 : whole;
}

// A head's points written out, made at compile time so that tables can show them.
struct PointsText {
  char text[12] = {};
};
constexpr PointsText pointsText(double multiplier) {
  PointsText out;
  char reversed[12] = {};
  int n = 0;
  for (int v = points(multiplier); n == 0 || v > 0; v /= 10) reversed[n++] = '0' + v % 10;
  for (int i = 0; i < n; ++i) out.text[i] = reversed[n - 1 - i];
  return out;
}
// The points of the head `kKind` (one that brings points) as text: "55".
template <const HeadKind& kKind>
inline constexpr PointsText kPoints = pointsText(*kKind.multiplier);

// The heads of the endless level and of most story levels.
inline constexpr HeadKind kHead1{
    .name = "Head1", .caught = {"head1.png", 178, 196}, .multiplier = 1.0};
inline constexpr HeadKind kHead2{
    .name = "Head2", .caught = {"head2.png", 192.8, 226}, .multiplier = 1.1};
inline constexpr HeadKind kHead3{
    .name = "Head3", .caught = {"head3.png", 178, 240.8}, .multiplier = 1.2};
inline constexpr HeadKind kDodoHead{.name = "DodoHead",
                                    .caught = {"dodo blorf.png", 180, 224.4},
                                    .multiplier = 2.0,
                                    .bonusVoice = true};
inline constexpr HeadKind kDeadlyHead{
    .name = "DeadlyHead", .caught = {"deadly head.png", 178, 196}, .harmful = true};
// The laughing head of the rainy night, worth a dodo's points and voice.
inline constexpr HeadKind kJajaHead{.name = "JajaHead",
                                    .caught = {"jaja.png", 589.0 / 3, 643.0 / 3},
                                    .multiplier = 2.0,
                                    .bonusVoice = true};
// The giant harmful head, about five times a head's size (level/mega_head.h).
inline constexpr HeadKind kMegaHead{
    .name = "MegaHead", .caught = {"mega deadly head.png", 913.9, 993.2}, .harmful = true};

// The player's own head, and its evil likeness that costs a heart.
inline constexpr HeadKind kOwnHead{
    .name = "OwnHead", .caught = {"pel head.png", 611.0 / 3, 212}, .multiplier = 1.2};
inline constexpr HeadKind kEvilHead{
    .name = "EvilHead", .caught = {"evil pel head.png", 611.0 / 3, 212}, .harmful = true};

}  // namespace kit
