// Shift_JIS, auto-detected and named-charset decoding of any bytes ends in a text or a failure.
#include <cstddef>
#include <cstdint>

#include "framework/base/string_factory.h"
#include "framework/base/string_util.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rt::ByteArray bytes = rt::ByteArray::FromRange(data, data + size);
  try {
    (void)vmf::StringFactory::DecodeShiftJis(bytes);
  } catch (const rt::IndexOutOfRangeException&) {
    // a lead byte without its trail byte
  }
  (void)vmf::StringUtil::DetectCharset(bytes);
  (void)vmf::StringUtil::DecodeAuto(bytes);
  for (const char* charset : {vmf::StringFactory::kShiftJisName, vmf::StringFactory::kUtf8Name,
                              vmf::StringFactory::kUtf16Name, vmf::StringFactory::kJisName}) {
    try {
      (void)vmf::StringFactory::FromBytes(bytes, charset);
      if (size > 2) (void)vmf::StringFactory::FromBytesRange(bytes, 1, static_cast<int32_t>(size) - 2, charset);
    } catch (const rt::Exception&) {
    }
  }
  return 0;
}
