// SPDX-License-Identifier: Zlib
// The panels above a level, as tables.
#include "kit/names.h"
#include "overlays/panel.h"

namespace overlays {

namespace {

using kit::Outcome;

constexpr engine::Color kDarkShade{0.1, 0.15, 0.1};
constexpr const char* kLaugh = "HA HA HA.wav";

// "Your score:" and below it the score as the panel opened; never updated afterwards.
const PanelText kScoreCaption{"score caption", "Your score:", 120, 280};
const PanelText kScore{"score text", nullptr, 200, 420};

const PanelButton kRestart{kit::kRestartButton, "restart.png", -80, Outcome::Restart};
const PanelButton kMainMenu{"Main Menu button", "main menu button.png", 80, Outcome::MainMenu};

}  // namespace

const std::vector<PanelSpec>& panels() {
  static const std::vector<PanelSpec> list = {
      // A light veil over a level that never stops beneath it; a touch anywhere but on
      // the buttons closes it.
      {
          .sceneName = kit::kPause,
          .shade = {0.2, 0.25, 0.2},
          .shadeAlpha = 0.3,
          .shadeCloses = true,
          .buttons = {kRestart, kMainMenu},
          .buttonsPauseEveryChannel = true,
      },
      // After the fourth harmful landing, or the last hook of the hook-limited level.
      {
          .sceneName = kit::kDeath,
          .shade = kDarkShade,
          .shadeAlpha = 0.9,
          .buttons = {kRestart, kMainMenu},
          .texts = {{"title", "You're dead.", 150, -300, kit::kHeadingFill}, kScoreCaption, kScore},
          .voice = "I would rather.wav",
      },
      // Levels 1 to 4 won: Next leads to the next level's page.
      {
          .sceneName = kit::kSuccess,
          .shade = kDarkShade,
          .shadeAlpha = 0.9,
          .buttons = {{kit::kNextButton, "nextLevel.png", -80, Outcome::Next}, kMainMenu},
          .texts = {{"title", "success!", 200, -400, kit::kHeadingFill}, kScoreCaption, kScore},
          .voice = kLaugh,
      },
      // The last level won: thanks, and Continue to the epilogue.
      {
          .sceneName = kit::kSuccessFinal,
          .shade = kDarkShade,
          .shadeAlpha = 0.9,
          .frameWidth = 398,
          .frameHeight = 238.5,
          .frameDy = 30,
          .buttons = {{kit::kContinueButton, "continue.png", 30, Outcome::Next}},
          .texts = {{"title", "success!", 200, -500, kit::kHeadingFill},
                    kScoreCaption,
                    kScore,
                    {"thanks 1", "thank you", 100, -375},
                    {"thanks 2", "for", 100, -305},
                    {"thanks 3", "playing", 100, -235}},
          .voice = kLaugh,
      },
  };
  return list;
}

}  // namespace overlays
