// The periodic report: a provider registered on the main thread, a due check every frame that
// starts one report thread at a time, the thread's upload with back-off on failure; the bulk
// upload of diagnostics in 1 MiB parts, the bulk download by name in 1 MiB slices, and the
// number lists of debug runs.
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "framework/app/app_core.h"
#include "framework/app/base64.h"
#include "framework/app/config.h"
#include "framework/app/storage_exception.h"
#include "framework/base/calendar_fields.h"
#include "framework/base/locale_id.h"
#include "framework/base/percent_encoding.h"
#include "framework/base/random_source.h"
#include "framework/base/server_clock.h"
#include "framework/base/string_factory.h"
#include "framework/base/string_ops.h"
#include "framework/base/string_util.h"
#include "framework/base/system_calls.h"
#include "framework/base/worker_thread.h"
#include "framework/net/coded_library_exception.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/net_protocol.h"
#include "framework/net/on_main.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/huffman_codec.h"
#include "framework/storage/prefs_store.h"
#include "framework/storage/scramble_key_file.h"
#include "framework/storage/xor_scrambler.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace vmf {

namespace np = net_protocol;
using net_internal::OnMain;

namespace {

rt::String U(const char* s) { return rt::String::FromUtf8(s); }
rt::String U(const std::string& s) { return rt::String::FromUtf8(s); }
rt::String Decimal(int64_t v) { return rt::String::FromUtf8(std::to_string(v)); }
rt::String Param(const char* name, const rt::String& value) { return OnlineServiceBase::BuildUrl(U(name), value); }
rt::String Presence(const char* name) { return U(std::string(np::kParamSeparator) + name + "="); }

rt::String BundleId() {
  auto core = AppCore::get_Instance();
  return core ? core->GetBundleId() : rt::String(u"");
}

// The report's marker in front of packed data.
constexpr uint8_t kReportMarker[3] = {0x52, 0x50, 0x4B};
constexpr int32_t kSliceBytes = 1048576;

std::mutex g_numberKeyLock;
std::string g_numberKeyPath;

rt::ByteArray NumberListKey() {
  std::string path;
  {
    std::lock_guard<std::mutex> hold(g_numberKeyLock);
    path = g_numberKeyPath;
  }
  if (path.empty()) path = engine::Application::DataPath().ToUtf8() + "/" + np::kNumberListKeyFile;
  const rt::ByteArray key = ScrambleKeyFile::Read(path);
  if (key.IsNull() || key.Length() != 4) throw rt::IOException(U("The number-list key is missing or damaged: " + path));
  return key;
}

rt::String Key(const char* name) { return U(name); }

// A two-digit field with a leading zero.
std::string Two(int32_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }

bool StartsWithNg(const rt::ByteArray& b, int32_t minLength) {
  return !b.IsNull() && b.Length() >= minLength && b[0] == 'N' && b[1] == 'G';
}

void StoreProgress(std::atomic<int32_t>* progress, int32_t value) {
  if (progress) progress->store(value);
}

}  // namespace

void OnlineServiceBase::SetNumberListKeyPathForTests(const std::string& path) {
  std::lock_guard<std::mutex> hold(g_numberKeyLock);
  g_numberKeyPath = path;
}

void OnlineServiceBase::SetReportProvider(ReportDataProvider provider) {
  RandomSource random(static_cast<int32_t>(SystemCalls::NowMillis() & 0xFFFFFFFF));
  const int64_t interval = 259200000LL + static_cast<int64_t>(random.Next()) % 345600000LL;
  SetReportProviderInterval(std::move(provider), interval);
}

void OnlineServiceBase::SetReportProviderInterval(ReportDataProvider provider, int64_t intervalMs) {
  {
    std::lock_guard<std::mutex> hold(reportLock_);
    reportProvider_ = std::move(provider);
  }
  reportInterval_.store(intervalMs);
  if (intervalMs > 0 && !PrefsStore::HasKey(Key(np::kReportIntervalKey))) {
    PrefsStore::SetInt(Key(np::kReportIntervalKey), static_cast<int32_t>(intervalMs / 1000));
    PrefsStore::Save();
  }
}

void OnlineServiceBase::CheckReportDue() {
  if (reportRunning_.load() || !stepsFinished.load()) return;
  {
    std::lock_guard<std::mutex> hold(reportLock_);
    if (!reportProvider_) return;
  }
  const int64_t interval = reportInterval_.load();
  if (IsUploadAllowed() && !NeedsSync() && interval > 0) {
    const int64_t length = PrefsStore::HasKey(Key(np::kReportIntervalKey))
                               ? PrefsStore::GetInt(Key(np::kReportIntervalKey))
                               : interval / 1000;
    const int64_t now = ServerClock::NowMillis() / 1000;
    if (!PrefsStore::HasKey(Key(np::kReportStartKey))) {
      PrefsStore::SetInt(Key(np::kReportStartKey), static_cast<int32_t>(now));
      PrefsStore::Save();
    }
    const int64_t elapsed = now - PrefsStore::GetInt(Key(np::kReportStartKey));
    if (elapsed < 0) {
      PrefsStore::SetInt(Key(np::kReportStartKey), static_cast<int32_t>(now));
      PrefsStore::Save();
    } else if (length < elapsed) {
      PrefsStore::SetInt(Key(np::kReportDueKey), 1);
      PrefsStore::SetInt(Key(np::kReportStartKey), static_cast<int32_t>(now));
      PrefsStore::DeleteKey(Key(np::kReportIntervalKey));
      PrefsStore::Save();
    }
  }
  if (PrefsStore::GetInt(Key(np::kReportDueKey), 0) != 1) return;
  std::lock_guard<std::mutex> hold(reportLock_);
  if (reportThread_) reportThread_->Join();  // it ended: it cleared the flag last
  reportRunning_.store(true);
  // The thread keeps the service alive while it runs; JoinReportThread lets go of it.
  rt::Ref<OnlineServiceBase> self(std::static_pointer_cast<OnlineServiceBase>(shared_from_this()));
  reportThread_ = rt::New<WorkerThread>([self] {
    try {
      OnMain([] { PrefsStore::DeleteKey(Key(np::kReportDueKey)); });
      if (self->RunReport()) {
        self->reportFailures_.store(0);
        WorkerThread::Sleep(180000);
      } else {
        OnMain([] { PrefsStore::SetInt(Key(np::kReportDueKey), 1); });
        WorkerThread::Sleep(30000);
      }
    } catch (...) {
      try {
        OnMain([] { PrefsStore::SetInt(Key(np::kReportDueKey), 1); });
      } catch (...) {
      }
      const int32_t failures = self->reportFailures_.load();
      WorkerThread::Sleep(failures <= 0 ? 300000 : failures == 1 ? 600000 : failures == 2 ? 1800000 : 3600000);
      self->reportFailures_.store(failures + 1);
    }
    self->reportRunning_.store(false);
  });
  reportThread_->Start();
}

void OnlineServiceBase::JoinReportThread() {
  rt::Ref<WorkerThread> thread;
  {
    std::lock_guard<std::mutex> hold(reportLock_);
    thread = reportThread_;
  }
  if (thread) thread->Join();
  std::lock_guard<std::mutex> hold(reportLock_);
  if (reportThread_ == thread) reportThread_ = nullptr;
}

bool OnlineServiceBase::RunReport() {
  ReportDataProvider provider;
  {
    std::lock_guard<std::mutex> hold(reportLock_);
    provider = reportProvider_;
  }
  if (!provider) return false;
  rt::ByteArray data;
  try {
    data = provider();
  } catch (...) {
    return false;
  }
  if (data.IsNull()) return false;
  UploadReport(data);
  OnMain([] {
    const int32_t now = static_cast<int32_t>(ServerClock::NowMillis() / 1000);
    PrefsStore::SetInt(Key(np::kReportLastKey), now);
    PrefsStore::DeleteKey(Key(np::kReportDueKey));
    PrefsStore::SetInt(Key(np::kReportStartKey), now);
    PrefsStore::Save();
  });
  SaveSettings();
  return true;
}

void OnlineServiceBase::UploadReport(const rt::ByteArray& data) {
  const rt::ByteArray packed = PackReport(data, true);
  const rt::String target = GetReportTarget();
  rt::String prefix;
  if (target.IsNull() || target.Length() == 0)
    prefix = U(np::kReportDefaultPrefix);
  else if (target.StartsWith(U(np::kSchemeStart)))
    prefix = target + U(np::kReportTargetSuffix);  // a loopback target names its own scheme
  else
    prefix = U(np::kSecureScheme) + target + U(np::kReportTargetSuffix);
  const rt::String address = prefix + U(np::kReportUploadPath) + rt::String::FromChar(np::kQueryMark) +
                             Param(np::kActionParam, U(np::kActReport)).Substring(1) +
                             Param(np::kBundleParam, BundleId()) + Param(np::kLoginParam, loginId.Get());
  Request(address, packed);
}

rt::String OnlineServiceBase::GetReportTarget() {
  const rt::ByteArray reply = RequestNoBody(U(np::kReportTargetPath) + rt::String::FromChar(np::kQueryMark) +
                                            IntParam(U(np::kReportVersionParam), Config::VersionCode).Substring(1) +
                                            Param(np::kLoginParam, loginId.Get()));
  return reply.IsNull() ? rt::String(u"") : StringFactory::FromUtf8(reply);
}

rt::ByteArray OnlineServiceBase::PackReport(const rt::ByteArray& bytes, bool verify) {
  if (bytes.IsNull() || bytes.Length() == 0) return bytes;
  try {
    const rt::ByteArray c = HuffmanCodec::Compress(bytes);
    if (c.IsNull() || c.Length() >= bytes.Length()) return bytes;
    if (verify) {
      const rt::ByteArray back = HuffmanCodec::Decompress(c);
      if (back.IsNull() || back.Length() != bytes.Length() ||
          !std::equal(back.Data(), back.Data() + back.Length(), bytes.Data()))
        return bytes;
    }
    std::vector<uint8_t> out(kReportMarker, kReportMarker + 3);
    out.insert(out.end(), c.Data(), c.Data() + c.Length());
    return rt::ByteArray::FromVector(std::move(out));
  } catch (const rt::Exception&) {
    return bytes;
  }
}

void OnlineServiceBase::MarkReportDue() {
  OnMain([] {
    PrefsStore::SetInt(Key(np::kReportDueKey), 1);
    PrefsStore::Save();
  });
}

int64_t OnlineServiceBase::GetLastReportTime() {
  int64_t seconds = 0;
  OnMain([&] { seconds = PrefsStore::GetInt(Key(np::kReportLastKey), 0); });
  return seconds * 1000;
}

std::vector<OnlineServiceBase::ReportPart> OnlineServiceBase::BuildDiagnosticsParts(const rt::ByteArray& data,
                                                                                   const rt::String& textIn,
                                                                                   std::exception_ptr failure) {
  const rt::Ref<OnlineServiceBase> s = Instance();
  std::string t;
  const rt::String property = Config::GetDeviceProperty();
  t += np::kDiagDeviceField;
  t += property.IsNull() ? "" : property.ToUtf8();
  t += np::kDiagDeviceOpen;
  t += Config::OffDevice ? np::kDiagOffDevice : np::kDiagOnDevice;
  t += np::kDiagDeviceClose;
  t += np::kDiagServiceField + std::to_string(s->GetServiceNumber()) + "\n";
  const std::string login = s->loginId.Get().ToUtf8();
  if (!login.empty()) t += np::kDiagLoginField + login + "\n";
  const rt::Ref<LocaleId> locale = LocaleId::Default();
  t += np::kDiagLocaleField + (locale ? locale->ToString().ToUtf8() : std::string()) + "\n";
  const std::string given = textIn.IsNull() ? std::string() : textIn.ToUtf8();
  t += given;
  if (given.empty() || given.back() != '\n') t += "\n";
  if (failure) {
    const std::string url = HttpRequestPool::GetLastFailedUrl().IsNull() ? std::string()
                                                                          : HttpRequestPool::GetLastFailedUrl().ToUtf8();
    std::string file;
    if (!url.empty()) {
      const size_t slash = url.rfind('/');
      file = slash == std::string::npos ? url : url.substr(slash + 1);
      const size_t dot = file.rfind('.');
      if (dot != std::string::npos) file = file.substr(0, dot);
    }
    t += np::kDiagFailureField + file + np::kListSeparator + std::to_string(HttpRequestPool::GetLastStatus()) + "\n";
    std::string described = rt::DescribeException(failure).ToUtf8();
    try {
      std::rethrow_exception(failure);
    } catch (const rt::Exception& e) {
      std::string name = e.ClassName().ToUtf8();
      const size_t dot = name.rfind('.');
      if (dot != std::string::npos) name = name.substr(dot + 1);
      const size_t at = described.find(name);
      if (at != std::string::npos) described = described.substr(at);
      if (const auto* coded = dynamic_cast<const CodedLibraryException*>(&e))
        described += np::kListSeparator + std::to_string(coded->get_Code());
      else if (const auto* stored = dynamic_cast<const StorageException*>(&e))
        described += np::kListSeparator + std::to_string(stored->get_Code());
    } catch (...) {
    }
    t += described;
  }
  std::vector<ReportPart> parts;
  parts.push_back({U(np::kDiagTextPart), StringOps::ToUtf8(U(t)), 0});
  const int32_t n = data.IsNull() ? 0 : data.Length();
  for (int32_t at = 0, k = 0; at < n; at += kSliceBytes, ++k) {
    const int32_t count = std::min(kSliceBytes, n - at);
    std::vector<uint8_t> slice(data.Data() + at, data.Data() + at + count);
    parts.push_back({U(np::kDiagDataPart), rt::ByteArray::FromVector(std::move(slice)), k});
  }
  return parts;
}

void OnlineServiceBase::UploadDiagnostics(std::atomic<int32_t>* progress, const rt::ByteArray& data,
                                          const rt::String& text, const rt::String& extra,
                                          std::exception_ptr failure) {
  StoreProgress(progress, 0);
  const rt::Ref<CalendarFields> now = CalendarFields::Now();
  now->SetMillis(SystemCalls::NowMillis());
  const std::string stamp = std::to_string(now->Get(CalendarFields::kYear)) + "." +
                            Two(now->Get(CalendarFields::kMonth) + 1) + "." +
                            Two(now->Get(CalendarFields::kDayOfMonth)) + np::kDiagStampSeparator +
                            Two(now->Get(CalendarFields::kHourOfDay)) + "." + Two(now->Get(CalendarFields::kMinute)) +
                            "." + Two(now->Get(CalendarFields::kSecond));
  rt::String cleaned = text.IsNull() ? rt::String(u"") : text;
  for (const char* removed : np::kDiagRemovedTexts) cleaned = cleaned.Replace(U(removed), rt::String(u""));
  cleaned = cleaned.Trim();
  if (cleaned.Length() > 0) cleaned = PercentEncoding::Encode(U(np::kDiagNoteHead) + cleaned);
  const rt::String reportName = U(np::kDiagNameHead) + U(stamp) + U(np::kDiagNameMiddle) + cleaned;
  const rt::Ref<OnlineServiceBase> s = Instance();
  rt::String base = GetUrlPrefix() + Presence(np::kServiceParam) + Decimal(s->GetServiceNumber());
  if (failure) base = base + U(np::kDiagFailedFlag);
  base = base + Presence(np::kBundleParam) + BundleId();
  rt::String line = U(np::kDiagBundleLine) + BundleId();
  if (!extra.IsNull()) line = line + U("\n") + extra;
  const std::vector<ReportPart> parts = BuildDiagnosticsParts(data, line, failure);
  const int32_t n = static_cast<int32_t>(parts.size());
  for (int32_t i = 0; i < n; ++i) {
    const ReportPart& part = parts[static_cast<size_t>(i)];
    HttpRequestPool::RequestFirst(base + U(np::kDiagPartPath) + part.name + U("/") + Decimal(part.index) + U("/") +
                                      reportName,
                                  part.data, true);
    StoreProgress(progress, 100 * (i + 1) / n);
  }
}

rt::ByteArray OnlineServiceBase::DownloadBulk(std::atomic<int32_t>* progress, const rt::String& name) {
  StoreProgress(progress, 0);
  const bool named = !name.IsNull() && name.Length() > 0;
  const rt::String head = GetUrlPrefix() + Presence(np::kServiceParam) + Decimal(GetServiceNumber());
  const rt::String base =
      head + U(np::kBulkPath) + (named ? PercentEncoding::Encode(name) + U("/") : U(np::kBulkUnnamed));
  const rt::ByteArray sizeReply = HttpRequestPool::RequestFirst(base + U(np::kBulkSize), rt::ByteArray(), false);
  if (StartsWithNg(sizeReply, 2)) {
    const rt::Array<rt::String> lines = StringUtil::Split(StringFactory::FromUtf8(sizeReply), U("\n"));
    int32_t code = 0;
    if (lines.Length() > 1 && rt::TryParseInt32(lines[1].Trim(), code) && code == -200) return rt::ByteArray(0);
    throw rt::IOException(U("The bulk download was refused."));
  }
  int32_t size = 0;
  if (sizeReply.IsNull() || !rt::TryParseInt32(StringFactory::FromUtf8(sizeReply).Trim(), size) || size < 0)
    throw rt::FormatException(U("The bulk download's size is not a number."));
  std::vector<uint8_t> buffer(static_cast<size_t>(size), 0);
  for (int32_t m = 0; m < size;) {
    const int32_t count = std::min(size - m, kSliceBytes);
    const rt::ByteArray reply = HttpRequestPool::RequestFirst(
        base + U(np::kBulkRange) + Decimal(m) + U("/") + Decimal(count), rt::ByteArray(), false);
    if (StartsWithNg(reply, 2)) throw rt::IOException(U("The bulk download was refused in a slice."));
    const int32_t got = reply.IsNull() ? 0 : reply.Length();
    if (got > size - m) throw rt::IOException(U("A bulk slice runs past the end of the download."));
    std::copy(reply.Data(), reply.Data() + got, buffer.begin() + m);
    m += count;
    StoreProgress(progress, static_cast<int32_t>(static_cast<int64_t>(m) * 100 / size));
  }
  if (!Config::DebugMode && named)
    HttpRequestPool::RequestFirst(head + U(np::kBulkDone) + PercentEncoding::Encode(name), rt::ByteArray(), true);
  return rt::ByteArray::FromVector(std::move(buffer));
}

rt::String OnlineServiceBase::ScrambleToNumbers(const rt::String& text) {
  if (!Config::DebugMode) return rt::String(u"");
  const rt::ByteArray bytes = XorScrambler::XorWithKey(StringOps::ToUtf8(Base64::EncodeText(text)), NumberListKey());
  std::string out;
  for (int32_t i = 0; i < bytes.Length(); ++i) {
    if (i > 0) out += np::kListSeparator;
    out += std::to_string(static_cast<uint32_t>(bytes[i]));
  }
  return U(out);
}

rt::String OnlineServiceBase::UnscrambleNumbers(const rt::Array<int32_t>& values) {
  std::vector<uint8_t> bytes;
  for (int32_t i = 0; i < values.Length(); ++i) bytes.push_back(static_cast<uint8_t>(values[i] & 0xFF));
  const rt::ByteArray plain = XorScrambler::XorWithKey(rt::ByteArray::FromVector(std::move(bytes)), NumberListKey());
  const rt::ByteArray decoded = Base64::DecodeText(plain);
  if (decoded.IsNull()) throw rt::FormatException(U("The number list is not a scrambled text."));
  return StringFactory::FromUtf8(decoded);
}

}  // namespace vmf
