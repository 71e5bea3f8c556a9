// The dialog and text-panel entry points over the engine's message box and the panel overlay.
#include <string>
#include <vector>

#include "engine/core/message_box.h"
#include "native/desktop/desktop_plugin.h"
#include "native/desktop/panel_overlay.h"
#include "native/desktop/text_panel.h"

namespace native::desktop {

// Labels stand in position order, and DialogButtonResult reads a position against this same order.
// An unknown type gives an empty list, which NativeDialogShow takes as nothing to show.
std::vector<std::string> DialogButtonLabels(int32_t type) {
  if (type >= 0 && type <= 2) return {"OK"};
  if (type == 3) return {"NO", "YES"};
  if (type == 4) return {"NO", "CANCEL", "YES"};
  return {};
}

// The code follows the label, not the position: OK is 1, NO 8, CANCEL 2 and YES 4. Position 1 is
// therefore 4 for type 3 but 2 for type 4, where YES moves to position 2. A position without a
// label gives -1.
int32_t DialogButtonResult(int32_t type, int32_t position) {
  if (type < 0 || type > 4 || position < 0 || position >= static_cast<int32_t>(DialogButtonLabels(type).size()))
    return -1;
  if (position == 0) return type <= 2 ? 1 : 8;
  if (position == 1) return type == 4 ? 2 : 4;
  return 4;
}

}  // namespace native::desktop

namespace {

// The dialog last shown. Headless the box is modal, so the result is there once the show returns;
// in a window it stays open until a button is chosen.
int32_t g_dialogType = 0;
// -1 means no answer yet; the button codes are all positive, so the two can't be confused.
int32_t g_dialogResult = -1;
bool g_dialogOpen = false;
// Current only while g_dialogOpen is true; after an answer it keeps the old texts.
native::desktop::OpenDialog g_dialog;

rt::String Text(const char* s) { return rt::String::FromUtf8(s ? s : ""); }
std::u16string Units(const char* s) { return std::u16string(Text(s).View()); }

}  // namespace

namespace native::desktop {

// The pointer is to static storage that the next show in a window overwrites, so its contents
// belong to one dialog only until then.
const OpenDialog* ShownDialog() { return g_dialogOpen ? &g_dialog : nullptr; }

// The first valid answer closes the dialog, so a repeated or late one changes nothing and is not
// logged again.
void AnswerDialog(int32_t position) {
  const int32_t result = DialogButtonResult(g_dialogType, position);
  if (!g_dialogOpen || result < 0) return;
  g_dialogOpen = false;
  g_dialogResult = result;
  engine::MessageBox::LogAnswer(rt::String::FromUtf8(g_dialog.title), rt::String::FromUtf8(g_dialog.message), result);
}

}  // namespace native::desktop

extern "C" {

void NativeDialogShow(int32_t type, const char* title, const char* message, bool /*primaryLanguage*/) {
  // The reset comes before the label check, so even an unknown type drops the earlier dialog and
  // its result.
  g_dialogType = type;
  g_dialogResult = -1;
  g_dialogOpen = false;
  const std::vector<std::string> labels = native::desktop::DialogButtonLabels(type);
  if (labels.empty()) return;
  if (engine::MessageBox::InWindow()) {
    g_dialog.type = type;
    g_dialog.title = title ? title : "";
    g_dialog.message = message ? message : "";
    // Gives two successive dialogs with identical texts different numbers.
    ++g_dialog.generation;
    g_dialogOpen = true;
    native::desktop::InstallPanelOverlay();
    return;
  }
  std::vector<engine::MessageBoxButton> buttons;
  for (size_t i = 0; i < labels.size(); ++i)
    buttons.push_back({rt::String::FromUtf8(labels[i]),
                       native::desktop::DialogButtonResult(g_dialogType, static_cast<int32_t>(i))});
  g_dialogResult = engine::MessageBox::Show(Text(title), Text(message), buttons);
}

int32_t NativeDialogGetResult() { return g_dialogResult; }

void NativeTextPanelShow(const char* title, const char* text, int32_t mode, int32_t maxLength, bool japanese) {
  native::desktop::InstallPanelOverlay();
  native::desktop::TextPanel::Instance().Show(Units(title), Units(text), mode, maxLength, japanese);
}

bool NativeTextPanelButtonPressed() { return native::desktop::TextPanel::Instance().ButtonPressed(); }

// Null means there is no result yet; otherwise the caller gets its own heap copy, converted from
// UTF-16 to UTF-8.
char* NativeTextPanelGetResult() {
  const std::u16string* result = native::desktop::TextPanel::Instance().Result();
  return result ? native::desktop::HeapText(rt::String(*result).ToUtf8()) : nullptr;
}

}  // extern "C"
