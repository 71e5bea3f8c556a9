// Typed input of any content goes through the text panel's checks to a problem code or a clean
// answer: never a crash, never an answer that the checks should have refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "native/desktop/text_panel.h"
#include "runtime/string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  using native::desktop::TextPanel;
  TextPanel& panel = TextPanel::Instance();
  panel.ResetForTests();
  panel.SetWidthMeasure([](const std::u16string& t) { return static_cast<int32_t>(t.size()) * 6; });
  const int32_t maxLength = data[0] % 40;
  const bool japanese = data[1] & 1;
  const std::u16string typed(
      rt::String::FromUtf8(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2)).View());
  panel.Show(u"Name", typed, (data[1] >> 1) % 3, maxLength, japanese);
  const int32_t code = panel.Confirm(typed);
  if (code < 0 || code > 3) std::abort();
  if (code != 0) {
    if (panel.ButtonPressed() || panel.Result() || !panel.AlertUp()) std::abort();
    return 0;
  }
  const std::u16string* result = panel.Result();
  if (!result || result->empty() || result->back() != TextPanel::kEndMark) std::abort();
  for (const auto& p : TextPanel::Prohibited())
    if (result->find(p) != std::u16string::npos) std::abort();
  if (result->find(u'\n') != std::u16string::npos) std::abort();
  return 0;
}
