// The language list of any bytes loads its records or fails with a format failure naming the
// line; every loaded record, and any code, is found completed from the defaults.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/app/config.h"
#include "framework/text/language.h"
#include "framework/text/language_list.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vmf::Config::LogEnabled = false;
  vmf::Language::ResetForTests();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The target section follows the configured language: each of the three kinds in turn.
  for (int32_t language : {0, 1, 2}) {
    vmf::Config::DefaultLanguage = language;
    auto list = rt::New<vmf::LanguageList>();
    try {
      list->Load(rt::ByteArray::FromRange(data, data + size));
    } catch (const rt::FormatException&) {
    }
    for (const auto& r : list->Records) {
      if (!r || r->Name.IsNull()) std::abort();
      if (!list->Find(r->Name)) std::abort();
    }
    for (const char* code : {"de", "ja", "pt-BR", ""})
      if (!list->Find(code)) std::abort();
  }
  return 0;
}
