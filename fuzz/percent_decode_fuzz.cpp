// Percent decoding of any text ends in a text or one of its documented failures; encoding then
// decoding gives a text of the basic plane back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/base/percent_encoding.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rt::String text = rt::String::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const char* charset : {"UTF-8", "Shift_JIS"}) {
    try {
      (void)vmf::PercentEncoding::DecodeWithCharset(text, charset);
    } catch (const rt::ArgumentException&) {
    } catch (const rt::FormatException&) {
    }
  }
  // Characters outside the basic plane are encoded one UTF-16 unit at a time, each unit becoming a
  // replacement character, so only texts without surrogates come back whole.
  for (char16_t c : text.View())
    if (c >= 0xD800 && c <= 0xDFFF) return 0;
  if (vmf::PercentEncoding::Decode(vmf::PercentEncoding::Encode(text)) != text) std::abort();
  return 0;
}
