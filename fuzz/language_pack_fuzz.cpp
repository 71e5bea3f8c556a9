// A source table and a pack text (split at the first zero byte) load or fail with a runtime error;
// the pack text, read as a translation template, merges or fails the same way.
#include <cstddef>
#include <cstdint>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/resources.h"
#include "framework/base/string_factory.h"
#include "framework/text/language.h"
#include "framework/text/language_pack_format.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path folder = [] {
    auto p = std::filesystem::temp_directory_path() / ("vmf_fuzz_pack_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p / "language");
    engine::Resources::SetFolder(p.string());
    return p;
  }();
  size_t split = 0;
  while (split < size && data[split] != 0) ++split;
  {
    std::ofstream out(folder / vmf::pack_format::kSourceTable, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(split));
  }
  rt::Array<rt::Ref<vmf::PackText>> entries;
  try {
    (void)vmf::Language::ParseSourceTableBytes(rt::ByteArray::FromRange(data, data + split), entries);
  } catch (const rt::Exception&) {
  }
  const uint8_t* pack = data + (split < size ? split + 1 : size);
  try {
    vmf::Language::LoadPackText(rt::ByteArray::FromRange(pack, data + size), nullptr);
  } catch (const rt::Exception&) {
  }
  try {
    rt::String suffix, main, extra;
    vmf::Language::MergePackTemplate(vmf::StringFactory::FromUtf8(rt::ByteArray::FromRange(pack, data + size)),
                                     vmf::StringFactory::FromUtf8(rt::ByteArray::FromRange(data, data + split)), suffix,
                                     main, extra, true);
  } catch (const rt::Exception&) {
  }
  return 0;
}
