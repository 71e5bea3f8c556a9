// The announcement feed's table of any text (packed as the service and the archive ship it), and
// the packed bytes themselves, load their items or fail keeping the items before; the shown
// counts record of any bytes loads or fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/app/config.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/huffman_codec.h"
#include "framework/text/content_manifest.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"

namespace {

// Every small identifier is in the service's data table, so weights decide what is offered.
class ListedService : public vmf::OnlineServiceBase {
 public:
  rt::Array<vmf::DataTableRow> GetTableRows(int32_t, int32_t) override {
    rt::Array<vmf::DataTableRow> rows(8);
    for (int32_t i = 0; i < rows.Length(); ++i) rows[i].id = i;
    return rows;
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vmf::Config::LogEnabled = false;
  vmf::Config::VersionCode = 5;
  vmf::Language::ForcedIndex = 1;
  vmf::OnlineServiceBase::Register(rt::New<ListedService>());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rt::ByteArray raw = rt::ByteArray::FromRange(data, data + size);
  auto manifest = rt::New<vmf::ContentManifest>();
  for (const rt::ByteArray& bytes : {vmf::HuffmanCodec::Compress(raw), raw}) {
    const auto before = manifest->Entries;
    try {
      manifest->LoadEntries(bytes);
    } catch (const rt::Exception&) {
      if (manifest->Entries != before) std::abort();  // a failed load keeps the items it had
    }
    for (const auto& e : manifest->Entries) {
      if (!e || e->GetWeight() <= 0) std::abort();
      (void)e->GetImageFileName();
    }
  }
  try {
    manifest->LoadShownCounts(raw);
  } catch (const rt::Exception&) {
  }
  return 0;
}
