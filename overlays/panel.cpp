// SPDX-License-Identifier: Zlib
#include "overlays/panel.h"

#include <string>

namespace overlays {

void Panel::create() {
  addShade(table_.shade, table_.shadeAlpha,
           table_.shadeCloses ? std::function<void()>([this] { report(kit::Outcome::Done); })
                              : std::function<void()>());
  maker.add(maker.image("panel", "option background.png", table_.frameWidth, table_.frameHeight,
                        maker.cx(), maker.cy() + table_.frameDy));
  for (const PanelButton& b : table_.buttons) {
    auto button = maker.image(b.name, b.file, 318, 118, maker.cx(), maker.cy() + b.dy);
    // The outcome is copied for the handler, which runs long after this loop's b is gone.
    const kit::Outcome what = b.reports;
    makeButton(button, [this, what] {
      // The sound is dealt with before report(), so the flow finds the channels paused, or
      // replayBg set, when it acts on the outcome.
      if (table_.buttonsPauseEveryChannel) {
        rt.audio().pauseAll();
      } else {
        pauseVoice();
        state.replayBg = true;
      }
      report(what);
    });
    maker.add(button);
  }
  for (const PanelText& t : table_.texts) {
    // An S that was never set shows as 0.
    const std::string line = t.text ? t.text : std::to_string(state.S.value_or(0));
    maker.add(maker.text(t.name, line, t.size, maker.cx(), maker.cy() + t.dy, t.fill));
  }
  if (table_.voice) {
    maker.loadTrack(voice_, table_.voice, false);
    voiceTimer_ = maker.after(10, [this] {
      // The timer has fired, so its id is forgotten and a later cancel does not name it.
      voiceTimer_ = {};
      maker.playTrack(voice_, 0);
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
  // The timer is cancelled first; otherwise it could still start the line after the pause.
  maker.cancel(voiceTimer_);
  voiceTimer_ = {};
  maker.pauseTrack(voice_);
}

void Panel::dropVoice() {
  // This can run twice, at willHide() and again at destroy(); the cleared id leaves the second run
  // no old timer to cancel.
  maker.cancel(voiceTimer_);
  voiceTimer_ = {};
  maker.dropTrack(voice_);
}

}  // namespace overlays
