// SPDX-License-Identifier: Zlib
#include "app/controls.h"

#include <string_view>

namespace app {

namespace {

// Enter, on either key that bears it: the first button of the panel shown.
const char* const kEnterButtons[] = {"Play button", "Restart button", "Next button",
                                     "Continue button"};

// Enter and Space tap a screen that takes a tap anywhere (the intro once it may be
// skipped, the chart): its background holds the tap handler, and only while it does.
const char* const kTapAnywhere = "background";

std::vector<engine::KeyBinding> keyRows() {
  std::vector<engine::KeyBinding> rows = {
      {.key = "Space", .target = {.object = "DropPad"}},
      {.key = "Left", .target = {.object = "WalkPad left"}},
      {.key = "Right", .target = {.object = "WalkPad right"}},
      {.key = "Escape", .target = {.object = "pause button"}},
      {.key = "Escape", .target = {.object = "OverlayShade"}},
      {.key = "P", .target = {.object = "pause button"}},
      // A phone's Back button, as Escape.
      {.key = "AC Back", .target = {.object = "pause button"}},
      {.key = "AC Back", .target = {.object = "OverlayShade"}},
  };
  for (const char* key : {"Return", "Keypad Enter"})
    for (const char* button : kEnterButtons) rows.push_back({.key = key, .target = {button}});
  for (const char* key : {"Return", "Keypad Enter", "Space"})
    rows.push_back({.key = key, .target = {.object = kTapAnywhere}});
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
      .onReturn = {{.object = "pause button", .withoutOverlay = true}},
  };
  return table;
}

}  // namespace app
