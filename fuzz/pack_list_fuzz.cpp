// A language pack's list header of any bytes gives its label, code and base code; the code's
// canonical form is found or not, without a failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/app/config.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vmf::Config::LogEnabled = false;
  vmf::Language::ResetForTests();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vmf::Language::PackHeader h = vmf::Language::ParsePackList(rt::ByteArray::FromRange(data, data + size));
  if (h.Code.IsNull() || h.Label.IsNull()) std::abort();
  (void)vmf::Language::NormalizePackCode(h.Code);
  if (!h.BaseCode.IsNull()) (void)vmf::Language::NormalizePackCode(h.BaseCode);
  return 0;
}
