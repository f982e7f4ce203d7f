// SPDX-License-Identifier: Zlib
#include "overlays/panel.h"

#include <string>

namespace overlays {

// Builds the panel from its table and leaves the spoken line to a 10 ms timer. A button first
// quiets the sound and then reports, while hiding and destroying the panel both go through
// dropVoice().
void Panel::create() {
  addShade(table_.shade, table_.shadeAlpha,
           table_.shadeCloses ? std::function<void()>([this] { report(kit::Outcome::Done); })
                              : std::function<void()>());
  add(image("panel", "option background.png", table_.frameWidth, table_.frameHeight, cx(),
            cy() + table_.frameDy));
  for (const PanelButton& b : table_.buttons) {
    auto button = image(b.name, b.file, 318, 118, cx(), cy() + b.dy);
    const kit::Outcome what = b.reports;
    makeButton(button, [this, what] {
      if (table_.buttonsPauseEveryChannel) {
        rt.audio().pauseAll();
      } else {
        pauseVoice();
        state.replayBg = true;
      }
      report(what);
    });
    add(button);
  }
  for (const PanelText& t : table_.texts) {
    // A score that was never set shows as 0.
    const std::string line = t.text ? t.text : std::to_string(state.S.value_or(0));
    add(text(t.name, line, t.size, cx(), cy() + t.dy, t.fill));
  }
  if (table_.voice) {
    loadTrack(voice_, table_.voice, false);
    voiceTimer_ = after(10, [this] {
      // The timer has fired, so its id is forgotten before pauseVoice() or dropVoice() could
      // cancel it.
      voiceTimer_ = {};
      playTrack(voice_, 0);
    });
  }
}

void Panel::willHide() {
  dropVoice();
}

void Panel::destroy() {
  dropVoice();
}

void Panel::pauseVoice() {
  // The pause alone would not hold back a line still waiting for its timer, so the timer goes
  // first.
  rt.timers().cancel(voiceTimer_);
  voiceTimer_ = {};
  pauseTrack(voice_);
}

void Panel::dropVoice() {
  rt.timers().cancel(voiceTimer_);
  voiceTimer_ = {};
  dropTrack(voice_);
}

}  // namespace overlays
