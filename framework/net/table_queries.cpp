// Table queries (rows of a server table chosen by conditions, with the asked columns), the item
// lines sent to the item path, directly with retries or through the pending queue, and the
// kind-5 record line.
#include <climits>
#include <vector>

#include "engine/core/application.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/server_clock.h"
#include "framework/base/string_factory.h"
#include "framework/base/string_ops.h"
#include "framework/base/string_util.h"
#include "framework/base/worker_thread.h"
#include "framework/net/net_protocol.h"
#include "framework/net/online_service_base.h"
#include "framework/net/request_params.h"
#include "framework/storage/account_record.h"
#include "framework/storage/service_exception.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace np = net_protocol;

namespace {

rt::String U(const char* s) { return rt::String::FromUtf8(s); }
rt::String Decimal(int64_t v) { return rt::String::FromUtf8(std::to_string(v)); }
rt::String Param(const char* name, const rt::String& value) { return OnlineServiceBase::BuildUrl(U(name), value); }

rt::String BundleId() {
  auto core = AppCore::get_Instance();
  return core ? core->GetBundleId() : rt::String(u"");
}

// Reads a reply blob's big-endian items; every length is checked against what is left.
class BlobReader {
 public:
  explicit BlobReader(const rt::ByteArray& b) : b_(b) {}
  int32_t Int32() {
    Need(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | b_[at_++];
    return static_cast<int32_t>(v);
  }
  rt::ByteArray Block() {
    const int32_t n = Int32();
    if (n == -1) return rt::ByteArray();
    if (n < 0) throw rt::IOException(U("A query reply holds a negative length."));
    Need(n);
    std::vector<uint8_t> out(b_.Data() + at_, b_.Data() + at_ + n);
    at_ += n;
    return rt::ByteArray::FromVector(std::move(out));
  }
  int32_t Left() const { return b_.Length() - at_; }

 private:
  void Need(int32_t n) {
    if (n > Left()) throw rt::EndOfStreamException(U("A query reply ends early."));
  }
  const rt::ByteArray& b_;
  int32_t at_ = 0;
};

void ReadColumns(BlobReader& in, const rt::Array<rt::String>& columns, const rt::Ref<RequestParams>& record) {
  for (int32_t c = 0; c < columns.Length(); ++c) record->SetBytes(columns[c].Trim(), in.Block());
}

rt::Array<rt::String> ColumnList(const rt::String& joined) {
  if (joined.IsNull() || joined.Length() == 0) return rt::Array<rt::String>(0);
  return StringUtil::Split(joined, U(np::kListSeparator));
}

rt::String VersionCondition(const OnlineServiceBase* s, bool longForm) {
  return U(np::kVersionConditionHead) + Decimal(Config::VersionCode) + U(np::kVersionConditionState) +
         U(s->NeedsSync() ? np::kTrueText : np::kFalseText) +
         U(longForm ? np::kVersionConditionLong : np::kVersionConditionShort);
}

rt::String ItemLine(int32_t kind, const rt::Ref<AccountRecord>& r, const rt::String& login) {
  const rt::String sep = U(np::kListSeparator);
  rt::String line;
  if (kind == 3 && engine::Application::Platform() == engine::RuntimePlatform::IPhonePlayer) {
    line = Decimal(3) + sep + r->Name + U(np::kItemJointText) + login + sep + r->Data;
  } else {
    line = Decimal(kind) + sep + r->Name + sep + r->Data;
  }
  line = line + sep + BundleId() + sep + Decimal(r->ValueA) + sep + Decimal(r->ValueB) + sep + Decimal(r->Time) + sep +
         r->Text;
  if (kind == 2) line = line + U(np::kItemKind2Suffix);
  return line;
}

bool OnMainThread() {
  auto core = AppCore::get_Instance();
  return core && core->IsMainThread();
}

}  // namespace

rt::String OnlineServiceBase::JoinTrimmed(const rt::String& list) {
  if (list.IsNull()) return list;
  const rt::Array<rt::String> parts = StringUtil::Split(list, U(np::kListSeparator));
  rt::String out(u"");
  for (int32_t i = 0; i < parts.Length(); ++i) out = out + (i > 0 ? U(np::kListSeparator) : rt::String(u"")) + parts[i].Trim();
  return out;
}

rt::String OnlineServiceBase::EncodeConditions(const rt::String& list) {
  if (list.IsNull()) return list;
  const rt::String sep = U(np::kListSeparator);
  const rt::String path = U(np::kRecordPath);
  const rt::Array<rt::String> items = StringUtil::Split(list, sep);
  rt::String out(u"");
  for (int32_t i = 0; i < items.Length(); ++i) {
    rt::String item = items[i];
    for (const char* markText : np::kConditionMarkers) {
      const rt::String mark = U(markText);
      const int32_t p = item.IndexOf(mark);
      if (p <= 0 || p + mark.Length() >= item.Length()) continue;
      const rt::String name = item.Substring(0, p);
      if (GetFieldMode(path, name) != 1) continue;
      const rt::ByteArray encoded = EncodeField(path, name, StringOps::ToUtf8(item.Substring(p + mark.Length())));
      item = name + mark + StringFactory::FromBytes(encoded, U(np::kTransferCharset));
      break;
    }
    out = out + (i > 0 ? sep : rt::String(u"")) + item;
  }
  return out;
}

OnlineServiceBase::RecordArray OnlineServiceBase::QueryMany(const rt::String& source, const rt::String& columns,
                                                            const rt::String& conditions, const rt::String& extra,
                                                            const rt::String& order, int64_t center, int64_t low,
                                                            int64_t high, const rt::String& tail, int32_t mode) {
  if (IsOffline()) return RecordArray(0);
  const rt::String cols = columns.IsNull() ? U(np::kQueryDefaultColumns) : JoinTrimmed(columns);
  const rt::String conds = conditions.IsNull() ? VersionCondition(this, true) : EncodeConditions(conditions);
  const bool hasOrder = !order.IsNull() && order.Length() > 0;
  bool hasCenter = center != INT64_MIN;
  if (!hasCenter && hasOrder && (mode == 1 || mode == 2) && high - low >= 1) {
    center = low + static_cast<int64_t>(static_cast<uint64_t>(high - low) >> 1);
    hasCenter = true;
  }
  rt::String address = U(np::kQueryPath) + rt::String::FromChar(np::kQueryMark) +
                       Param(np::kQuerySourceParam, source) + Param(np::kActionParam, U(np::kActQueryLong)) +
                       Param(np::kQueryColumnsParam, cols) + Param(np::kQueryConditionsParam, conds) +
                       Param(np::kQueryExtraParam, extra);
  if (hasOrder) {
    const rt::String orderText = hasCenter ? order + U(np::kListSeparator) + Decimal(center) : order;
    address = address + Param(np::kQueryOrderParam, orderText) + Param(np::kQueryLowParam, Decimal(low)) +
              Param(np::kQueryHighParam, Decimal(high));
  }
  address = address + Param(np::kQueryTailParam, tail) +
            Param(np::kQueryModeParam, mode < 0 ? U(np::kFalseText) : Decimal(mode));
  const rt::Array<rt::ByteArray> blobs = RequestBlobs(address, true);
  const rt::Array<rt::String> names = ColumnList(cols);
  const int32_t count = blobs.IsNull() ? 0 : blobs.Length();
  RecordArray out(count);
  for (int32_t i = 0; i < count; ++i) {
    BlobReader in(blobs[i]);
    const int32_t user = in.Int32();
    const int32_t no = in.Int32();
    auto record = rt::New<RequestParams>(-1, 0, true);
    record->userNumber = user;
    record->recordNo = no;
    ReadColumns(in, names, record);
    out[i] = record;
  }
  return out;
}

OnlineServiceBase::RecordArray OnlineServiceBase::QueryMany(const rt::String& columns, const rt::String& conditions,
                                                            const rt::String& extra, const rt::String& tail,
                                                            int32_t mode) {
  return QueryMany(rt::String(), columns, conditions, extra, rt::String(), INT64_MIN, 0, 0, tail, mode);
}

OnlineServiceBase::RecordArray OnlineServiceBase::QueryMany(const rt::String& source, const rt::String& columns,
                                                            const rt::String& conditions, const rt::String& extra,
                                                            const rt::String& tail, int32_t mode) {
  return QueryMany(source, columns, conditions, extra, rt::String(), INT64_MIN, 0, 0, tail, mode);
}

OnlineServiceBase::RecordArray OnlineServiceBase::QueryMany(const rt::String& columns, const rt::String& conditions,
                                                            const rt::String& extra, const rt::String& order,
                                                            int64_t center, int64_t low, int64_t high,
                                                            const rt::String& tail, int32_t mode) {
  return QueryMany(rt::String(), columns, conditions, extra, order, center, low, high, tail, mode);
}

rt::Array<OnlineServiceBase::RecordArray> OnlineServiceBase::QueryManyShort(
    const rt::String& key, const rt::String& columns, const rt::String& conditions, const rt::String& selector,
    const rt::String& option, int32_t flag, const rt::String& extra) {
  rt::Array<RecordArray> out(2);
  out[0] = RecordArray(0);
  out[1] = RecordArray(0);
  if (IsOffline()) return out;
  const rt::String cols = columns.IsNull() ? U(np::kQueryDefaultColumns) : JoinTrimmed(columns);
  const rt::String conds = conditions.IsNull() ? VersionCondition(this, false) : EncodeConditions(conditions);
  const rt::String opt = option.IsNull() || option.Length() == 0 ? U(np::kFalseText) : option;
  const rt::String ext = extra.IsNull() || extra.Length() == 0 ? U(np::kQueryShortExtra) : extra;
  const rt::String address = U(np::kQueryPath) + rt::String::FromChar(np::kQueryMark) +
                             Param(np::kActionParam, U(np::kActQueryShort)) + Param(np::kUserParam, key) +
                             Param(np::kQueryColumnsParam, cols) + Param(np::kQueryConditionsParam, conds) +
                             Param(np::kQuerySelectorParam, selector) + Param(np::kQueryOptionParam, opt) +
                             Param(np::kQueryFlagParam, U(flag != 0 ? np::kTrueText : np::kFalseText)) +
                             Param(np::kQueryExtraParam, ext);
  const rt::Array<rt::ByteArray> blobs = RequestBlobs(address, true);
  const int32_t count = blobs.IsNull() ? 0 : blobs.Length();
  if (count > 2) throw rt::IOException(U("A short query reply holds more than two lists."));
  const rt::Array<rt::String> names = ColumnList(cols);
  for (int32_t b = 0; b < count; ++b) {
    BlobReader in(blobs[b]);
    const int32_t n = in.Int32();
    // Each record takes at least its three numbers: a count beyond that is a damaged reply.
    if (n < 0 || n > in.Left() / 12) throw rt::IOException(U("A short query reply holds a bad count."));
    RecordArray list(n);
    for (int32_t i = 0; i < n; ++i) {
      auto record = rt::New<RequestParams>(-1, 0, true);
      record->userNumber = in.Int32();
      record->recordNo = in.Int32();
      record->SetLong(U(np::kQueryRankName), in.Int32());
      ReadColumns(in, names, record);
      list[i] = record;
    }
    out[b] = list;
  }
  return out;
}

int32_t OnlineServiceBase::SendItems(int32_t kind, const std::vector<rt::Ref<AccountRecord>>& records, bool queued) {
  const rt::String login = loginId.Get();
  if (login.IsNull() || login.Length() == 0 || records.empty() || kind < 1 || kind > 3) return -1;
  rt::String text(u"");
  for (const auto& r : records) {
    if (!r || !r->State) continue;
    if (text.Length() > 0) text = text + U(np::kLineSeparator);
    text = text + ItemLine(kind, r, login);
  }
  if (text.Length() == 0) return -1;
  if (kind == 3 && !queued) {
    try {
      FlushPending();
    } catch (const rt::Exception&) {
    }
  }
  const int32_t attempts = std::max(1, np::kItemAttempts[kind]);
  const rt::ByteArray body = StringOps::ToUtf8(text);
  const rt::String address =
      U(np::kItemPath) + (queued ? rt::String::FromChar(np::kQueryMark) + Param(np::kQueuedParam, U(np::kTrueText)).Substring(1)
                                 : rt::String(u""));
  int32_t result = -1;
  for (int32_t attempt = 0; attempt < attempts; ++attempt) {
    if (queued) {
      EnqueueRequest(address, body, 15, -1);
      result = 0;
      break;
    }
    try {
      const rt::Array<rt::ByteArray> reply = RequestCore(address, body, false, true);
      const rt::ByteArray blob = reply.IsNull() || reply.Length() == 0 ? rt::ByteArray() : reply[0];
      const int32_t n = blob.IsNull() ? 0 : blob.Length();
      if (n > 4) {
        std::lock_guard<std::mutex> hold(itemLock_);
        itemReplies_.push_back(StringFactory::FromUtf8(blob));
        result = 1;
      } else if (n == 4) {
        result = static_cast<int32_t>((static_cast<uint32_t>(blob[0]) << 24) | (static_cast<uint32_t>(blob[1]) << 16) |
                                      (static_cast<uint32_t>(blob[2]) << 8) | blob[3]);
      } else if (n > 0) {
        throw rt::IOException(U("The item reply is too short."));
      } else if (attempt == 0) {
        result = 0;
      }
      break;
    } catch (const rt::Exception&) {
      if (Config::DebugMode) Log::PrintObject(rt::BoxValue(rt::DescribeException(std::current_exception())));
      result = -1;
      if (attempt + 1 < attempts) WorkerThread::Sleep(100);
    }
  }
  if ((kind == 2 || kind == 3) && IsUploadAllowed()) MarkReportDue();
  return result;
}

namespace {

// Sends the single item's list as kind K: never from the main thread, where it is only queued.
int32_t SendSingle(OnlineServiceBase& s, int32_t kind, const std::vector<rt::Ref<AccountRecord>>& list, bool queued,
                   bool raise) {
  try {
    if (!OnMainThread() || queued) {
      const int32_t r = s.SendItems(kind, list, queued);
      if (r == 1) return 1;
      if (raise && kind == 2 && (r == 2 || r == 3)) throw ServiceException();
      if (queued) {
        if (r == 0) {
          s.SaveSettings();
          return 1;
        }
        return 0;
      }
    }
    if (s.SendItems(kind, list, true) == 0) s.SaveSettings();
  } catch (const ServiceException&) {
    throw;
  } catch (const rt::Exception&) {
  }
  return 0;
}

}  // namespace

int32_t OnlineServiceBase::SendItem(const rt::String& first, const rt::String& second, const rt::String& third,
                                    int32_t a, int32_t b, bool queued) {
  auto record = rt::New<AccountRecord>(first, second, a, b);
  record->SetText(third)->SetTime(ServerClock::NowMillis())->SetState(true);
  std::vector<rt::Ref<AccountRecord>> list{record};
  {
    std::lock_guard<std::mutex> hold(itemLock_);
    itemList_ = list;
  }
  return SendSingle(*this, 2, list, queued, true);
}

int32_t OnlineServiceBase::SendKind3Item(int32_t a, int32_t b, const std::vector<rt::Ref<AccountRecord>>* given,
                                         bool queued) {
  std::vector<rt::Ref<AccountRecord>> list;
  if (given) {
    list = *given;
  } else {
    auto record = rt::New<AccountRecord>(rt::String(u""), rt::String(u""), a, b);
    record->SetText(U(np::kItemKind3Text))->SetTime(ServerClock::NowMillis())->SetState(true);
    list.push_back(record);
  }
  {
    std::lock_guard<std::mutex> hold(itemLock_);
    itemList_ = list;
  }
  return SendSingle(*this, 3, list, queued, false);
}

int32_t OnlineServiceBase::SendKind1Item() {
  try {
    auto record = rt::New<AccountRecord>(U(np::kItemKind1Data), U(np::kItemKind1Name), 0, 0);
    record->SetState(true);
    return SendItems(1, {record}, false);
  } catch (const rt::Exception&) {
    return -1;
  }
}

rt::String OnlineServiceBase::SendRecordLine(const rt::String& k, const rt::String& p, const rt::String& t,
                                             bool flag) {
  const rt::String sep = U(np::kListSeparator);
  const rt::String line = Decimal(5) + sep + p + sep + k + sep + BundleId() + sep + Decimal(0) + sep + Decimal(0) +
                          sep + Decimal(ServerClock::NowMillis()) + sep + t + U(np::kRecordLineMark) + sep +
                          U(flag ? np::kTrueText : np::kFalseText);
  const rt::ByteArray reply = Request(U(np::kItemPath), StringOps::ToUtf8(line));
  if (reply.IsNull() || reply.Length() <= 4) return rt::String();
  return StringFactory::FromUtf8(reply);
}

std::vector<rt::String> OnlineServiceBase::ItemReplies() {
  std::lock_guard<std::mutex> hold(itemLock_);
  return itemReplies_;
}

}  // namespace vmf
