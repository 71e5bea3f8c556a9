/*
 * Runs two modal dialogs, a text entry and a row of choices, on an immediate-mode GUI. An Open
 * method stores the texts, sets the mode and resets focus and result; each DrawGuiDialog pass then
 * handles the keys, prepares the styles and draws the dialog for that mode. Keys and buttons both
 * end in CloseGuiDialog, which sets the mode back to 0 and leaves a result code to be read. Focus
 * is tracked here as a number and pushed to the GUI by control name whenever it is marked dirty.
 */
#include "framework/app/text_entry_dialog.h"

#include <algorithm>

#include "engine/gfx/gui.h"
#include "engine/gfx/gui_layout.h"
#include "framework/app/message_dialog_texts.h"
#include "framework/base/string_util.h"
#include "framework/text/language.h"
#include "runtime/number.h"

namespace vmf {

namespace {

const engine::Color kPanelColor(0.1f, 0.1f, 0.12f, 1.0f);

rt::String Tr(const char* key) { return Language::Translate(key, 1); }

// Dims the whole screen with the box style tinted half-transparent black.
void Dim(const engine::GuiStyle& box, int32_t sw, int32_t sh) {
  // The background colour is shared GUI state, so it is saved and put back; otherwise everything
  // drawn later would be tinted too.
  const engine::Color saved = engine::Gui::backgroundColor();
  engine::Gui::set_backgroundColor(engine::Color(0, 0, 0, 0.5f));
  engine::Gui::Box(engine::Rect(0, 0, static_cast<float>(sw), static_cast<float>(sh)), rt::String::Empty(), box);
  engine::Gui::set_backgroundColor(saved);
}

void PanelBox(const engine::GuiStyle& box, const engine::Rect& r) {
  const engine::Color saved = engine::Gui::backgroundColor();
  engine::Gui::set_backgroundColor(kPanelColor);
  engine::Gui::Box(r, rt::String::Empty(), box);
  engine::Gui::set_backgroundColor(saved);
}

// The panel centred on the display, with a border one unit wide in the default colour.
engine::Rect CentredPanel(const engine::GuiStyle& box, float s, float w, float h, int32_t sw, int32_t sh) {
  // On a 480 x 800 display the scale is 2, so the text entry measures 480 x 220 and starts at x =
  // 240 - 240 = 0, y = 400 - 110 = 290. The border box is drawn first, so the panel drawn over it
  // leaves only the rim visible.
  const engine::Rect panel(static_cast<float>(sw / 2) - w / 2, static_cast<float>(sh / 2) - h / 2, w, h);
  engine::Gui::Box(engine::Rect(panel.x - s, panel.y - s, w + 2 * s, h + 2 * s), rt::String::Empty(), box);
  return panel;
}

}  // namespace

GuiDialog::GuiDialog() : title_(kDefaultTitle), text_(kDefaultText), okLabel_(kOkLabel), cancelLabel_(kCancelLabel) {}

void GuiDialog::OpenTextEntry(const rt::String& title, const rt::String& text, const rt::String& /*unused*/,
                              const rt::String& okLabel, const rt::String& cancelLabel) {
  title_ = title;
  // This is also the editing buffer: the text field writes back into it on each draw, and it keeps
  // the entered text after the dialog closes.
  text_ = text;
  okLabel_ = okLabel;
  cancelLabel_ = cancelLabel;
  mode_ = 1;
  focus_ = 0;
  // A result of 0 means undecided; closing sets 1 for OK or 2 for cancel.
  result_ = 0;
  choiceLabels_ = nullptr;
  choiceValues_ = nullptr;
  // Makes the first draw move the GUI's own focus to the text field.
  focusDirty_ = true;
  stylesChanged_ = true;
  buttonFontUnits_ = 20;
  titleFontUnits_ = 20;
}

void GuiDialog::OpenChoice(int32_t type, const rt::String& title, const rt::String& message, const rt::String& items) {
  title_ = title;
  text_ = message;
  okLabel_ = kOkLabel;
  cancelLabel_ = rt::String::Empty();
  const bool haveItems = !items.IsNull();
  // Given labels replace only the captions. Types 3 and 4 keep their fixed result values, so the
  // order of the labels decides which result each one yields.
  if (haveItems) choiceLabels_ = StringUtil::Split(items, dialog_texts::kLabelSeparator);
  if (type == 3) {
    if (!haveItems) choiceLabels_ = rt::Array<rt::String>{Tr(kYesLabel), Tr(kNoLabel)};
    choiceValues_ = rt::Array<int32_t>{4, 8};
  } else if (type == 4) {
    if (!haveItems) choiceLabels_ = rt::Array<rt::String>{Tr(kYesLabel), Tr(kNoLabel), Tr(kCancelLabel)};
    choiceValues_ = rt::Array<int32_t>{kType4Values[0], kType4Values[1], kType4Values[2]};
  } else if (type > 4 && haveItems) {
    // Here the result is simply the label's position: three labels give 0, 1 and 2.
    choiceValues_ = rt::Array<int32_t>(choiceLabels_.Length());
    for (int32_t i = 0; i < choiceValues_.Length(); ++i) choiceValues_[i] = i;
  } else {
    // Covers the types below 3, and those above 4 that come without items. There is a single
    // value, so even a longer list of labels shows one button.
    if (!haveItems) choiceLabels_ = rt::Array<rt::String>{Tr(kOkLabel)};
    choiceValues_ = rt::Array<int32_t>{1};
  }
  mode_ = 2;
  focus_ = 0;
  result_ = 0;
  focusDirty_ = true;
  stylesChanged_ = true;
  buttonFontUnits_ = 20;
  titleFontUnits_ = 20;
}

// Taking the shorter length keeps both arrays in range: type 4 with two labels offers only the
// values 4 and 8.
int32_t GuiDialog::ChoiceCount() const { return std::min(choiceLabels_.Length(), choiceValues_.Length()); }

bool GuiDialog::CloseTextEntryIfOpen() {
  if (mode_ == 0) return true;
  // Applies to either kind of dialog, and a key that merely moves the focus takes effect here as
  // well.
  return HandleGuiKeys();
}

void GuiDialog::CloseGuiDialog(int32_t result) {
  mode_ = 0;
  result_ = result;
}

bool GuiDialog::HandleGuiKeys() {
  if (mode_ == 1) return HandleTextEntryKeys();
  if (mode_ == 2) return HandleChoiceKeys();
  return false;
}

// Up goes to the field and down to OK. Right leads from the field or cancel to OK, and from OK
// back to cancel; left leads from cancel to OK, and from anywhere else to cancel.
bool GuiDialog::HandleTextEntryKeys() {
  bool moved = true;
  if (Pressed(kKeyUp))
    focus_ = 0;
  else if (Pressed(kKeyDown))
    focus_ = 2;
  else if (Pressed(kKeyRight))
    focus_ = (focus_ == 0 || focus_ == 1) ? 2 : 1;
  else if (Pressed(kKeyLeft))
    focus_ = focus_ == 1 ? 2 : 1;
  else
    moved = false;
  // A move uses up this pass, so a select or back key reported along with it is not looked at.
  if (moved) {
    focusDirty_ = true;
    return false;
  }
  if (Pressed(kKeySelect)) {
    if (focus_ == 1) {
      CloseGuiDialog(2);
      return true;
    }
    if (focus_ == 2) {
      CloseGuiDialog(1);
      return true;
    }
    // Select on the field keeps the dialog open and asks for the GUI focus again.
    focusDirty_ = true;
    return false;
  }
  if (Pressed(kKeyBack)) {
    CloseGuiDialog(2);
    return true;
  }
  return false;
}

bool GuiDialog::HandleChoiceKeys() {
  const int32_t n = ChoiceCount();
  // Without choices the remainders below would divide by zero.
  if (n <= 0) return false;
  if (Pressed(kKeyRight)) {
    focus_ = (focus_ + 1) % n;
    focusDirty_ = true;
    return false;
  }
  if (Pressed(kKeyLeft)) {
    // Adding n - 1 instead of subtracting 1 keeps the operand from going negative: with three
    // choices, focus 0 becomes 2 % 3 = 2.
    focus_ = (focus_ + n - 1) % n;
    focusDirty_ = true;
    return false;
  }
  // Back acts like select here and returns the focused choice's value; there is no separate cancel
  // result.
  if (Pressed(kKeySelect) || Pressed(kKeyBack)) {
    CloseGuiDialog(choiceValues_[focus_]);
    return true;
  }
  return false;
}

float GuiDialog::GuiScale(int32_t screenWidth, int32_t screenHeight) {
  // The cast drops the fraction, so a shorter side of 700 gives 2, and anything under 240 is
  // raised to 1.
  return static_cast<float>(std::max(1, static_cast<int32_t>(std::min(screenWidth, screenHeight) / 240.0)));
}

void GuiDialog::DrawGuiDialog(int32_t screenWidth, int32_t screenHeight) {
  // Keys come first, so a dialog closed by a key is not drawn again in the same pass.
  if (mode_ == 0 || HandleGuiKeys()) return;
  const float s = GuiScale(screenWidth, screenHeight);
  // A hook has to see to it that the styles exist, for instance by calling EnsureGuiStyles,
  // because both draw methods dereference them.
  if (StyleHook)
    StyleHook(s);
  else
    EnsureGuiStyles(s);
  if (mode_ == 1)
    DrawTextEntry(s, screenWidth, screenHeight);
  else if (mode_ == 2)
    DrawChoice(s, screenWidth, screenHeight);
}

void GuiDialog::EnsureGuiStyles(float s) {
  // The box style stands for the whole set, as all five styles are created together.
  if (!boxStyle_) {
    // A single white pixel takes on exactly the background colour set before each box, so one
    // style serves for dimming, borders and panels.
    auto white = rt::New<engine::Texture2D>(1, 1);
    white->SetPixel(0, 0, engine::Color::White());
    white->Apply();
    boxBackground_.background = white;
    const rt::Ref<engine::GuiSkin> skin = engine::Gui::skin();
    // Each style is a copy of the skin's, so changing font sizes here leaves the skin itself
    // alone.
    textFieldStyle_ = rt::New<engine::GuiStyle>(*skin->textField);
    textFieldStyle_->fontSize = static_cast<int32_t>(20 * s);
    buttonStyle_ = rt::New<engine::GuiStyle>(*skin->button);
    buttonStyle_->fontSize = static_cast<int32_t>(20 * s);
    boxStyle_ = rt::New<engine::GuiStyle>(*skin->box);
    boxStyle_->normal = boxBackground_;
    titleStyle_ = rt::New<engine::GuiStyle>(*skin->label);
    titleStyle_->fontSize = static_cast<int32_t>(20 * s);
    titleStyle_->alignment = engine::TextAnchor::kMiddleCenter;
    smallLabelStyle_ = rt::New<engine::GuiStyle>(*skin->label);
    smallLabelStyle_->fontSize = static_cast<int32_t>(12 * s);
  }
  if (s != scale_) {
    scale_ = s;
    textFieldStyle_->fontSize = static_cast<int32_t>(20 * s);
    buttonStyle_->fontSize = static_cast<int32_t>(20 * s);
    titleStyle_->fontSize = static_cast<int32_t>(20 * s);
    smallLabelStyle_->fontSize = static_cast<int32_t>(12 * s);
    stylesChanged_ = true;
  }
  // Must follow the scale check, which sets the flag: the sizes requested by the Open methods then
  // replace the standard 20 units for buttons and title.
  if (stylesChanged_) {
    buttonStyle_->fontSize = static_cast<int32_t>(s * static_cast<float>(buttonFontUnits_));
    titleStyle_->fontSize = static_cast<int32_t>(s * static_cast<float>(titleFontUnits_));
    stylesChanged_ = false;
  }
}

void GuiDialog::DrawTextEntry(float s, int32_t sw, int32_t sh) {
  using engine::Gui;
  using engine::GuiLayout;
  Dim(*boxStyle_, sw, sh);
  const engine::Rect panel = CentredPanel(*boxStyle_, s, kEntryWidth * s, kEntryHeight * s, sw, sh);
  PanelBox(*boxStyle_, panel);

  GuiLayout::BeginArea(panel);
  GuiLayout::Label(title_, *titleStyle_, {GuiLayout::Height(kTitleHeight * s)});
  GuiLayout::Space(kEntryGap * s);
  // A control name applies to the next control drawn, so each call has to stay directly before its
  // control for FocusControl to find it.
  Gui::SetNextControlName(kFieldControl);
  text_ = GuiLayout::TextField(text_, *textFieldStyle_, {GuiLayout::Width(kFieldWidth * s)});
  GuiLayout::BeginHorizontal();
  Gui::SetNextControlName(kCancelControl);
  // Closing only changes the mode and result. Drawing carries on to the end, so the Begin and End
  // calls of the layout stay paired.
  if (GuiLayout::Button(cancelLabel_, *buttonStyle_)) CloseGuiDialog(2);
  Gui::SetNextControlName(kOkControl);
  if (GuiLayout::Button(okLabel_, *buttonStyle_)) CloseGuiDialog(1);
  GuiLayout::EndHorizontal();
  GuiLayout::EndArea();

  if (focusDirty_) {
    Gui::FocusControl(focus_ == 0 ? kFieldControl : focus_ == 1 ? kCancelControl : kOkControl);
    focusDirty_ = false;
  }
}

void GuiDialog::DrawChoice(float s, int32_t sw, int32_t sh) {
  using engine::Gui;
  using engine::GuiLayout;
  using engine::Rect;
  Dim(*boxStyle_, sw, sh);
  const Rect panel = CentredPanel(*boxStyle_, s, kChoiceWidth * s, kChoiceHeight * s, sw, sh);
  const float titleH = kTitleHeight * s;
  PanelBox(*boxStyle_, Rect(panel.x, panel.y, panel.width, titleH));
  // The gap of one scaled unit under the title lets the border box show through as a dividing
  // line.
  PanelBox(*boxStyle_, Rect(panel.x, panel.y + titleH + s, panel.width, panel.height - titleH - s));

  GuiLayout::BeginArea(panel);
  GuiLayout::Label(title_, *titleStyle_, {GuiLayout::Height(titleH)});
  GuiLayout::Space(s);
  // Kept at the top: the message is short enough in practice, and the keys move between buttons.
  GuiLayout::BeginScrollView(engine::Vector2(0, 0),
                             {GuiLayout::MaxWidth(kFieldWidth * s), GuiLayout::MaxHeight(kChoiceWidth * s)});
  GuiLayout::Label(text_, *smallLabelStyle_);
  GuiLayout::EndScrollView();
  GuiLayout::Space(4 * s);
  GuiLayout::BeginHorizontal();
  const int32_t n = ChoiceCount();
  for (int32_t i = 0; i < n; ++i) {
    Gui::SetNextControlName(rt::String(kChoiceControl) + rt::ToText(i));
    if (GuiLayout::Button(choiceLabels_[i], *buttonStyle_,
                          {GuiLayout::Width(kChoiceButtonWidth * s), GuiLayout::MaxWidth(kChoiceButtonMaxWidth * s)})) {
      // Keeps the focus in step with a button that was pressed directly.
      focus_ = i;
      CloseGuiDialog(choiceValues_[i]);
    }
  }
  GuiLayout::EndHorizontal();
  GuiLayout::Space(4 * s);
  GuiLayout::EndArea();
  if (focusDirty_ && n > 0) Gui::FocusControl(rt::String(kChoiceControl) + rt::ToText(focus_));
  focusDirty_ = false;
}

rt::Array<rt::String> NativeArgs::Split(const rt::String& text) {
  std::vector<rt::String> words;
  // Null text yields an empty array, not null.
  if (text.IsNull()) return rt::Array<rt::String>(0);
  auto blankOnly = [](const std::u16string& w) { return rt::String(w).Trim().IsEmpty(); };
  std::u16string word;
  bool quoted = false;
  for (char16_t c : text.View()) {
    if (quoted) {
      if (c == u'"') {
        // Added without the blank test, which is how an empty pair of quotes becomes an empty
        // word.
        words.emplace_back(word);
        word.clear();
        quoted = false;
      } else {
        word.push_back(c);
      }
    } else if (c == u' ' || c == u'\u3000') {
      if (!blankOnly(word)) words.emplace_back(word);
      word.clear();
    } else if (c == u'"') {
      // An opening quote also ends the word before it, so ab"c d" gives two words, ab and c d.
      if (!blankOnly(word)) words.emplace_back(word);
      word.clear();
      quoted = true;
    } else {
      word.push_back(c);
    }
  }
  // Takes the last word. Text after a quote that was never closed ends up here too, and is dropped
  // if it is blank.
  if (!blankOnly(word)) words.emplace_back(word);
  return rt::Array<rt::String>::FromVector(words);
}

}  // namespace vmf
