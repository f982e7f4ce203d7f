// SPDX-License-Identifier: Zlib
// The story: one row per level, in the order they are played after the endless level. The
// scene names, the flow's level roads, the tutorial pages' registry and the tables' check
// all read it, so that a new level is a row here, its level table and its page table.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace kit {

// Where a level's win leads.
enum class AfterWin {
  // Nowhere: the endless level has no target.
  Nothing,
  // The success panel, whose Next leads to the next row's page.
  NextPage,
  // The final success panel, whose Continue leads to the epilogue.
  Epilogue,
};

// One level of the story. Its level table is the one of the same number (level/levels.h),
// its page table the page of the same number (screens/tutorial.cpp).
struct StoryLevel {
  // The level's number, which is its row's index.
  int number = 0;
  // The level scene.
  const char* scene = nullptr;
  // The tutorial page that opens the level.
  const char* page = nullptr;
  // The clip the page plays.
  const char* clip = nullptr;
  AfterWin win = AfterWin::Nothing;
};

// A story table: rows numbered 0 up, each a level.
using Story = std::span<const StoryLevel>;

// The game's story: the endless level 0, then levels 1 to 5.
inline constexpr std::array<StoryLevel, 6> kStory{{
    {.number = 0, .scene = "game scene", .page = "how", .clip = "Ambition.mp3"},
    {.number = 1,
     .scene = "game scene1",
     .page = "how1",
     .clip = "Martini.wav",
     .win = AfterWin::NextPage},
    {.number = 2,
     .scene = "game scene2",
     .page = "how2",
     .clip = "monster.mp3",
     .win = AfterWin::NextPage},
    {.number = 3,
     .scene = "game scene3",
     .page = "how3",
     .clip = "part.mp3",
     .win = AfterWin::NextPage},
    {.number = 4,
     .scene = "game scene4",
     .page = "how4",
     .clip = "75.mp3",
     .win = AfterWin::NextPage},
    {.number = 5,
     .scene = "game scene5",
     .page = "how5",
     .clip = "physical.mp3",
     .win = AfterWin::Epilogue},
}};

// The row of level `n` in `story`, or null for a number outside it.
constexpr const StoryLevel* storyLevel(Story story, int n) {
  if (n < 0 || static_cast<std::size_t>(n) >= story.size()) return nullptr;
  return &story[static_cast<std::size_t>(n)];
}

// The row whose level scene is `scene`, or null.
const StoryLevel* storyLevelOf(Story story, std::string_view scene);

// The page that the story opens with after the intro and the chart: that of the first
// level with a target.
const char* firstStoryPage(Story story);

}  // namespace kit
