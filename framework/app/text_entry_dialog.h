// The application core's GUI dialogs, drawn with the engine's immediate GUI when the platform's
// own panels are not used: a modal text entry (text field, cancel and OK) and a choice dialog (a
// message and one button per choice). Both are driven by touch and by the device screen's keys.
// The core holds one, hands it the key query and the display size, and draws it at the end of its
// GUI pass. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/gfx/gui_style.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class GuiDialog {
 public:
  // Key bits of the device screen.
  static constexpr int32_t kKeyLeft = 1 << 16;
  static constexpr int32_t kKeyUp = 1 << 17;
  static constexpr int32_t kKeyRight = 1 << 18;
  static constexpr int32_t kKeyDown = 1 << 19;
  static constexpr int32_t kKeySelect = 1 << 20;
  static constexpr int32_t kKeyBack = static_cast<int32_t>(1u << 31);

  // Layout units, multiplied by the GUI scale.
  static constexpr int32_t kTitleHeight = 28;
  static constexpr int32_t kChoiceButtonWidth = 80;
  static constexpr int32_t kChoiceButtonMaxWidth = 120;
  static constexpr int32_t kFieldWidth = 200;  // also the widest choice message
  static constexpr int32_t kEntryGap = 12;
  static constexpr int32_t kEntryHeight = 110;
  static constexpr int32_t kChoiceHeight = 160;
  static constexpr int32_t kEntryWidth = 240;
  static constexpr int32_t kChoiceWidth = 244;

  // Fixed texts. The title and labels are keys of the built-in translation pairs, so they are
  // written in the primary language and translated where they are shown.
  static constexpr const char* kDefaultTitle = "入力";
  static constexpr const char* kDefaultText = "";
  static constexpr const char* kOkLabel = "OK";
  static constexpr const char* kCancelLabel = "キャンセル";
  static constexpr const char* kYesLabel = "はい";
  static constexpr const char* kNoLabel = "いいえ";
  static constexpr const char* kFieldControl = "GuiDialogField";
  static constexpr const char* kCancelControl = "GuiDialogCancel";
  static constexpr const char* kOkControl = "GuiDialogOk";
  static constexpr const char* kChoiceControl = "GuiDialogChoice";
  // Type 4's choices: yes, no, cancel (message dialog result codes).
  static constexpr int32_t kType4Values[3] = {4, 8, 2};

  GuiDialog();

  void OpenTextEntry(const rt::String& title, const rt::String& text, const rt::String& unused,
                     const rt::String& okLabel, const rt::String& cancelLabel);
  // items: labels joined with the separator, or null for the type's own labels.
  void OpenChoice(int32_t type, const rt::String& title, const rt::String& message, const rt::String& items);
  // True when no dialog is open; otherwise whether the keys of this frame closed it.
  bool CloseTextEntryIfOpen();
  const rt::String& get_TextEntryTarget() const { return text_; }
  int32_t get_TextEntryState() const { return result_; }
  void CloseGuiDialog(int32_t result);
  void CloseGuiDialogOk() { CloseGuiDialog(1); }
  void CloseGuiDialogCancel() { CloseGuiDialog(2); }
  bool HandleGuiKeys();
  bool HandleTextEntryKeys();
  bool HandleChoiceKeys();

  // Draws the open dialog (after its keys had their say) for a display of that size.
  void DrawGuiDialog(int32_t screenWidth, int32_t screenHeight);
  // max(1, min side / 240), whole numbers only.
  static float GuiScale(int32_t screenWidth, int32_t screenHeight);
  // Creates the styles once and sizes their fonts for the scale.
  void EnsureGuiStyles(float scale);

  // The key query of the frame (device screen: newly pressed); none answers false.
  std::function<bool(int32_t)> KeyPressed;
  // Runs in place of EnsureGuiStyles when set, so the core's override takes part.
  std::function<void(float)> StyleHook;

  // State, for the core and tests.
  int32_t get_Mode() const { return mode_; }
  int32_t get_Focus() const { return focus_; }
  float get_Scale() const { return scale_; }
  const rt::Array<rt::String>& get_ChoiceLabels() const { return choiceLabels_; }
  const rt::Array<int32_t>& get_ChoiceValues() const { return choiceValues_; }
  const rt::Ref<engine::GuiStyle>& get_ButtonStyle() const { return buttonStyle_; }
  const rt::Ref<engine::GuiStyle>& get_TitleStyle() const { return titleStyle_; }
  const rt::Ref<engine::GuiStyle>& get_SmallLabelStyle() const { return smallLabelStyle_; }

 private:
  bool Pressed(int32_t mask) const { return KeyPressed && KeyPressed(mask); }
  // Choices offered: one per value that has a label.
  int32_t ChoiceCount() const;
  void DrawTextEntry(float s, int32_t screenWidth, int32_t screenHeight);
  void DrawChoice(float s, int32_t screenWidth, int32_t screenHeight);

  rt::Ref<engine::GuiStyle> textFieldStyle_, buttonStyle_, boxStyle_, titleStyle_, smallLabelStyle_;
  engine::GuiStyleState boxBackground_;
  int32_t mode_ = 0;   // 0 none, 1 text entry, 2 choice
  int32_t focus_ = 0;  // text entry: 0 field, 1 cancel, 2 OK; choice: the focused choice
  float scale_ = 1;
  int32_t result_ = 0;
  rt::String title_;
  rt::String text_;
  rt::String okLabel_;
  rt::String cancelLabel_;
  rt::Array<rt::String> choiceLabels_;
  rt::Array<int32_t> choiceValues_;
  bool focusDirty_ = false;
  bool stylesChanged_ = false;
  int32_t buttonFontUnits_ = 20;
  int32_t titleFontUnits_ = 20;
};

// The platform's argument text split into words: blanks (U+0020, U+3000) separate words outside
// double quotes; a quoted word keeps its blanks and may be empty; blank-only words are dropped.
class NativeArgs {
 public:
  static rt::Array<rt::String> Split(const rt::String& text);
};

}  // namespace vmf
