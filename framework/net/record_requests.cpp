// Record requests: RequestParams records sent to the record endpoint, copies of them filled from
// the reply.
#include "framework/net/record_requests.h"

#include <algorithm>

#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/net/net_protocol.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/serializer.h"

namespace vmf {

namespace np = net_protocol;

std::vector<int32_t> RecordRequests::SortedOrder(const Records& records) {
  std::vector<int32_t> order(static_cast<size_t>(records.Length()));
  for (int32_t i = 0; i < records.Length(); ++i) order[static_cast<size_t>(i)] = i;
  auto key = [&](int32_t i) {
    return static_cast<int64_t>(records[i]->userNumber) * 1000 + static_cast<int64_t>(records[i]->recordNo);
  };
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return key(a) < key(b); });
  return order;
}

RecordRequests::Body RecordRequests::BuildBody(const Records& records) {
  const std::vector<int32_t> order = SortedOrder(records);
  std::vector<rt::Ref<RequestParams>> sections[3];
  for (int k = 0; k < 3; ++k)
    for (int32_t i : order) {
      const rt::Ref<RequestParams>& r = records[i];
      if ((k == 0 && !r->flag) || (k == 1 && r->flag)) continue;
      rt::Ref<RequestParams> copy = r->CopyFiltered(k < 2);
      if (!copy->entries.empty()) sections[k].push_back(copy);
    }
  auto out = rt::New<ByteArrayOutput>();
  rt::String names(u"");
  for (int k = 0; k < 3; ++k) {
    if (sections[k].empty()) continue;
    Serializer::WriteInt32(out, static_cast<int32_t>(sections[k].size()));
    for (const auto& copy : sections[k]) copy->WriteRequest(out);
    if (names.Length() > 0) names = names + np::kSectionSeparator;
    names = names + np::kSectionNames[k];
  }
  return {out->ToArray(), names};
}

void RecordRequests::ApplyReply(const rt::Array<rt::ByteArray>& blocks, const Records& copies) {
  for (int32_t b = 0; b < blocks.Length(); ++b) {
    const rt::ByteArray& block = blocks[b];
    if (block.IsNull() || block.Length() == 0) continue;
    auto in = rt::New<ByteArrayInput>(block);
    const int32_t id = Serializer::ReadInt32(in);
    const int32_t user = Serializer::ReadInt32(in);
    const int32_t no = Serializer::ReadInt32(in);
    rt::Ref<RequestParams> target;
    for (int32_t i = 0; i < copies.Length() && !target; ++i)
      if ((copies[i]->recordId == id || copies[i]->userNumber == user) && copies[i]->recordNo == no) target = copies[i];
    if (!target) continue;
    target->complete = true;
    const int32_t n = Serializer::ReadInt32(in);
    for (int32_t v = 0; v < n; ++v) {
      const rt::String name = Serializer::ReadString(in);
      const rt::ByteArray value = Serializer::ReadBytes(in, true);
      target->SetAnswer(name, OnlineServiceBase::DecodeBody(np::kRecordPath, name, value));
    }
  }
}

OnlineServiceBase::RecordArray OnlineServiceBase::SendTableRecords(const rt::String& tableName,
                                                                   const RecordArray& records) {
  if (records.IsNull() || records.Length() == 0 || IsOffline()) return records;
  const RecordRequests::Body body = RecordRequests::BuildBody(records);
  if (body.sections.Length() == 0) return records;
  const rt::String address = rt::String(np::kRecordPath) + BuildUrl(np::kSectionKey, body.sections) +
                             BuildUrl(np::kTableKey, tableName);
  const rt::Array<rt::ByteArray> blocks = RequestCore(address, body.bytes, true, true);
  if (blocks.IsNull()) return records;
  RecordArray result(records.Length());
  for (int32_t i = 0; i < records.Length(); ++i) result[i] = records[i]->CloneForReply();
  RecordRequests::ApplyReply(blocks, result);
  return result;
}

OnlineServiceBase::RecordArray OnlineServiceBase::SendRecords(const RecordArray& records) {
  return SendTableRecords(rt::String(), records);
}

rt::Ref<RequestParams> OnlineServiceBase::SendRecord(const rt::String& tableName,
                                                     const rt::Ref<RequestParams>& record) {
  RecordArray one(1);
  one[0] = record;
  return SendTableRecords(tableName, one)[0];
}

rt::Ref<RequestParams> OnlineServiceBase::SendRecord(const rt::Ref<RequestParams>& record) {
  return SendRecord(rt::String(), record);
}

}  // namespace vmf
