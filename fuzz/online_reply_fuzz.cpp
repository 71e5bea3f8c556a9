// Replies the online client reads, of any bytes: the first byte picks the reader (the data table,
// a record request's reply form, a packed reply), the rest is the reply. Each reader answers or
// raises the runtime's failure; a record read whole writes back and reads again the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/net/data_table.h"
#include "framework/net/online_service_base.h"
#include "framework/net/request_params.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const rt::ByteArray reply = rt::ByteArray::FromRange(data + 1, data + size);
  try {
    switch (data[0] % 3) {
      case 0: {
        int32_t version = 0;
        const auto rows = vmf::DataTable::ParseDataTable(reply, version);
        if (reply.Length() == 0 && version != -1) std::abort();
        break;
      }
      case 1: {
        auto record = rt::New<vmf::RequestParams>();
        record->Read(rt::New<vmf::ByteArrayInput>(reply));
        const auto out = rt::New<vmf::ByteArrayOutput>();
        record->Write(out);
        auto again = rt::New<vmf::RequestParams>();
        again->Read(rt::New<vmf::ByteArrayInput>(out->ToArray()));
        if (again->Entries().size() != record->Entries().size()) std::abort();
        break;
      }
      default: {
        const rt::ByteArray unpacked = vmf::OnlineServiceBase::UnpackZipReply(reply);
        if (unpacked.IsNull()) std::abort();
        break;
      }
    }
  } catch (const rt::Exception&) {
  }
  return 0;
}
