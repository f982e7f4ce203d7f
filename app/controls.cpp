// SPDX-License-Identifier: Zlib
#include "app/controls.h"

#include <string_view>

#include "kit/names.h"

namespace app {

namespace {

// Enter, on either key that bears it: the first button of the panel shown.
const char* const kEnterButtons[] = {kit::kPlayButton, kit::kRestartButton, kit::kNextButton,
                                     kit::kContinueButton};

std::vector<engine::KeyBinding> keyRows() {
  std::vector<engine::KeyBinding> rows = {
      {.key = "Space", .target = {.object = kit::kDropPad}},
      {.key = "Left", .target = {.object = kit::kWalkPadLeft}},
      {.key = "Right", .target = {.object = kit::kWalkPadRight}},
      {.key = "Escape", .target = {.object = kit::kPauseButton}},
      {.key = "Escape", .target = {.object = kit::kOverlayShade}},
      {.key = "P", .target = {.object = kit::kPauseButton}},
      // A phone's Back button, as Escape.
      {.key = "AC Back", .target = {.object = kit::kPauseButton}},
      {.key = "AC Back", .target = {.object = kit::kOverlayShade}},
  };
  for (const char* key : {"Return", "Keypad Enter"})
    for (const char* button : kEnterButtons) rows.push_back({.key = key, .target = {button}});
  // Enter and Space tap a screen that takes a tap anywhere (the intro once it may be
  // skipped, the chart): its background holds the tap handler, and only while it does.
  for (const char* key : {"Return", "Keypad Enter", "Space"})
    rows.push_back({.key = key, .target = {.object = kit::kTapAnywhere}});
  return rows;
}

// Each of the pad's buttons does what these keys do, the first key's rows tried first.
struct PadKeys {
  const char* button;
  const char* keys[2];
};
const PadKeys kPadKeys[] = {
    // Holds the hook down; where there is none, taps as Space or Enter would.
    {.button = "a", .keys = {"Space", "Return"}},
    {.button = "b", .keys = {"Escape"}},  // pauses, closes a panel
    {.button = "start", .keys = {"P"}},   // pauses
    {.button = "dpleft", .keys = {"Left"}},
    {.button = "dpright", .keys = {"Right"}},
};

std::vector<engine::PadBinding> padRows(const std::vector<engine::KeyBinding>& keys) {
  std::vector<engine::PadBinding> rows;
  for (const PadKeys& p : kPadKeys)
    for (const char* key : p.keys)
      for (const engine::KeyBinding& k : keys)
        if (key && std::string_view(k.key) == key)
          rows.push_back({.button = p.button, .target = k.target});
  return rows;
}

}  // namespace

const engine::InputTable& inputTable() {
  static const engine::InputTable table = {
      .keys = keyRows(),
      .pad = padRows(keyRows()),
      .onReturn = {{.object = kit::kPauseButton, .withoutOverlay = true}},
  };
  return table;
}

}  // namespace app
