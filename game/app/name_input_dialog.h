// The game's text entry for names: the platform's text-input dialog with the game's input mode
// and, unless the caller gives another, a maximum length of 14 characters.
#pragma once

#include <cstdint>

#include "framework/platform/text_input_dialog.h"

namespace game {

class NameInputDialog : public vmf::TextInputDialog {
  RT_CLASS("game.NameInputDialog")

 public:
  static constexpr int32_t kMode = 2;
  static constexpr int32_t kDefaultMaxLength = 14;

  NameInputDialog() = default;
  NameInputDialog(const rt::String& title, const rt::String& defaultText)
      : NameInputDialog(title, defaultText, kDefaultMaxLength) {}
  NameInputDialog(const rt::String& title, const rt::String& defaultText, int32_t maxLength)
      : TextInputDialog(title, defaultText, maxLength, kMode, nullptr) {}

  // Show and ShowModal are the base dialog's.
};

}  // namespace game
