// SPDX-License-Identifier: Zlib
// The panels shown above a level ("pause", "death scene", "success", "successFinal"): one
// Panel scene built from a table of what each shows and which outcome each button reports.
#pragma once

#include <memory>
#include <vector>

#include "engine/runtime.h"
#include "kit/game_scene.h"

namespace overlays {

// One of a panel's buttons: its picture, centred dy below the canvas centre, and what it
// reports when it is released.
struct PanelButton {
  const char* name;
  const char* file;
  double dy;
  kit::Outcome reports;
};

// One of a panel's texts; a null `text` shows the score S held when the panel was made.
struct PanelText {
  const char* name;
  const char* text;
  double size;
  double dy;
  engine::Color fill = kit::kTextFill;
};

// Everything one panel shows and does.
struct PanelSpec {
  const char* sceneName;
  // The OverlayShade's fill and alpha; whether a touch that ends on it closes the panel.
  engine::Color shade;
  double shadeAlpha;
  bool shadeCloses = false;
  // The "option background.png" frame behind the buttons, centred dy below the centre.
  double frameWidth = 428, frameHeight = 377, frameDy = 0;
  std::vector<PanelButton> buttons = {};
  std::vector<PanelText> texts = {};
  // Spoken once, 10 ms after the panel is made; null: the panel is silent.
  const char* voice = nullptr;
  // What a button does before it reports: the pause panel pauses every channel that plays
  // at that moment (the level's music and sounds); the others pause their own line and set
  // replayBg, so that the level's music starts again wherever the player goes next.
  bool buttonsPauseEveryChannel = false;
};

// The four panels' tables.
const std::vector<PanelSpec>& panels();

// A panel from its table. Built afresh at every showing; it reads the shared state only
// when it is made (S) and the flow reads `level` when a button reports.
class Panel : public kit::GameScene {
 public:
  Panel(engine::Runtime& runtime, kit::Context context, const PanelSpec& table)
      : GameScene(runtime, context), table_(table) {}

  // The shade, the frame, the buttons and the texts, in that order; the line is loaded.
  void create() override;
  // Stops the spoken line and releases it.
  void willHide() override;
  // Cancels a line still due, stops and releases it (if still held).
  void destroy() override;

 private:
  // Keeps a line not yet started from starting and pauses one that plays, so that a panel
  // left within its first 10 ms stays silent while it fades out.
  void pauseVoice();
  void dropVoice();

  const PanelSpec& table_;
  Track voice_;
  engine::TimerId voiceTimer_;
};

}  // namespace overlays
