// The text-entry dialog of the online scenes: the platform's dialog unchanged, under the name the
// online scenes create it by.
#pragma once

#include <cstdint>

#include "framework/platform/text_input_dialog.h"

namespace game {

class OnlineTextInputDialog : public vmf::TextInputDialog {
  RT_CLASS("game.OnlineTextInputDialog")

 public:
  OnlineTextInputDialog() = default;
  // Title, default text, maximum length, input mode and the line shown under the title.
  OnlineTextInputDialog(const rt::String& title, const rt::String& defaultText, int32_t maxLength, int32_t mode,
                        const rt::String& subtitle)
      : vmf::TextInputDialog(title, defaultText, maxLength, mode, subtitle) {}

  // The dialog's extra line is its subtitle.
  void SetText(const rt::String& text) { SetSubtitle(text); }
};

}  // namespace game
