// The prefetch batch: requests of a run whose key matches a pattern are recorded and saved in the
// preferences; the next start sends them as one batch and serves each kept reply once, to the
// same address and body only.
#include "framework/net/prefetch_batch.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/base/percent_encoding.h"
#include "framework/base/string_factory.h"
#include "framework/base/string_util.h"
#include "framework/base/system_calls.h"
#include "framework/net/net_protocol.h"
#include "framework/net/on_main.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/prefs_store.h"
#include "framework/storage/serializer.h"
#include "framework/storage/xor_scrambler.h"
#include "runtime/base64.h"
#include "runtime/exceptions.h"
#include "runtime/regex.h"

namespace vmf {

namespace np = net_protocol;

namespace {

struct Pattern {
  int32_t key;
  rt::String text;
  std::shared_ptr<rt::Regex> regex;
};

// The lists are meant for one thread while a batch runs; the lock keeps a stray request from
// another thread from tearing them.
std::mutex g_lock;
std::vector<Pattern> g_patterns;
std::vector<rt::Ref<PrefetchRecord>> g_prefetched;
std::vector<rt::Ref<PrefetchRecord>> g_recorded;
std::vector<rt::String> g_log;
std::atomic<bool> g_active{false};

rt::String U(const char* s) { return rt::String::FromUtf8(s); }

bool SameBytes(const rt::ByteArray& a, const rt::ByteArray& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  return a.Length() == b.Length() && std::equal(a.Data(), a.Data() + a.Length(), b.Data());
}

// "key<TAB>pattern"; a line without a tab has the false text as its key.
Pattern ParseLine(const rt::String& line) {
  const int32_t tab = line.IndexOf(u'\t');
  const rt::String keyText = tab < 0 ? U(np::kFalseText) : line.Substring(0, tab);
  const rt::String pattern = tab < 0 ? line : line.Substring(tab + 1);
  int64_t key = 0;
  const std::string k = keyText.ToUtf8();
  size_t at = !k.empty() && k[0] == '-' ? 1 : 0;
  if (at >= k.size() || k.size() - at > 10) throw rt::FormatException(U("A prefetch pattern's key is no number: ") + line);
  for (; at < k.size(); ++at) {
    if (k[at] < '0' || k[at] > '9') throw rt::FormatException(U("A prefetch pattern's key is no number: ") + line);
    key = key * 10 + (k[at] - '0');
  }
  if (k[0] == '-') key = -key;
  if (key < INT32_MIN || key > INT32_MAX) throw rt::OverflowException(U("A prefetch pattern's key is too large: ") + line);
  const rt::String wrapped = U(np::kPatternWrapper) + pattern + U(np::kPatternWrapper);
  return {static_cast<int32_t>(key), wrapped, std::make_shared<rt::Regex>(wrapped)};
}

void AddLine(std::vector<Pattern>& patterns, const rt::String& line) {
  Pattern p = ParseLine(line);
  for (const Pattern& q : patterns)
    if (q.key == p.key) throw rt::ArgumentException(U("Two prefetch patterns share a key: ") + line);
  patterns.push_back(std::move(p));
}

bool KeyMatches(const Pattern& p, const rt::String& key) { return !key.IsNull() && p.regex->IsMatch(key); }

std::vector<rt::Ref<PrefetchRecord>> ReadSaved(const rt::String& text) {
  rt::ByteArray bytes;
  if (!rt::TryFromBase64(text, bytes)) throw rt::FormatException(U("The saved prefetch list is not Base64."));
  auto in = rt::New<ByteArrayInput>(bytes);
  const int32_t count = Serializer::ReadInt32(in);
  if (count < 0) throw rt::FormatException(U("The saved prefetch list has a negative count."));
  std::vector<rt::Ref<PrefetchRecord>> records;
  for (int32_t i = 0; i < count; ++i) {
    const rt::String address = Serializer::ReadString(in);
    const rt::String key = Serializer::ReadString(in);
    const rt::ByteArray body = Serializer::ReadBytes(in, true);
    records.push_back(rt::New<PrefetchRecord>(address, key, body));
  }
  return records;
}

rt::String WriteSaved(const std::vector<rt::Ref<PrefetchRecord>>& records) {
  auto out = rt::New<ByteArrayOutput>();
  Serializer::WriteInt32(out, static_cast<int32_t>(records.size()));
  for (const auto& r : records) {
    Serializer::WriteString(out, r->address);
    Serializer::WriteString(out, r->key);
    Serializer::WriteBytes(out, r->body, true);
  }
  return rt::ToBase64(out->ToArray());
}

// The reply parser's steps on a kept reply; null when it is not an OK reply.
rt::Array<rt::ByteArray> ParseKept(const rt::ByteArray& reply, bool checkOk, bool multiBlob) {
  int32_t at = 0;
  const int32_t n = reply.Length();
  if (checkOk) {
    if (n < 2 || reply[0] != static_cast<uint8_t>(np::kOkByte1) || reply[1] != static_cast<uint8_t>(np::kOkByte2))
      return nullptr;
    at = n > 2 ? 3 : 2;
  }
  std::vector<rt::ByteArray> blobs;
  if (!multiBlob) {
    blobs.push_back(rt::ByteArray::FromVector(std::vector<uint8_t>(reply.Data() + at, reply.Data() + n)));
  } else {
    while (at < n) {
      if (n - at < 4) throw rt::FormatException(U("A kept reply ends inside a blob length."));
      const uint32_t len = (uint32_t{reply[at]} << 24) | (uint32_t{reply[at + 1]} << 16) |
                           (uint32_t{reply[at + 2]} << 8) | uint32_t{reply[at + 3]};
      at += 4;
      if (len > static_cast<uint32_t>(n - at)) throw rt::FormatException(U("A kept reply's blob runs past its end."));
      blobs.push_back(rt::ByteArray::FromVector(std::vector<uint8_t>(reply.Data() + at, reply.Data() + at + len)));
      at += static_cast<int32_t>(len);
    }
  }
  rt::Array<rt::ByteArray> out(static_cast<int32_t>(blobs.size()));
  for (size_t i = 0; i < blobs.size(); ++i) out[static_cast<int32_t>(i)] = blobs[i];
  return out;
}

rt::String Printable(const rt::ByteArray& blob) {
  rt::String text = StringFactory::FromUtf8(blob);
  const bool cut = text.Length() > 100;
  if (cut) text = text.Substring(0, 100);
  text = text.Replace(u"\r", u" ").Replace(u"\n", u" ");
  return cut ? text + U(np::kPrefetchEllipsis) : text;
}

}  // namespace

bool PrefetchRecord::Matches(const rt::String& otherAddress, const rt::ByteArray& otherBody) const {
  return address == otherAddress && SameBytes(body, otherBody);
}

bool OnlineServiceBase::IsPrefetchActive() { return g_active.load(); }

rt::String OnlineServiceBase::PrefetchKey(const rt::String& addressIn) {
  rt::String address = addressIn;
  const rt::String marker = U(np::kScrambledMarker);
  const int32_t a = address.IndexOf(marker);
  if (a >= 0) {
    const int32_t start = a + marker.Length();
    int32_t end = address.IndexOf(u'&', start);
    if (end < 0) end = address.Length();
    const rt::String value = PercentEncoding::Decode(address.Substring(start, end - start));
    const rt::ByteArray plain = XorScrambler::XorWithKey(rt::FromBase64(value), QueryKey());
    address = address.Substring(0, a) + StringFactory::FromUtf8(plain) + address.Substring(end);
  }
  address = PercentEncoding::Decode(address);
  const int32_t q = address.IndexOf(static_cast<char16_t>(np::kQueryMark));
  if (q < 0) return address;
  std::vector<rt::String> kept;
  int32_t at = q + 1;
  while (at <= address.Length()) {
    int32_t end = address.IndexOf(u'&', at);
    if (end < 0) end = address.Length();
    const rt::String param = address.Substring(at, end - at);
    bool keep = std::find(kept.begin(), kept.end(), param) == kept.end();
    for (const char* prefix : np::kPrefetchIgnored)
      if (param.StartsWith(U(prefix))) keep = false;
    if (keep) kept.push_back(param);
    at = end + 1;
  }
  rt::String key = address.Substring(0, q + 1);
  for (size_t i = 0; i < kept.size(); ++i) key = (i == 0 ? key : key + U(np::kParamSeparator)) + kept[i];
  return key;
}

rt::Array<rt::ByteArray> OnlineServiceBase::SendPrefetchBatch(const rt::ByteArray& body) {
  if (IsOffline()) return nullptr;
  return SendBlobs(RequestWithUser(U(np::kPrefetchPath), body), body, true, true);
}

void OnlineServiceBase::StartPrefetch(const rt::Array<rt::String>& extraLines) {
  if (IsOffline()) return;
  std::vector<Pattern> patterns;
  for (const std::string& line : PrefetchBatch::BuiltInLines()) AddLine(patterns, rt::String::FromUtf8(line));
  if (!extraLines.IsNull())
    for (int32_t i = 0; i < extraLines.Length(); ++i) AddLine(patterns, extraLines[i]);
  std::vector<rt::Ref<PrefetchRecord>> prefetched;
  net_internal::OnMain([&] {
    const rt::String key = U(np::kPrefetchPrefKey);
    if (!PrefsStore::HasKey(key)) return;
    try {
      prefetched = ReadSaved(PrefsStore::GetString(key));
    } catch (const rt::Exception&) {
      prefetched.clear();
      if (Config::LogEnabled) Log::PrintObject(rt::BoxValue(rt::DescribeException(std::current_exception())));
    }
  });
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_patterns = std::move(patterns);
    g_prefetched = prefetched;
    g_recorded.clear();
  }
  if (!prefetched.empty()) {
    auto out = rt::New<ByteArrayOutput>();
    Serializer::WriteInt32(out, static_cast<int32_t>(prefetched.size()));
    for (const auto& r : prefetched) {
      Serializer::WriteString(out, r->address);
      Serializer::WriteBytes(out, r->body, true);
    }
    const int64_t began = SystemCalls::NowMillis();
    const rt::Array<rt::ByteArray> blobs = SendPrefetchBatch(out->ToArray());
    const int64_t elapsed = SystemCalls::NowMillis() - began;
    const int32_t count = blobs.IsNull() ? 0 : blobs.Length();
    if (count > static_cast<int32_t>(prefetched.size()))
      throw rt::FormatException(U("The prefetch batch answered more blobs than it asked for."));
    rt::String text = U(np::kPrefetchBatchHeader) + StringFactory::FromLong(elapsed);
    {
      std::lock_guard<std::mutex> hold(g_lock);
      for (int32_t i = 0; i < count; ++i) {
        prefetched[static_cast<size_t>(i)]->reply = blobs[i];
        text = text + U(np::kPrefetchLineBreak) + StringFactory::FromInt(i + 1) + U(np::kPrefetchLineSeparator) +
               prefetched[static_cast<size_t>(i)]->key + U(np::kPrefetchLineSeparator) +
               StringUtil::PadLeftSpaces(StringFactory::FromInt(blobs[i].IsNull() ? 0 : blobs[i].Length()), 3) +
               U(np::kPrefetchLineSeparator) + Printable(blobs[i]);
      }
    }
    if (Config::LogEnabled) Log::Print(text);
  }
  g_active.store(true);
}

rt::Array<rt::ByteArray> OnlineServiceBase::TakePrefetched(const rt::String& address, const rt::ByteArray& body,
                                                           bool checkOk, bool multiBlob) {
  if (IsOffline() || address.IsNull() || !g_active.load() || !address.Contains(U(np::kEndpointMarker))) return nullptr;
  rt::ByteArray served;
  bool recorded = false;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    for (const auto& r : g_prefetched)
      if (!r->reply.IsNull() && r->Matches(address, body)) {
        served = r->reply;
        r->reply = nullptr;
        break;
      }
    for (const auto& r : g_recorded)
      if (r->Matches(address, body)) recorded = true;
  }
  if (!recorded) {
    // A key that cannot be made (an address not composed here) records nothing; the request goes on.
    rt::String key;
    try {
      key = PrefetchKey(address);
    } catch (const rt::Exception&) {
      key = nullptr;
    }
    std::lock_guard<std::mutex> hold(g_lock);
    bool matched = false;
    if (!key.IsNull())
      for (const Pattern& p : g_patterns)
        if (KeyMatches(p, key)) {
          g_recorded.push_back(rt::New<PrefetchRecord>(address, key, body));
          matched = true;
          break;
        }
    g_log.push_back(U(matched ? np::kPrefetchMatched : np::kPrefetchNotMatched) + U(np::kPrefetchLineSeparator) +
                    (key.IsNull() ? address : key));
  }
  if (served.IsNull()) return nullptr;
  return ParseKept(served, checkOk, multiBlob);
}

void OnlineServiceBase::EndPrefetch() {
  if (!g_active.exchange(false)) return;
  std::vector<rt::Ref<PrefetchRecord>> toSave;
  rt::String text = U(np::kPrefetchLogHeader);
  {
    std::lock_guard<std::mutex> hold(g_lock);
    for (const Pattern& p : g_patterns) {
      if (p.key % 2 == 0) continue;
      bool seen = false;
      for (const auto& r : g_recorded)
        if (KeyMatches(p, r->key)) seen = true;
      if (seen) continue;
      for (const auto& r : g_prefetched)
        if (KeyMatches(p, r->key)) {
          g_recorded.push_back(r);
          break;
        }
    }
    toSave = g_recorded;
    for (const rt::String& line : g_log) text = text + U(np::kPrefetchLineBreak) + line;
  }
  const rt::String saved = WriteSaved(toSave);
  net_internal::OnMain([&] {
    PrefsStore::SetString(U(np::kPrefetchPrefKey), saved);
    PrefsStore::Save();
  });
  if (Config::LogEnabled) Log::Print(text);
}

std::vector<std::pair<int32_t, rt::String>> PrefetchBatch::Patterns() {
  std::lock_guard<std::mutex> hold(g_lock);
  std::vector<std::pair<int32_t, rt::String>> out;
  for (const Pattern& p : g_patterns) out.emplace_back(p.key, p.text);
  return out;
}

std::vector<rt::Ref<PrefetchRecord>> PrefetchBatch::Prefetched() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_prefetched;
}

std::vector<rt::Ref<PrefetchRecord>> PrefetchBatch::Recorded() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_recorded;
}

std::vector<rt::String> PrefetchBatch::LogLines() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_log;
}

void PrefetchBatch::ResetForTests() {
  g_active.store(false);
  std::lock_guard<std::mutex> hold(g_lock);
  g_patterns.clear();
  g_prefetched.clear();
  g_recorded.clear();
  g_log.clear();
}

}  // namespace vmf
