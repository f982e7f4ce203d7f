// The heads that swim in the levels, and each level's table.
#pragma once

#include "level/level_table.h"

namespace level {

// The heads of the endless level and of most story levels.
inline constexpr SwimmerKind kHead1{"Head1", {"head1.png", 178, 196}, 1.0, false, false};
inline constexpr SwimmerKind kHead2{"Head2", {"head2.png", 192.8, 226}, 1.1, false, false};
inline constexpr SwimmerKind kHead3{"Head3", {"head3.png", 178, 240.8}, 1.2, false, false};
inline constexpr SwimmerKind kDodoHead{
    "DodoHead", {"dodo blorf.png", 180, 224.4}, 2.0, false, true};
inline constexpr SwimmerKind kDeadlyHead{
    "DeadlyHead", {"deadly head.png", 178, 196}, std::nullopt, true, false};

// Level 0, "game scene": endless, faster past a score of 5000.
const LevelSpec& level0();

}  // namespace level
