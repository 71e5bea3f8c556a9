// Percent decoding of any text ends in a text or one of its documented failures; encoding then
// decoding gives the text back.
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
  if (vmf::PercentEncoding::Decode(vmf::PercentEncoding::Encode(text)) != text) std::abort();
  return 0;
}
