// The service's ready-made requests: each builds its address from a fixed path or the server root,
// an action and a few parameters, sends it through the request composition and turns the reply
// into a text, a blob, a number or a list. They run on the calling worker.
#include <algorithm>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/calendar_fields.h"
#include "framework/base/calendar_zone.h"
#include "framework/base/locale_id.h"
#include "framework/base/server_clock.h"
#include "framework/base/string_factory.h"
#include "framework/base/string_ops.h"
#include "framework/base/string_util.h"
#include "framework/base/system_calls.h"
#include "framework/input/device_screen.h"
#include "framework/input/input_recorder.h"
#include "framework/net/net_protocol.h"
#include "framework/net/online_service_base.h"
#include "framework/platform/platform_bridge.h"
#include "framework/storage/account_settings.h"
#include "framework/storage/huffman_codec.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace vmf {

namespace np = net_protocol;

namespace {

rt::String U(const char* s) { return rt::String::FromUtf8(s); }
rt::String Decimal(int64_t v) { return rt::String::FromUtf8(std::to_string(v)); }
// BuildUrl's result begins with a one-character separator. The address builders rely on that: the
// first parameter loses it to the query mark, and later ones are appended with it.
rt::String Param(const char* name, const rt::String& value) { return OnlineServiceBase::BuildUrl(U(name), value); }
rt::String Action(const char* action) { return Param(np::kActionParam, U(action)); }
rt::String Charset(const rt::ByteArray& b) { return StringFactory::FromBytes(b, U(np::kTransferCharset)); }
rt::String Utf8Text(const rt::ByteArray& b) { return StringFactory::FromUtf8(b); }

// The id family's address: the path, the action and the caller's key.
rt::String IdAddress(const char* action, const rt::String& id) {
  // The action gives up its leading separator because the query mark stands in its place. The id
  // keeps its own, which divides it from the action.
  return U(np::kIdPath) + rt::String::FromChar(np::kQueryMark) + Action(action).Substring(1) + Param(np::kIdParam, id);
}

// A 32-bit decimal reply; a reply that is no number raises the format failure.
int32_t ParseInt(const rt::String& text) {
  int32_t v = 0;
  // The trim lets a reply with a line end or blanks around the digits pass. The message carries
  // the untrimmed reply, so the log shows what really came.
  if (!rt::TryParseInt32(text.Trim(), v)) throw rt::FormatException(U("The server's reply is not a number: ") + text);
  return v;
}

// The 64-bit counterpart of ParseInt, needed for clock values in milliseconds, which do not fit in
// 32 bits.
int64_t ParseLong(const rt::String& text) {
  int64_t v = 0;
  if (!rt::TryParseInt64(text.Trim(), v)) throw rt::FormatException(U("The server's reply is not a number: ") + text);
  return v;
}

// Gives an empty text while there is no application core, so an address can still be built.
rt::String BundleId() {
  auto core = AppCore::get_Instance();
  return core ? core->GetBundleId() : rt::String(u"");
}

rt::String Country() {
  const rt::Ref<LocaleId> locale = LocaleId::Default();
  return locale ? locale->Country() : rt::String(u"");
}

// Puts the query mark in place of the first separator of a path built from parameters.
rt::String WithQuery(const rt::String& path, const rt::String& params) {
  // With no parameters there is no separator to cut, so the path goes back without a query mark.
  if (params.Length() == 0) return path;
  return path + rt::String::FromChar(np::kQueryMark) + params.Substring(1);
}

}  // namespace

// Unpacks a reply only if it starts with the three mark bytes; anything else comes back unchanged.
// A null reply or one under four bytes is passed through too, since a mark needs at least one byte
// of data behind it.
rt::ByteArray OnlineServiceBase::UnpackZipReply(const rt::ByteArray& bytes) {
  if (bytes.IsNull() || bytes.Length() < 4) return bytes;
  const char* mark = np::kZipMark;
  for (int i = 0; i < 3; ++i)
    if (bytes[i] != static_cast<uint8_t>(mark[i])) return bytes;
  // The mark is not part of the packed data, so the decoder gets a copy that starts at the fourth
  // byte.
  std::vector<uint8_t> rest(bytes.Data() + 3, bytes.Data() + bytes.Length());
  return HuffmanCodec::Decompress(rt::ByteArray::FromVector(std::move(rest)));
}

// Sends the body under the text action. Being offline and getting a null reply give the same
// default text, so a caller cannot tell them apart by the result.
rt::String OnlineServiceBase::GetText(const rt::ByteArray& body) {
  if (IsOffline()) return rt::String();
  const rt::ByteArray reply = Request(WithQuery(U(np::kIdPath), Action(np::kActText)), body);
  return reply.IsNull() ? rt::String() : Charset(reply);
}

rt::ByteArray OnlineServiceBase::GetBlob(const rt::String& id) {
  if (IsOffline()) return rt::ByteArray();
  return UnpackZipReply(RequestNoBody(IdAddress(np::kActBlob, id)));
}

// Returns -1 when offline, while a reply that is no number raises the format failure from
// ParseInt. GetIntB and GetIntC follow the same rule and differ only in the action they name.
int32_t OnlineServiceBase::GetInt(const rt::String& id) {
  if (IsOffline()) return -1;
  return ParseInt(Utf8Text(RequestNoBody(IdAddress(np::kActInt, id))));
}

int32_t OnlineServiceBase::GetIntB(const rt::String& id) {
  if (IsOffline()) return -1;
  return ParseInt(Utf8Text(RequestNoBody(IdAddress(np::kActIntB, id))));
}

int32_t OnlineServiceBase::GetIntC(const rt::String& id) {
  if (IsOffline()) return -1;
  return ParseInt(Utf8Text(RequestNoBody(IdAddress(np::kActIntC, id))));
}

// Unlike GetInt, this one does not raise on a bad reply: null, a non-number, zero and negative
// values all become -1. A reply of "0" therefore gives -1, and "25" gives 25.
int64_t OnlineServiceBase::GetLong(const rt::String& id, int32_t n) {
  if (IsOffline()) return -1;
  const rt::ByteArray reply = RequestNoBody(IdAddress(np::kActLong, id) + IntParam(U(np::kCountParam), n));
  int64_t v = 0;
  if (reply.IsNull() || !rt::TryParseInt64(Charset(reply).Trim(), v) || v <= 0) return -1;
  return v;
}

// True only for a reply that reads as the number 1. A null reply, other text or another number all
// count as a refusal.
bool OnlineServiceBase::SendScore(const rt::String& key, int32_t a, int32_t b) {
  // The address starts with the server root, whereas the id family passes a bare path to the
  // request call. The action comes first in the query, so it is the parameter that gives up its
  // separator.
  const rt::String address = GetServerRoot() + WithQuery(U(np::kScorePath), Action(np::kActScore)) +
                             Param(np::kScoreKeyParam, key) + IntParam(U(np::kScoreAParam), a) +
                             IntParam(U(np::kScoreBParam), b);
  int32_t v = 0;
  const rt::ByteArray reply = RequestNoBody(address);
  return !reply.IsNull() && rt::TryParseInt32(Utf8Text(reply).Trim(), v) && v == 1;
}

// Uses the same key and two numbers as SendScore but a different action, and carries the text as a
// UTF-8 body. The raw reply is handed back without being judged.
rt::ByteArray OnlineServiceBase::SendScoreWithBlob(const rt::String& key, int32_t a, int32_t b,
                                                   const rt::String& text) {
  const rt::String address = GetServerRoot() + WithQuery(U(np::kScorePath), Action(np::kActScoreBlob)) +
                             Param(np::kScoreKeyParam, key) + IntParam(U(np::kScoreAParam), a) +
                             IntParam(U(np::kScoreBParam), b);
  // A null text is sent as an empty body, so the conversion is not given a null.
  return Request(address, StringOps::ToUtf8(text.IsNull() ? rt::String(u"") : text));
}

rt::Array<rt::ByteArray> OnlineServiceBase::FetchLocaleBlobs() {
  const rt::Ref<LocaleId> locale = LocaleId::Default();
  return RequestBlobs(GetServerRoot() + WithQuery(U(np::kScorePath), Action(np::kActLocale)) +
                          Param(np::kLocaleParam, locale ? locale->ToString() : rt::String()),
                      true);
}

// Sends the same action as FetchLocaleBlobs, but the caller supplies the locale parameter as y,
// with x as an extra parameter before it.
rt::Array<rt::ByteArray> OnlineServiceBase::FetchLocaleBlobsFor(const rt::String& x, const rt::String& y) {
  return RequestBlobs(GetServerRoot() + WithQuery(U(np::kScorePath), Action(np::kActLocale)) +
                          Param(np::kLocaleXParam, x) + Param(np::kLocaleParam, y),
                      true);
}

// Offline and blank replies both give an empty list rather than null. One part that is no number
// raises the format failure and the whole list is lost.
rt::Array<int32_t> OnlineServiceBase::GetIntList(const rt::String& key) {
  if (IsOffline()) return rt::Array<int32_t>(0);
  const rt::String text =
      Utf8Text(RequestNoBody(WithQuery(U(np::kIntListPath), Action(np::kActIntList)) + Param(np::kListKeyParam, key)));
  // Checked before the split, because a blank part would reach ParseInt, which raises on text
  // without a number.
  if (text.Trim().Length() == 0) return rt::Array<int32_t>(0);
  const rt::Array<rt::String> parts = StringUtil::Split(text, U(np::kListSeparator));
  rt::Array<int32_t> out(parts.Length());
  // ParseInt trims each part, so blanks around the separators do no harm.
  for (int32_t i = 0; i < parts.Length(); ++i) out[i] = ParseInt(parts[i]);
  return out;
}

// Returns null when entry fetching is switched off, when the reply is null and when it holds no
// blobs, so one null test covers "nothing found".
rt::Array<rt::ByteArray> OnlineServiceBase::FetchEntry(const rt::String& name) {
  if (!IsEntryFetchEnabled()) return nullptr;
  const rt::Array<rt::ByteArray> blobs = RequestCore(
      GetServerRoot() + WithQuery(U(np::kEntryPath), Action(np::kActEntry)) + Param(np::kEntryNameParam, name),
      rt::ByteArray(), true, false);
  if (blobs.IsNull() || blobs.Length() == 0) return nullptr;
  return blobs;
}

// Skips the switch that FetchEntry asks first and passes the result on as it comes, so a caller
// must be ready for an empty list as well as a null one. The action and the parameter name differ
// too.
rt::Array<rt::ByteArray> OnlineServiceBase::FetchEntryUnchecked(const rt::String& name) {
  return RequestCore(
      GetServerRoot() + WithQuery(U(np::kEntryPath), Action(np::kActEntryFile)) + Param(np::kEntryFileParam, name),
      rt::ByteArray(), true, false);
}

// The static queries carry no action: the path alone selects the query, and the values follow
// under the shared parameter names in fixed order.
rt::ByteArray OnlineServiceBase::StaticQueryA(const rt::String& a, const rt::String& b, const rt::String& c,
                                              const rt::String& d) {
  if (IsOffline()) return rt::ByteArray();
  return RequestNoBody(WithQuery(U(np::kQueryAPath), Param(np::kQueryParams[0], a) + Param(np::kQueryParams[1], b) +
                                                         Param(np::kQueryParams[2], c) + Param(np::kQueryParams[3], d)));
}

rt::ByteArray OnlineServiceBase::StaticQueryB(const rt::String& a) {
  if (IsOffline()) return rt::ByteArray();
  return RequestNoBody(WithQuery(U(np::kCannedMarker), Param(np::kQueryParams[0], a)));
}

rt::ByteArray OnlineServiceBase::StaticQueryC(const rt::String& a, const rt::String& b, const rt::String& c) {
  if (IsOffline()) return rt::ByteArray();
  return RequestNoBody(WithQuery(U(np::kQueryCPath), Param(np::kQueryParams[0], a) + Param(np::kQueryParams[1], b) +
                                                         Param(np::kQueryParams[2], c)));
}

// True means that the request call returned without an exception; the server's reply is not looked
// at. Settings that exist but are disabled refuse the post with a log line, while absent settings
// do not.
bool OnlineServiceBase::PostText(const rt::String& key, const rt::String& text, const rt::String& value) {
  if (IsOffline()) return false;
  if (AccountSettings::Instance && !AccountSettings::Instance->IsEnabled()) {
    Log::Print(U(np::kPostRefusedLog));
    return false;
  }
  // Only the user parameter goes through WithQuery, so the query mark lands before it and the
  // action, key and value keep their separators.
  const rt::String address = WithQuery(U(np::kPostPath), Param(np::kUserParam, userId.Get())) + Action(np::kActPost) +
                             Param(np::kPostKeyParam, key) + Param(np::kPostValueParam, value);
  Request(address, StringOps::ToUtf8(text.IsNull() ? rt::String(u"") : text));
  return true;
}

// The value travels in the address and the body is empty. RequestWithUser prepares the address
// before SendBlobs sends it, and the reply is dropped.
void OnlineServiceBase::SendDeviceValue(const rt::String& value) {
  if (IsOffline()) return;
  const rt::String path = WithQuery(U(np::kPostPath), Param(np::kUserParam, userId.Get())) + Action(np::kActDevice) +
                          Param(np::kDeviceValueParam, value);
  SendBlobs(RequestWithUser(path, rt::ByteArray()), rt::ByteArray(), true, false);
}

// Hands the finished address to the device to open instead of sending a request, and returns the
// device's answer. A null message raises the argument failure, while a null name just leaves out
// the second part.
bool OnlineServiceBase::SendMessage(const rt::String& message, const rt::String& name) {
  if (message.IsNull()) rt::ThrowArgumentNull("message");
  // Takes its text by value, so the caller's message stays as it was while the listed pieces are
  // cut out one after another.
  auto clean = [](rt::String t) {
    for (const char* removed : np::kMessageRemoved) t = t.Replace(U(removed), rt::String(u""));
    return t;
  };
  rt::String address = GetServerRoot() + U(np::kMessagePage) + clean(message);
  if (!name.IsNull()) address = address + U(np::kMessageSecond) + clean(name);
  return DeviceScreen::OpenUrl(address);
}

// Returns 0 only when there is no login, and 1 when offline or once the request has been handed
// over. SendDailyTotals relies on this to decide whether its entries count as sent.
int32_t OnlineServiceBase::SendStatus(const rt::ByteArray& body, bool queued) {
  if (IsOffline()) return 1;
  const rt::String login = loginId.Get();
  if (login.IsNull() || login.Length() == 0) return 0;
  // The release address is used only when debug mode is off and the recorder's mode is 0; every
  // other combination goes to the configured server root.
  const rt::String root =
      !Config::DebugMode && InputRecorder::GetMode() == 0 ? U(np::kStatusRelease) : GetServerRoot();
  const rt::String address = root + WithQuery(U(np::kStatusPath), Param(np::kLoginParam, login)) +
                             Param(np::kStatusBundleParam, BundleId()) + Param(np::kStatusCountryParam, Country()) +
                             Param(np::kStatusStateParam, U(NeedsSync() ? np::kTrueText : np::kFalseText));
  if (queued)
    EnqueueRequest(address, body, -1, -1);
  else
    Request(address, body);
  return 1;
}

// Packs the entries newer than the last sent time into day records of twelve bytes each and sends
// them as the status body. The stored time then moves forward, so the next call skips what has
// gone out.
void OnlineServiceBase::SendDailyTotals(const std::vector<std::pair<int64_t, int64_t>>& entries, bool queued) {
  // Offline nothing leaves, so the entries stay unsent until the next online call.
  if (IsOffline()) return;
  // A full chunk is one more than the record limit, so it always stands alone, and it still fits a
  // signed 32-bit field. An amount of 2,500,000,000 becomes records of 1,000,000,000,
  // 1,000,000,000 and 500,000,000; a further 300,000,000 on that day joins the last one, making
  // 800,000,000.
  constexpr int64_t kChunk = 1000000000;
  constexpr int64_t kRecordLimit = 999999999;
  struct Day {
    int64_t time;
    int64_t key;
    int64_t plus;
    int64_t minus;
  };
  const rt::Ref<CalendarFields> calendar = CalendarFields::ForZone(CalendarZone::Find(U(np::kDailyTotalZone)));
  // Folds the date in the chosen zone into one number, so two times can be compared by day: fields
  // 2024, 3 and 15 give 20240315. Each call moves the shared calendar to the new time.
  auto dayKey = [&](int64_t t) {
    calendar->SetMillis(t);
    return static_cast<int64_t>(calendar->Get(CalendarFields::kYear)) * 10000 +
           calendar->Get(CalendarFields::kMonth) * 100 + calendar->Get(CalendarFields::kDayOfMonth);
  };
  const int64_t last = GetDailyTotalTime();
  int64_t newest = 0;
  std::vector<Day> days;
  for (const auto& [t, amount] : entries) {
    // Taken before the filter, so zero amounts and skipped entries count as well. Any record that
    // is made has a time above the last one, so the stored time can only move forward.
    newest = std::max(newest, t);
    if (amount == 0 || t <= last) continue;
    const int64_t key = dayKey(t);
    int64_t v = amount;
    while (v != 0) {
      const int64_t chunk = std::clamp(v, -kChunk, kChunk);
      // A chunk is never zero here, so exactly one side is filled. An amount of -1,200,000,000
      // gives minus values of 1,000,000,000 and then 200,000,000.
      const int64_t plus = chunk >= 1 ? chunk : 0;
      const int64_t minus = chunk <= 0 ? -chunk : 0;
      v -= chunk;
      // Only the latest record is considered for merging, so entries of one day share a record
      // only when they arrive next to each other. A merged record keeps the time of its first
      // entry.
      if (!days.empty() && days.back().key == key && days.back().plus + plus <= kRecordLimit &&
          days.back().minus + minus <= kRecordLimit) {
        days.back().plus += plus;
        days.back().minus += minus;
      } else {
        days.push_back({t, key, plus, minus});
      }
    }
  }
  // Without records no empty status is sent, and the stored time stays where it was.
  if (days.empty()) return;
  std::vector<uint8_t> body;
  // Writes four bytes, highest first: 1000 becomes 0, 0, 3, 232.
  auto put = [&](int64_t v) {
    const auto u = static_cast<uint32_t>(static_cast<int32_t>(v));
    for (int shift = 24; shift >= 0; shift -= 8) body.push_back(static_cast<uint8_t>(u >> shift));
  };
  for (const Day& d : days) {
    // Milliseconds are cut to whole seconds to fit the four-byte field: 1,700,000,000,000 becomes
    // 1,700,000,000.
    put(d.time / 1000);
    put(d.plus);
    put(d.minus);
  }
  // Without a login the status call returns 0 and the time stays, so the same entries are gathered
  // again next time. An exception from the send leaves it unmoved as well.
  if (SendStatus(rt::ByteArray::FromVector(std::move(body)), queued) != 0) SetDailyTotalTime(newest);
}

// Offline the device's own clock stands in, as a decimal text of milliseconds, so SyncClock can
// parse either source the same way.
rt::String OnlineServiceBase::GetServerTimeText() {
  if (IsOffline()) return Decimal(SystemCalls::NowMillis());
  return Utf8Text(SendFirst(RequestWithUser(U(np::kTimePath), rt::ByteArray()), rt::ByteArray(), true));
}

// The text is parsed before the sync starts, so a reply that is no number raises and leaves the
// clock untouched.
void OnlineServiceBase::SyncClock() { ServerClock::StartSync(ParseLong(GetServerTimeText()), 10); }

rt::String OnlineServiceBase::GetAssignedNumberText() {
  if (IsOffline()) return U(np::kDefaultNumberText);
  return Utf8Text(SendFirst(RequestWithUser(U(np::kNumberPath), rt::ByteArray()), rt::ByteArray(), true));
}

// The number is stored only after it has been parsed, so a bad reply raises and keeps the previous
// one.
int32_t OnlineServiceBase::FetchAssignedNumber() {
  const int32_t n = ParseInt(GetAssignedNumberText());
  assignedNumber.store(n);
  return n;
}

// Runs three independent steps: reporting a changed device value, then flushing the counters, then
// the pending requests. Each catches its own runtime exceptions, so a failure in one does not keep
// the next from running.
void OnlineServiceBase::CheckDeviceValue() {
  const rt::Ref<AccountSettings> settings = AccountSettings::Instance;
  if (settings && settings->IsEnabled()) {
    const rt::String value = PlatformBridge::QueryTextSlot33();
    if (!value.IsNull() && value.Length() > 0 && value != lastDeviceValue.Get()) {
      try {
        SendDeviceValue(value);
        // Remembered only after the send came back without an exception, so a value whose send
        // failed is tried again at the next call.
        lastDeviceValue = value;
      } catch (const rt::Exception&) {
        Log::PrintObject(rt::BoxValue(rt::DescribeException(std::current_exception())));
      }
    }
  }
  try {
    FlushCounters();
  } catch (const rt::Exception&) {
  }
  try {
    FlushPending();
  } catch (const rt::Exception&) {
  }
}

}  // namespace vmf
