/*
 * Turns usage events into complete request addresses and keeps them in a queue that is mirrored in
 * the preferences and survives a restart. Init has to come first in normal use: until it sets the
 * enabled flag, recording, saving and flushing do nothing. Recording appends an address and saves
 * the queue but sends nothing; Flush starts a worker that sends from the front, one address at a
 * time. An address leaves the queue after its request succeeds, and a failure ends the worker's
 * run. One lock guards the queue and another the worker, and the two are not held together.
 */
#include "framework/net/usage_log.h"

#include <atomic>
#include <mutex>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/boxed_int.h"
#include "framework/base/calendar_fields.h"
#include "framework/base/locale_id.h"
#include "framework/base/random_source.h"
#include "framework/base/server_clock.h"
#include "framework/base/string_util.h"
#include "framework/base/system_calls.h"
#include "framework/base/worker_thread.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/net_protocol.h"
#include "framework/net/on_main.h"
#include "framework/platform/platform_bridge.h"
#include "framework/storage/prefs_store.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace np = net_protocol;
using net_internal::OnMain;

namespace {

// Not recursive, so it must be released before SaveQueue is called, whose main-thread step takes
// it again.
std::mutex g_queueLock;
std::vector<UsageLog::Item> g_queue;  // guarded by g_queueLock
bool g_queueMade = false;             // guarded by g_queueLock
std::atomic<bool> g_enabled{false};
std::mutex g_senderLock;
rt::Ref<WorkerThread> g_sender;  // guarded by g_senderLock
// The coded events as they were given, read through Queued. Sending does not remove them.
std::vector<UsageLog::Entry> g_entries;  // guarded by g_queueLock
// Counts every call of Flush, including those that return without starting a worker.
std::atomic<int32_t> g_flushes{0};

rt::String Decimal(int64_t v) { return rt::String::FromUtf8(std::to_string(v)); }

}  // namespace

// Percent-encodes the UTF-8 bytes, not the characters, so one letter can yield several groups: "a
// é" becomes "a%20%C3%A9". Null and over-long texts raise before anything is encoded.
rt::String UsageLog::Escape(const rt::String& text) {
  if (text.IsNull()) rt::ThrowNullReference();
  if (text.Length() > np::kUsageEscapeLimit) throw rt::FormatException("The text is too long to encode.");
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: as a negative char, 0xC3 would give a negative index into the hex
  // digits.
  for (unsigned char c : text.ToUtf8()) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' || c == '(' || c == ')';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return rt::String::FromUtf8(out);
}

rt::String UsageLog::NowText() { return CalendarFields::Now()->Format("yyyy/MM/dd HH:mm:ss"); }

// Keeps what follows the last dot, so "a.b.game" gives "game"; an id without a dot is returned
// whole.
rt::String UsageLog::AppShortName() {
  auto core = AppCore::get_Instance();
  const rt::String id = core ? core->GetBundleId() : rt::String::Empty();
  if (id.IsNull()) return rt::String::Empty();
  const int32_t dot = id.LastIndexOf(u'.');
  return dot < 0 ? id : id.Substring(dot + 1);
}

// Joins the pieces with the fixed literals in strict order. Only the time, the tag and the record
// text are escaped; the kind and the short name go in as they are. The random number at the end is
// seeded from the low 32 bits of the clock.
rt::String UsageLog::BuildUrl(const rt::Ref<rt::Object>& kind, const rt::String& recordText) {
  const auto& L = np::kUsageLiterals;
  const rt::String random = Decimal(rt::New<RandomSource>(static_cast<int32_t>(SystemCalls::NowMillis()))->Next());
  return Config::OnlineBaseUrl + L[0] + "1" + L[1] + rt::ToStringOf(kind) + L[2] + Escape(NowText()) + L[3] +
         np::kUsageFixedTexts[0] + L[4] + Escape(np::kUsageTag) + L[5] + AppShortName() + L[6] + Escape(recordText) +
         L[7] + random;
}

void UsageLog::Record(bool withAppId, const rt::Ref<rt::Object>& kind, const rt::Array<rt::String>& parts) {
  if (!g_enabled.load() || Config::ModeCode == 5) return;
  const rt::String sep = np::kUsageSeparator;
  rt::String text = rt::String::Empty();
  for (int32_t i = 0; !parts.IsNull() && i < parts.Length(); ++i) text = (i ? text + sep : text) + parts[i];
  // Ensures one leading separator without doubling one that the first part already brings. With
  // "/" standing for the separator, parts a and b give "/a/b", and an application id x then makes
  // it "/x/a/b".
  if (!text.StartsWith(sep)) text = sep + text;
  if (withAppId) {
    auto core = AppCore::get_Instance();
    text = sep + (core ? core->GetBundleId() : rt::String::Empty()) + text;
  }
  // The address is built now, so it carries the time of the event even if it is sent in a much
  // later run.
  const rt::String url = BuildUrl(kind, text);
  {
    std::lock_guard<std::mutex> hold(g_queueLock);
    g_queueMade = true;
    g_queue.push_back({url, 0, ServerClock::NowMillis()});
  }
  SaveQueue();
}

// Keeps the event in the entry list, then records it with the code as the kind and the event name
// ahead of its values.
void UsageLog::Record(int32_t code, const rt::String& event, const rt::Array<rt::String>& values) {
  if (!g_enabled.load()) return;
  std::vector<rt::String> parts{event};
  for (int32_t i = 0; !values.IsNull() && i < values.Length(); ++i) parts.push_back(values[i]);
  {
    std::lock_guard<std::mutex> hold(g_queueLock);
    if (Config::ModeCode != 5) g_entries.push_back({code, event, values});
  }
  Record(false, BoxedInt::ValueOf(code), rt::Array<rt::String>::FromVector(parts));
}

// Stores a leading "1" and then one line per record: address, failures and creation time, divided
// by tabs. The queue is read when the main-thread step runs, so it saves the state of that moment.
// Escaped text cannot break the lines, since a tab becomes %09 and a line end %0A.
void UsageLog::SaveQueue() {
  if (!g_enabled.load()) return;
  OnMain([] {
    std::lock_guard<std::mutex> hold(g_queueLock);
    std::string text = "1";
    for (size_t i = 0; i < g_queue.size(); ++i) {
      if (i) text += '\n';
      text += g_queue[i].url.ToUtf8() + '\t' + std::to_string(g_queue[i].failures) + '\t' +
              std::to_string(g_queue[i].created);
    }
    PrefsStore::SetString(np::kUsageQueueKey, rt::String::FromUtf8(text));
    PrefsStore::Save();
  });
}

void UsageLog::Init() {
  try {
    // The exchange lets only the first caller through, so a repeated start cannot reload the
    // stored queue over newer records.
    if (g_enabled.exchange(true)) return;
    const rt::String stored = PrefsStore::GetString(np::kUsageQueueKey, rt::String());
    if (!rt::String::IsNullOrEmpty(stored)) {
      std::lock_guard<std::mutex> hold(g_queueLock);
      g_queue.clear();
      g_queueMade = true;
      // Drops the leading "1" that SaveQueue writes; what remains is empty when the queue was
      // saved without records.
      const rt::String rest = stored.Substring(1);
      if (!rest.IsEmpty()) {
        const auto lines = StringUtil::Split(rest, "\n");
        for (int32_t i = 0; i < lines.Length(); ++i) {
          const auto fields = StringUtil::Split(lines[i], "\t");
          if (fields.Length() < 3) throw rt::FormatException("A stored usage record is damaged.");
          Item item;
          item.url = fields[0];
          item.failures = BoxedInt::Parse(fields[1]);
          const std::string created = fields[2].ToUtf8();
          size_t used = 0;
          item.created = std::stoll(created, &used);
          // The conversion stops at the first character that is no digit, so "12x" would pass as
          // 12. Comparing the used length, 2, with the full length, 3, rejects it.
          if (used != created.size()) throw rt::FormatException("A stored usage record is damaged.");
          g_queue.push_back(item);
        }
      }
    } else {
      const rt::String text = PlatformBridge::QueryTextA(rt::String::Empty());
      // The first-start record is built under the lock but recorded after it: recording saves the
      // queue on the main thread, which takes the same lock.
      rt::Array<rt::String> parts;
      {
        std::lock_guard<std::mutex> hold(g_queueLock);
        g_queue.clear();
        g_queueMade = true;
        if (rt::String::IsNullOrEmpty(text)) {
          if (!Config::OffDevice && !Config::DebugMode && Config::PlatformCode == 2) {
            parts = rt::Array<rt::String>(2);
            parts[0] = np::kUsageFirstStartLocale;
            parts[1] = LocaleId::Default()->ToString();
          }
        } else {
          parts = rt::Array<rt::String>(2);
          parts[0] = np::kUsageFirstStartReferrer;
          parts[1] = text;
        }
      }
      // In mode 5 Record returns before it saves, so the empty queue is saved directly instead.
      // The same happens when no first-start parts were made.
      if (!parts.IsNull() && Config::ModeCode != 5)
        Record(true, rt::BoxValue(rt::String(np::kUsageFirstStartKind)), parts);  // saves the queue
      else
        SaveQueue();
    }
    Flush();
  } catch (...) {
  }
}

void UsageLog::Flush() {
  ++g_flushes;
  // Offline every send would fail before leaving: the records wait for a run with a server.
  if (!g_enabled.load() || Config::OffDevice || !Config::NetworkEnabled) return;
  {
    std::lock_guard<std::mutex> hold(g_queueLock);
    if (!g_queueMade || g_queue.empty()) return;
  }
  // A worker that is set means one is still running, so at most one sends at a time and records go
  // out in order.
  std::lock_guard<std::mutex> hold(g_senderLock);
  if (g_sender) return;
  g_sender = rt::New<WorkerThread>([] { SenderBody(); });
  // Started while the lock is held: the worker clears g_sender under the same lock as its last
  // step, so it cannot do so before the start is complete.
  g_sender->Start();
}

// Copies the first item under the lock and sends it without the lock, so recording is not held up
// by the network. The item is removed only after success, so an interrupted send is repeated
// rather than lost.
void UsageLog::SenderBody() {
  try {
    for (;;) {
      Item item;
      {
        std::lock_guard<std::mutex> hold(g_queueLock);
        if (g_queue.empty()) break;
        item = g_queue.front();
      }
      try {
        auto context = rt::New<HttpRequestContext>(false);
        HttpRequestPool::RequestFirstOnWorker(context, item.url, rt::ByteArray(), false);
      } catch (...) {
        {
          std::lock_guard<std::mutex> hold(g_queueLock);
          // The item is still first: nothing else removes items.
          if (!g_queue.empty() && g_queue.front().url == item.url) ++g_queue.front().failures;
        }
        SaveQueue();
        Log::PrintObject(rt::BoxValue(rt::DescribeException(std::current_exception())));
        // Ends the run at the first failure. The item stays in front with its count raised and is
        // tried again by the worker of a later Flush.
        break;
      }
      {
        std::lock_guard<std::mutex> hold(g_queueLock);
        if (!g_queue.empty() && g_queue.front().url == item.url) g_queue.erase(g_queue.begin());
      }
      SaveQueue();
    }
  } catch (...) {
  }
  std::lock_guard<std::mutex> hold(g_senderLock);
  // Reached after an empty queue, a failure or an exception alike; without it, Flush would take
  // the worker for running and start no other.
  g_sender = nullptr;
}

std::vector<UsageLog::Item> UsageLog::QueueForTests() {
  std::lock_guard<std::mutex> hold(g_queueLock);
  return g_queue;
}

bool UsageLog::SenderRunningForTests() {
  std::lock_guard<std::mutex> hold(g_senderLock);
  return static_cast<bool>(g_sender);
}

std::vector<UsageLog::Entry> UsageLog::Queued() {
  std::lock_guard<std::mutex> hold(g_queueLock);
  return g_entries;
}

int32_t UsageLog::FlushCount() { return g_flushes.load(); }

// Enables recording without Init, so the stored queue is not loaded and no first-start record is
// made.
void UsageLog::ResetForTests() {
  std::lock_guard<std::mutex> hold(g_queueLock);
  g_queue.clear();
  g_entries.clear();
  g_queueMade = true;
  g_flushes.store(0);
  g_enabled.store(true);
}

void UsageLog::DisableForTests() {
  std::lock_guard<std::mutex> hold(g_queueLock);
  g_queue.clear();
  g_entries.clear();
  g_queueMade = false;
  g_flushes.store(0);
  g_enabled.store(false);
}

}  // namespace vmf
