// The reply parser over any bytes: the first byte picks the status-byte and multi-blob modes, the
// rest is the reply. Every input ends in blobs or a failure, in bounded time and memory, and the
// blobs never hold more bytes than the reply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/app/config.h"
#include "framework/net/http_request_pool.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vmf::Config::LogEnabled = false;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto context = rt::New<vmf::HttpRequestContext>(false);
  vmf::HttpTransfer transfer;
  transfer.context = context;
  transfer.checkOk = (data[0] & 1) != 0;
  transfer.multiBlob = (data[0] & 2) != 0;
  const auto reply = rt::ByteArray::FromVector(std::vector<uint8_t>(data + 1, data + size));
  try {
    vmf::HttpRequestPool::ParseReplyBytes(transfer, reply);
  } catch (const rt::Exception&) {
    return 0;
  }
  if (context->PendingFailure()) {
    if (!transfer.result.IsNull()) std::abort();  // a failure returns no partial result
    return 0;
  }
  if (transfer.result.IsNull()) std::abort();
  int64_t total = 0;
  for (int32_t i = 0; i < transfer.result.Length(); ++i) total += transfer.result[i].Length();
  if (total > reply.Length()) std::abort();
  return 0;
}
