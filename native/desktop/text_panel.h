// The plugin's message dialog and single-line text-entry panel, as state the framework polls. In a
// window the dialog is drawn over the game frame (panel_overlay.cpp) and answers when a button is
// chosen; headless it is the engine's message box, so its result is there when the show returns.
// The panel keeps its answer rules here, apart from drawing (panel_overlay.cpp draws it over the
// game frame and hands the player's buttons to Back and Confirm). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace native::desktop {

// Message dialog: button labels left to right for a type (none outside 0..4) and the result of
// the button at a position; -1 for a position the type does not have.
std::vector<std::string> DialogButtonLabels(int32_t type);
int32_t DialogButtonResult(int32_t type, int32_t position);

// The dialog the window shows, from its show until a button is chosen.
struct OpenDialog {
  int32_t type = 0;
  std::string title, message;
  int32_t generation = 0;  // bumped at every show
};
// Null when no dialog is open.
const OpenDialog* ShownDialog();
// The button at a position (left to right) chosen: the dialog closes with that button's result.
void AnswerDialog(int32_t position);

class TextPanel {
 public:
  static constexpr char16_t kEndMark = 0x0008;
  // Problem codes of a confirmed answer.
  static constexpr int32_t kAccepted = 0, kTooLong = 1, kForbidden = 2, kEmpty = 3;

  static TextPanel& Instance();

  void Show(const std::u16string& title, const std::u16string& defaultText, int32_t mode, int32_t maxLength,
            bool japanese);
  // The back button: closed with no answer.
  void Back();
  // The OK button with the field's text; answers the problem code. A problem shows the panel again
  // with the cleaned text and puts the message alert on top.
  int32_t Confirm(const std::u16string& fieldText);
  // The message alert's only button.
  void DismissAlert() { alertUp_ = false; }

  bool ButtonPressed() const { return buttonPressed_; }
  // Null when cancelled or not answered yet.
  const std::u16string* Result() const { return hasResult_ ? &result_ : nullptr; }

  // What the overlay draws.
  bool Visible() const { return visible_; }
  bool AlertUp() const { return alertUp_; }
  bool Japanese() const { return japanese_; }
  int32_t Mode() const { return mode_; }
  int32_t MaxWidth() const { return maxWidth_; }
  const std::u16string& Title() const { return title_; }
  const std::u16string& Message() const { return message_; }
  // The text the field shows when the panel (re)opens.
  const std::u16string& FieldText() const { return fieldText_; }
  const std::u16string& DefaultText() const { return defaultText_; }
  const std::u16string& OriginalText() const { return originalText_; }
  const std::u16string& AlertTitle() const { return alertTitle_; }
  const std::u16string& AlertMessage() const { return alertMessage_; }
  std::u16string BackLabel() const;
  std::u16string OkLabel() const;
  // Bumped at every show, so the overlay knows to load the field again.
  int32_t Generation() const { return generation_; }

  // UTF-16 units from U+00C0 to U+FEFF count 2, all others 1.
  static int32_t StringLength(const std::u16string& text);
  // Drops each composed sequence whose first code point is an emoji or a pictograph.
  static std::u16string RemoveEmoji(const std::u16string& text);
  // Width in points at size 12 in the overlay's font (replaceable for tests and the fuzz target).
  int32_t StringWidth(const std::u16string& text) const;
  using WidthMeasure = std::function<int32_t(const std::u16string&)>;
  void SetWidthMeasure(WidthMeasure measure) { measure_ = std::move(measure); }

  static const std::vector<std::u16string>& Prohibited();
  void ResetForTests();

 private:
  void Open(const std::u16string& title, const std::u16string& defaultText, int32_t mode, int32_t maxLength,
            bool japanese);
  void Alert(int32_t code);

  std::u16string title_, message_, fieldText_, defaultText_, originalText_, result_;
  std::u16string alertTitle_, alertMessage_;
  int32_t mode_ = 2, maxLength_ = 0, maxWidth_ = 0, generation_ = 0;
  bool japanese_ = false, buttonPressed_ = false, hasResult_ = false, visible_ = false, alertUp_ = false;
  WidthMeasure measure_;
};

}  // namespace native::desktop
