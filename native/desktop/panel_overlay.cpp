/*
 * Draws the native panels over the game frame with the engine's immediate GUI and turns clicks and
 * keys into answers. InstallPanelOverlay hands the frame driver one callback, which draws the
 * start-up logo, the language panels, the text panel and the message dialog in that order. A
 * panel's drawing takes its scale from the screen, readies the shared styles, lays out a sheet and
 * reports the answer to the code that holds the panel's state. The frame in which a panel opened
 * is shared between them, so that the key press that opened one does not also answer it.
 */
#include "native/desktop/panel_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/frame_driver.h"
#include "engine/core/key_code.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/gfx/gui.h"
#include "engine/gfx/gui_style.h"
#include "native/desktop/language_panel.h"
#include "native/desktop/splash.h"
#include "native/desktop/text_panel.h"

namespace native::desktop {

namespace {

// A light sheet like a phone's alert, over a dimmed frame.
const engine::Color kSheet(0.95f, 0.95f, 0.96f, 1.0f);
const engine::Color kDim(0, 0, 0, 0.45f);
const engine::Color kText(0.08f, 0.08f, 0.1f, 1.0f);
const engine::Color kButtonText(0.05f, 0.35f, 0.85f, 1.0f);
const engine::Color kFieldBack(1, 1, 1, 1);
const engine::Color kRule(0.75f, 0.75f, 0.78f, 1.0f);

constexpr const char* kBackControl = "NativePanelBack";
constexpr const char* kOkControl = "NativePanelOk";
constexpr const char* kAlertOkControl = "NativeAlertOk";

struct Styles {
  rt::Ref<engine::Texture2D> white;
  rt::Ref<engine::GuiStyle> sheet, title, message, field, button, row;
  float scale = 0;
};

Styles& St() {
  static Styles s;
  return s;
}

struct FieldState {
  rt::String text = rt::String::Empty();
  int32_t generation = -1;
};

FieldState& Field() {
  static FieldState f;
  return f;
}

// Has to run before anything is drawn, since the helpers use the styles without a test. The styles
// are built once; the font sizes are set again when the scale changes: scale 2 gives a 34-pixel
// title.
void EnsureStyles(float s) {
  Styles& st = St();
  if (!st.white) {
    // One white pixel serves for all the plain surfaces: the GUI's background colour tints it to
    // the colour wanted.
    st.white = rt::New<engine::Texture2D>(1, 1);
    st.white->SetPixel(0, 0, engine::Color::White());
    st.white->Apply();
    const rt::Ref<engine::GuiSkin> skin = engine::Gui::skin();
    st.sheet = rt::New<engine::GuiStyle>(*skin->box);
    st.sheet->normal.background = st.white;
    st.title = rt::New<engine::GuiStyle>(*skin->label);
    st.title->alignment = engine::TextAnchor::kMiddleCenter;
    st.title->fontStyle = engine::FontStyle::kBold;
    st.title->normal.textColor = kText;
    st.message = rt::New<engine::GuiStyle>(*skin->label);
    st.message->alignment = engine::TextAnchor::kMiddleCenter;
    st.message->wordWrap = true;
    st.message->normal.textColor = kText;
    st.field = rt::New<engine::GuiStyle>(*skin->textField);
    st.field->normal.background = st.white;
    st.field->focused.background = st.white;
    st.field->normal.textColor = kText;
    st.field->focused.textColor = kText;
    st.field->clipToRect = true;
    st.row = rt::New<engine::GuiStyle>(*skin->button);
    st.row->alignment = engine::TextAnchor::kMiddleCenter;
    for (engine::GuiStyleState* state : {&st.row->normal, &st.row->hover, &st.row->active, &st.row->focused}) {
      state->background = st.white;
      state->textColor = kText;
    }
    st.button = rt::New<engine::GuiStyle>(*skin->button);
    st.button->alignment = engine::TextAnchor::kMiddleCenter;
    for (engine::GuiStyleState* state : {&st.button->normal, &st.button->hover, &st.button->active,
                                         &st.button->focused}) {
      state->background = st.white;
      state->textColor = kButtonText;
    }
  }
  if (st.scale != s) {
    st.scale = s;
    st.title->fontSize = static_cast<int32_t>(17 * s);
    st.message->fontSize = static_cast<int32_t>(13 * s);
    st.field->fontSize = static_cast<int32_t>(14 * s);
    st.button->fontSize = static_cast<int32_t>(17 * s);
    st.row->fontSize = static_cast<int32_t>(17 * s);
  }
}

// The tint is global to the GUI, so it is put back; otherwise controls drawn later would take it
// on.
void Fill(const engine::Rect& r, const engine::Color& c) {
  const engine::Color saved = engine::Gui::backgroundColor();
  engine::Gui::set_backgroundColor(c);
  engine::Gui::Box(r, rt::String::Empty(), *St().sheet);
  engine::Gui::set_backgroundColor(saved);
}

bool SheetButton(const engine::Rect& r, const rt::String& label, const char* name) {
  const engine::Color saved = engine::Gui::backgroundColor();
  engine::Gui::set_backgroundColor(kSheet);
  engine::Gui::SetNextControlName(name);
  const bool pressed = engine::Gui::Button(r, label, *St().button);
  engine::Gui::set_backgroundColor(saved);
  return pressed;
}

rt::String Text(const std::u16string& s) { return rt::String(s); }

// The frame a panel was first drawn in: the key press that opened it (SELECT on a game's row)
// is still an event of that frame and must not answer the panel it opened.
int32_t g_openedFrame = -1;

// The key of this pass when it is a key press of one of the codes; consumed when it is.
bool KeyPressed(std::initializer_list<int32_t> codes) {
  engine::Event* e = engine::Event::Current();
  if (!e || e->type != engine::EventType::KeyDown) return false;
  if (engine::Time::FrameCount() == g_openedFrame) return false;
  if (std::find(codes.begin(), codes.end(), e->keyCode) == codes.end()) return false;
  // A used event is no longer a key press, so later tests in the same pass, here or in a panel
  // drawn afterwards, do not see it.
  e->Use();
  return true;
}

// The number pad gives digits only.
rt::String DigitsOnly(const rt::String& text) {
  // ASCII digits alone pass: "-12.5a" becomes "125", and full-width digits are dropped.
  std::u16string out;
  for (char16_t c : text.View())
    if (c >= u'0' && c <= u'9') out.push_back(c);
  return rt::String(out);
}

void DrawAlert(TextPanel& panel, float s, float sw, float sh) {
  const float w = kPanelWidth * s, lineH = 44 * s;
  // An empty message still gets 18 points. At scale 1 that makes the sheet 20 + 24 + 18 + 20 + 44
  // = 126 high.
  const float messageH = std::max(St().message->CalcHeight(Text(panel.AlertMessage()), w - 32 * s), 18 * s);
  const float h = 20 * s + 24 * s + messageH + 20 * s + lineH;
  const engine::Rect box(std::floor(sw / 2 - w / 2), std::floor(sh / 2 - h / 2), w, h);
  Fill(engine::Rect(0, 0, sw, sh), engine::Color(0, 0, 0, 0.2f));
  Fill(box, kSheet);
  engine::Gui::Label(engine::Rect(box.x, box.y + 20 * s, w, 24 * s), Text(panel.AlertTitle()), *St().title);
  engine::Gui::Label(engine::Rect(box.x + 16 * s, box.y + 44 * s, w - 32 * s, messageH), Text(panel.AlertMessage()),
                     *St().message);
  const float ruleY = box.y + h - lineH;
  Fill(engine::Rect(box.x, ruleY, w, std::max(1.0f, s / 2)), kRule);
  const bool ok = SheetButton(engine::Rect(box.x, ruleY + 1, w, lineH - 1), rt::String("OK"), kAlertOkControl);
  if (ok || KeyPressed({engine::KeyCode::Return, engine::KeyCode::KeypadEnter, engine::KeyCode::Escape})) {
    panel.DismissAlert();
    engine::Gui::FocusControl(kPanelField);
  }
}

void DrawPanel(TextPanel& panel, float s, float sw, float sh) {
  FieldState& field = Field();
  // A new generation means a new showing: its starting text is loaded once, and later passes leave
  // alone what was typed.
  const bool fresh = field.generation != panel.Generation();
  if (fresh) {
    field.generation = panel.Generation();
    field.text = Text(panel.FieldText());
    g_openedFrame = engine::Time::FrameCount();
  }
  const float w = kPanelWidth * s, pad = 16 * s, lineH = 44 * s;
  const float messageH = St().message->CalcHeight(Text(panel.Message()), w - 2 * pad);
  const float fieldH = 26 * s;
  // Adds up the same steps that y takes below, so the two must change together: 142 points plus
  // the message.
  const float h = 20 * s + 24 * s + messageH + 12 * s + fieldH + 16 * s + lineH;
  const engine::Rect box(std::floor(sw / 2 - w / 2), std::floor(sh / 2 - h / 2), w, h);
  Fill(engine::Rect(0, 0, sw, sh), kDim);
  Fill(box, kSheet);
  float y = box.y + 20 * s;
  engine::Gui::Label(engine::Rect(box.x + pad, y, w - 2 * pad, 24 * s), Text(panel.Title()), *St().title);
  y += 24 * s;
  engine::Gui::Label(engine::Rect(box.x + pad, y, w - 2 * pad, messageH), Text(panel.Message()), *St().message);
  y += messageH + 12 * s;
  const engine::Rect fieldRect(box.x + pad, y, w - 2 * pad, fieldH);
  Fill(engine::Rect(fieldRect.x - 1, fieldRect.y - 1, fieldRect.width + 2, fieldRect.height + 2), kRule);
  const engine::Color saved = engine::Gui::backgroundColor();
  engine::Gui::set_backgroundColor(kFieldBack);
  engine::Gui::SetNextControlName(kPanelField);
  rt::String typed = engine::Gui::TextField(fieldRect, field.text, *St().field);
  engine::Gui::set_backgroundColor(saved);
  // Filtered on a change only, so a starting text stays as given until it is edited. Then the
  // whole text is filtered: "1,000" with a 5 typed at its end becomes "10005".
  if (panel.Mode() == 0 && typed != field.text) typed = DigitsOnly(typed);
  field.text = typed;
  // Asked for once per showing; in every pass it would pull the focus back from the other
  // controls.
  if (fresh) engine::Gui::FocusControl(kPanelField);

  const float ruleY = box.y + h - lineH;
  Fill(engine::Rect(box.x, ruleY, w, std::max(1.0f, s / 2)), kRule);
  Fill(engine::Rect(box.x + w / 2, ruleY, std::max(1.0f, s / 2), lineH), kRule);
  const float half = w / 2;
  const bool back = SheetButton(engine::Rect(box.x, ruleY + 1, half - 1, lineH - 1), Text(panel.BackLabel()),
                                kBackControl);
  const bool ok = SheetButton(engine::Rect(box.x + half + 1, ruleY + 1, half - 1, lineH - 1), Text(panel.OkLabel()),
                              kOkControl);
  if (back || KeyPressed({engine::KeyCode::Escape})) {
    panel.Back();
  } else if (ok || KeyPressed({engine::KeyCode::Return, engine::KeyCode::KeypadEnter})) {
    const std::u16string text(field.text.View());
    panel.Confirm(text);
  }
}

// The language panels: the sheet at the panel's frame in points, its title, then the picker, the
// message, the address field or the question, and the button row along the bottom edge.
constexpr float kLanguageRowHeight = 32;
constexpr float kLanguageButtonRow = 50;
const engine::Color kRowSelected(0.80f, 0.88f, 0.98f, 1.0f);

// The view is known by its address alone. The pointer is compared but not read through, as the
// chain may have freed the view.
struct LanguageState {
  const LanguagePanelView* shown = nullptr;
  int32_t openedFrame = -1;
};

LanguageState& LanguageShown() {
  static LanguageState l;
  return l;
}

void DrawLanguagePanel(LanguagePanel& chain, LanguagePanelView& v, float s, float sw, float sh) {
  LanguageState& ls = LanguageShown();
  const bool fresh = ls.shown != &v;
  if (fresh) {
    ls.shown = &v;
    g_openedFrame = engine::Time::FrameCount();
  }
  // The frame was laid out in points, and the same scale brings it back to pixels: on 1280 by 720
  // the list's x of 161 becomes 322. Rounding down keeps the corner on a whole pixel.
  const engine::Rect box(std::floor(v.x * s), std::floor(v.y * s), v.width * s, v.height * s);
  Fill(engine::Rect(0, 0, sw, sh), kDim);
  Fill(box, kSheet);
  const float pad = 12 * s;
  engine::Gui::Label(engine::Rect(box.x + pad, box.y + 12 * s, box.width - 2 * pad, 26 * s), rt::String::FromUtf8(v.title),
                     *St().title);
  const float top = box.y + 44 * s, bottom = box.y + box.height - kLanguageButtonRow * s;
  switch (v.kind) {
    case LanguagePanelKind::kList: {
      // The picker: as many rows as its height holds, scrolled so the selected one shows.
      const int32_t count = static_cast<int32_t>(v.names.size());
      // A picker of 288 points holds 9 rows and one of 260 holds 8. At least one row is shown
      // however low the screen is.
      const int32_t visible = std::max(1, static_cast<int32_t>(v.pickerHeight / kLanguageRowHeight));
      // Puts the selected row in the middle except near the ends: with 20 names and 9 rows, row 10
      // starts the view at 6, and row 18 starts it at 11 instead of 14. With a short list the
      // inner max keeps the upper limit from falling below 0, which std::clamp does not allow.
      const int32_t first = std::clamp(v.selected - visible / 2, 0, std::max(0, count - visible));
      // A list shorter than the picker is centred: on the 388-point sheet 3 rows take 96 of 294
      // points and start 99 below the top.
      const float rowsTop = std::floor(top + (bottom - top - std::min(visible, count) * kLanguageRowHeight * s) / 2);
      for (int32_t i = first; i < std::min(count, first + visible); ++i) {
        const engine::Rect r(box.x + pad, rowsTop + (i - first) * kLanguageRowHeight * s, box.width - 2 * pad,
                             kLanguageRowHeight * s - 1);
        const engine::Color saved = engine::Gui::backgroundColor();
        engine::Gui::set_backgroundColor(i == v.selected ? kRowSelected : kSheet);
        // A click moves the selection without closing the panel; the answer comes with Close or a
        // key. The view scrolls to the new row in the next pass, as first is already fixed.
        if (engine::Gui::Button(r, rt::String::FromUtf8(v.names[static_cast<size_t>(i)]), *St().row)) v.selected = i;
        engine::Gui::set_backgroundColor(saved);
      }
      // Wraps round at both ends: with 5 names, Up from row 0 gives (0 + 5 - 1) % 5 = 4. Adding
      // the count keeps the value from going negative, and the test of the count avoids a division
      // by zero.
      if (count > 0 && KeyPressed({engine::KeyCode::UpArrow})) v.selected = (v.selected + count - 1) % count;
      if (count > 0 && KeyPressed({engine::KeyCode::DownArrow})) v.selected = (v.selected + 1) % count;
      break;
    }
    case LanguagePanelKind::kAddress: {
      engine::Gui::Label(engine::Rect(box.x + pad, top, box.width - 2 * pad, 40 * s), rt::String::FromUtf8(v.label),
                         *St().message);
      // The address is typed at its end, whatever else the frame's GUI has the focus on: typed
      // characters are added, Backspace takes the last one back.
      if (engine::Event* e = engine::Event::Current();
          e && e->type == engine::EventType::KeyDown && engine::Time::FrameCount() != g_openedFrame) {
        // Edited as UTF-16, so that Backspace does not remove a single byte from the middle of a
        // UTF-8 character.
        std::u16string text(rt::String::FromUtf8(v.address).View());
        if (e->keyCode == engine::KeyCode::Backspace) {
          if (!text.empty()) text.pop_back();
          // A character outside the basic plane is two units. The first pop took the low
          // surrogate; the high one is invalid alone, so it goes as well.
          if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
          e->Use();
        } else if (e->character >= 0x20 && e->character != 0x7F) {
          // Control characters and Delete are left out and their events stay unused, so Return and
          // Escape still reach the key tests below.
          text.push_back(e->character);
          e->Use();
        }
        v.address = rt::String(text).ToUtf8();
      }
      const engine::Rect f(box.x + pad, top + 52 * s, box.width - 2 * pad, 28 * s);
      Fill(engine::Rect(f.x - 1, f.y - 1, f.width + 2, f.height + 2), kRule);
      Fill(f, kFieldBack);
      const bool caret = (engine::Time::FrameCount() / 10) % 2 == 0;
      // A long address shows its end, where it is typed.
      std::u16string shown(rt::String::FromUtf8(v.address).View());
      const float room = f.width - 8 * s;
      // Cuts from the front until the rest fits. The caret is measured even while it is hidden, or
      // the text would shift as it blinks.
      while (shown.size() > 1 &&
             St().field->CalcSize(engine::GuiContent(rt::String(shown + u"|"))).x > room)
        shown.erase(0, 1);
      engine::Gui::Label(engine::Rect(f.x + 4 * s, f.y, room, f.height),
                         rt::String(shown + (caret ? u"|" : u"")), *St().field);
      break;
    }
    default:
      engine::Gui::Label(engine::Rect(box.x + pad, top, box.width - 2 * pad, bottom - top - 4 * s),
                         rt::String::FromUtf8(v.label), *St().message);
      break;
  }
  const float ruleY = bottom;
  Fill(engine::Rect(box.x, ruleY, box.width, std::max(1.0f, s / 2)), kRule);
  // No button has the tag 0, so it stands for no press. A press is acted on after the loop, when
  // the controls of the pass are all drawn.
  int32_t pressed = 0;
  for (const LanguagePanelButton& b : v.buttons) {
    if (b.x > 0) Fill(engine::Rect(box.x + b.x * s, ruleY, std::max(1.0f, s / 2), kLanguageButtonRow * s), kRule);
    const engine::Rect r(box.x + b.x * s + 1, ruleY + 1, b.width * s - 2, kLanguageButtonRow * s - 1);
    const std::string name = "NativeLanguage" + std::to_string(b.tag);
    if (SheetButton(r, rt::String::FromUtf8(b.title), name.c_str())) pressed = b.tag;
  }
  // Keys: Escape is the panel's way back (Cancel, or Close on the list); Return confirms the
  // list's row and the address.
  if (pressed == 0 && KeyPressed({engine::KeyCode::Escape})) {
    // Close on the list answers with the selected row, so Escape there accepts the highlighted
    // language and does not cancel.
    for (const LanguagePanelButton& b : v.buttons)
      if (b.tag == kLanguageCancelTag || (pressed == 0 && b.tag == kLanguageCloseTag)) pressed = b.tag;
  }
  // Return does nothing on the message and create panels, which are answered by a button or
  // Escape.
  if (pressed == 0 && (v.kind == LanguagePanelKind::kList || v.kind == LanguagePanelKind::kAddress) &&
      KeyPressed({engine::KeyCode::Return, engine::KeyCode::KeypadEnter}))
    pressed = v.kind == LanguagePanelKind::kList ? kLanguageCloseTag : kLanguageDownloadTag;
  if (pressed != 0) chain.Press(pressed);
}

void DrawLanguageOverlay() {
  LanguagePanel& chain = LanguagePanel::Instance();
  LanguagePanelView* v = chain.Open();
  if (!v) {
    // Without this a later panel that happens to get the same address would not count as new, and
    // the key that opened it could answer it.
    LanguageShown().shown = nullptr;
    return;
  }
  const int32_t sw = engine::Screen::Width(), sh = engine::Screen::Height();
  const float s = OverlayScale(sw, sh);
  EnsureStyles(s);
  DrawLanguagePanel(chain, *v, s, static_cast<float>(sw), static_cast<float>(sh));
}

// The message dialog: the alert's sheet with a button per label along the bottom. Enter chooses
// the rightmost button (YES, or OK), Escape the leftmost (NO, or OK) or CANCEL where there is one.
struct DialogShown {
  int32_t generation = -1;
};

void DrawDialogOverlay() {
  const OpenDialog* d = ShownDialog();
  if (!d) return;
  static DialogShown shown;
  if (shown.generation != d->generation) {
    shown.generation = d->generation;
    g_openedFrame = engine::Time::FrameCount();
  }
  const int32_t sw = engine::Screen::Width(), sh = engine::Screen::Height();
  const float s = OverlayScale(sw, sh);
  EnsureStyles(s);
  const std::vector<std::string> labels = DialogButtonLabels(d->type);
  const int32_t count = static_cast<int32_t>(labels.size());
  const rt::String title = rt::String::FromUtf8(d->title), message = rt::String::FromUtf8(d->message);
  const float w = kPanelWidth * s, lineH = 44 * s, pad = 16 * s;
  const float messageH = std::max(St().message->CalcHeight(message, w - 2 * pad), 18 * s);
  const float h = 20 * s + 24 * s + messageH + 20 * s + lineH;
  const engine::Rect box(std::floor(static_cast<float>(sw) / 2 - w / 2), std::floor(static_cast<float>(sh) / 2 - h / 2),
                         w, h);
  Fill(engine::Rect(0, 0, static_cast<float>(sw), static_cast<float>(sh)), kDim);
  Fill(box, kSheet);
  engine::Gui::Label(engine::Rect(box.x + pad, box.y + 20 * s, w - 2 * pad, 24 * s), title, *St().title);
  engine::Gui::Label(engine::Rect(box.x + pad, box.y + 44 * s, w - 2 * pad, messageH), message, *St().message);
  const float ruleY = box.y + h - lineH, rule = std::max(1.0f, s / 2), each = w / static_cast<float>(count);
  Fill(engine::Rect(box.x, ruleY, w, rule), kRule);
  int32_t chosen = -1;
  for (int32_t i = 0; i < count; ++i) {
    const float x = box.x + each * static_cast<float>(i);
    if (i > 0) Fill(engine::Rect(x, ruleY, rule, lineH), kRule);
    const std::string name = "NativeDialog" + std::to_string(i);
    if (SheetButton(engine::Rect(x + 1, ruleY + 1, each - 2, lineH - 1), rt::String::FromUtf8(labels[static_cast<size_t>(i)]),
                    name.c_str()))
      chosen = i;
  }
  if (chosen < 0 && KeyPressed({engine::KeyCode::Return, engine::KeyCode::KeypadEnter})) chosen = count - 1;
  // In a row of three the middle button, index 1, is CANCEL. With a single button both keys give
  // index 0.
  if (chosen < 0 && KeyPressed({engine::KeyCode::Escape})) chosen = count == 3 ? 1 : 0;
  if (chosen >= 0) AnswerDialog(chosen);
}

}  // namespace

// Goes by the shorter side, in whole steps: 1280 by 720 gives 2 (720 / 320 = 2.25), and 240 by 320
// still gives 1. LanguagePanel::Show divides by the same value to get its points, so a change here
// moves the language panels' layout too.
float OverlayScale(int32_t screenWidth, int32_t screenHeight) {
  return std::max(1.0f, std::floor(static_cast<float>(std::min(screenWidth, screenHeight)) / 320.0f));
}

// The text as last typed, confirmed or not. It outlives the panel until the next showing replaces
// it.
rt::String PanelFieldText() { return Field().text; }

void DrawPanelOverlay() {
  TextPanel& panel = TextPanel::Instance();
  if (!panel.Visible()) return;
  const int32_t sw = engine::Screen::Width(), sh = engine::Screen::Height();
  const float s = OverlayScale(sw, sh);
  EnsureStyles(s);
  if (panel.AlertUp()) {
    // The panel stays under the alert and sees no input; drawn in every pass all the same, so its
    // controls keep their places among the alert's.
    engine::Event* e = engine::Event::Current();
    const engine::EventType type = e ? e->type : engine::EventType::Repaint;
    // Hides the event from the panel under the alert. Repaint is let through, as without it the
    // panel would not be drawn.
    if (e && type != engine::EventType::Repaint) e->type = engine::EventType::Used;
    DrawPanel(panel, s, static_cast<float>(sw), static_cast<float>(sh));
    // Has to come before the alert is drawn, or its button and keys would see a used event.
    if (e && type != engine::EventType::Repaint) e->type = type;
    DrawAlert(panel, s, static_cast<float>(sw), static_cast<float>(sh));
    return;
  }
  DrawPanel(panel, s, static_cast<float>(sw), static_cast<float>(sh));
}

void InstallPanelOverlay() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // The start-up logo lies over the game, the panels over both.
  engine::FrameDriver::SetOverlay([] {
    // The order also decides which panel is offered a key first: KeyPressed uses up the event, so
    // a panel drawn earlier takes it before those drawn over it.
    DrawSplashOverlay();
    DrawLanguageOverlay();
    DrawPanelOverlay();
    DrawDialogOverlay();
  });
}

}  // namespace native::desktop
