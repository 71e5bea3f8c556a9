// The periodic report with the clock and the report thread's sleeps injected: the period start,
// due after one interval, a provider answering none, the back-off schedule, a clock that moves
// back; packing; diagnostics parts; bulk downloads in slices and their refusals; number lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/config.h"
#include "framework/base/string_util.h"
#include "framework/net/coded_library_exception.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/net_protocol.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/huffman_codec.h"
#include "framework/storage/prefs_store.h"
#include "framework/text/language.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "tests/support/game_server.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/service_core.h"

namespace vmf {
namespace {

namespace np = net_protocol;

rt::String U(const std::string& s) { return rt::String::FromUtf8(s); }
rt::ByteArray Bytes(const std::string& s) { return rt::ByteArray::FromVector(std::vector<uint8_t>(s.begin(), s.end())); }
std::string Text(const rt::ByteArray& b) { return b.IsNull() ? "<null>" : std::string(b.Data(), b.Data() + b.Length()); }

constexpr int64_t kStart = 1700000000000;  // ms

class ReportTest : public test_support::ServiceCoreTest {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<testing::GameServer>(); }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    StartCore();
    UseAddressSettings();
    Config::DebugMode = true;
    UseServerSettings();
    for (const char* key : {np::kReportIntervalKey, np::kReportStartKey, np::kReportDueKey, np::kReportLastKey})
      PrefsStore::DeleteKey(U(key));
    service_ = rt::New<OnlineServiceBase>();
    SignIn(*service_);
    service_->stepsFinished = true;
    service_->serverBase = U(server_->Url());
    OnlineServiceBase::SetUrlPrefixBase(U(server_->Url()));
    OnlineServiceBase::Register(service_);
    now_ = kStart;
    rt::Clock::SetSource([this] { return now_.load(); });
    // The report thread's long sleeps are noted and skipped; the pool's short waits stay real.
    rt::SetSleepHook([this](int32_t ms) {
      if (ms >= 30000) {
        std::lock_guard<std::mutex> hold(lock_);
        sleeps_.push_back(ms);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    });
  }
  void TearDown() override {
    service_->JoinReportThread();
    rt::SetSleepHook(nullptr);
    rt::Clock::SetSource(nullptr);
    OnlineServiceBase::Register(nullptr);
    OnlineServiceBase::SetUrlPrefixBase(rt::String());
    for (const char* key : {np::kReportIntervalKey, np::kReportStartKey, np::kReportDueKey, np::kReportLastKey})
      PrefsStore::DeleteKey(U(key));
    Language::ForcedIndex = -1;
    Config::DebugMode = true;
    Config::LogEnabled = true;
    Config::NetworkEnabled = false;
    Config::SerialisedRequests = true;
    HttpRequestPool::ResetForTests();
    StopCore();
  }
  // One frame's check, then the main thread serves the report thread until it ends.
  void Frame() {
    service_->CheckReportDue();
    while (service_->IsReportRunning()) {
      core_->DrainTasks();
      std::this_thread::yield();
    }
    service_->JoinReportThread();
  }
  std::vector<int32_t> Sleeps() {
    std::lock_guard<std::mutex> hold(lock_);
    return sleeps_;
  }
  static int32_t Pref(const char* key) { return PrefsStore::GetInt(U(key), -7); }
  static size_t Uploads() {
    const std::string all = server_->Get("/report/list");
    return static_cast<size_t>(std::count(all.begin(), all.end(), '\n'));
  }

  static std::unique_ptr<testing::GameServer> server_;
  rt::Ref<OnlineServiceBase> service_;
  std::atomic<int64_t> now_{kStart};
  std::mutex lock_;
  std::vector<int32_t> sleeps_;
};

std::unique_ptr<testing::GameServer> ReportTest::server_;

rt::ByteArray Compressible() { return Bytes(std::string(400, 'a') + "report body" + std::string(400, 'b')); }

TEST_F(ReportTest, ThePeriodStartsThenTheReportIsDueAfterOneInterval) {
  const size_t before = Uploads();
  service_->SetReportProviderInterval([] { return Compressible(); }, 1000000);
  EXPECT_EQ(1000, Pref(np::kReportIntervalKey));
  // The first check after installation only records the period start.
  Frame();
  EXPECT_EQ(kStart / 1000, Pref(np::kReportStartKey));
  EXPECT_EQ(-7, Pref(np::kReportDueKey));
  now_ = kStart + 1000000;  // exactly one interval: not yet
  Frame();
  EXPECT_EQ(-7, Pref(np::kReportDueKey));
  EXPECT_EQ(before, Uploads());
  now_ = kStart + 1001000;  // one interval and a second
  Frame();
  EXPECT_EQ(before + 1, Uploads());
  EXPECT_EQ((std::vector<int32_t>{180000}), Sleeps());
  EXPECT_EQ(-7, Pref(np::kReportDueKey));
  EXPECT_EQ(-7, Pref(np::kReportIntervalKey));  // later checks use the report interval
  EXPECT_EQ((kStart + 1001000) / 1000, Pref(np::kReportStartKey));
  EXPECT_EQ(kStart + 1001000, OnlineServiceBase::GetLastReportTime());
  EXPECT_EQ(0, service_->GetReportFailures());
  // The upload is the packed report: the marker, then the Huffman data.
  const std::string all = server_->Get("/report/list");
  const std::string last = all.substr(all.rfind("u1 "), all.size());
  EXPECT_EQ("u1 52504B", last.substr(0, 9));
}

TEST_F(ReportTest, ProviderAnsweringNoneAndTheBackOffSchedule) {
  const size_t before = Uploads();
  bool answer = false;
  service_->SetReportProviderInterval([&answer] { return answer ? Compressible() : rt::ByteArray(); }, 1000000);
  OnlineServiceBase::MarkReportDue();
  Frame();
  // No upload, due again, retried after 30 s.
  EXPECT_EQ(1, Pref(np::kReportDueKey));
  EXPECT_EQ((std::vector<int32_t>{30000}), Sleeps());
  EXPECT_EQ(before, Uploads());
  // Transfer failures: 5, 10, 30 minutes, then 60 for every later one.
  answer = true;
  testing::LoopbackHttpServer peer;
  peer.Answer(200, "NG 500\tdown");
  service_->serverBase = U(peer.Url(""));
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ((std::vector<int32_t>{30000, 300000, 600000, 1800000, 3600000, 3600000}), Sleeps());
  EXPECT_EQ(5, service_->GetReportFailures());
  EXPECT_EQ(1, Pref(np::kReportDueKey));
  // A success resets the count.
  service_->serverBase = U(server_->Url());
  Frame();
  EXPECT_EQ(0, service_->GetReportFailures());
  EXPECT_EQ(before + 1, Uploads());
  EXPECT_EQ(180000, Sleeps().back());
}

TEST_F(ReportTest, NothingRunsWithoutStepsProviderOrPermission) {
  OnlineServiceBase::MarkReportDue();
  Frame();  // no provider
  EXPECT_TRUE(Sleeps().empty());
  service_->SetReportProviderInterval([] { return Compressible(); }, 1000000);
  service_->stepsFinished = false;
  Frame();
  EXPECT_TRUE(Sleeps().empty());
  EXPECT_EQ(1, Pref(np::kReportDueKey));
  // A clock that moved back restarts the period instead of making a report due.
  service_->stepsFinished = true;
  PrefsStore::DeleteKey(U(np::kReportDueKey));
  PrefsStore::SetInt(U(np::kReportStartKey), static_cast<int32_t>(kStart / 1000 + 5000));
  Frame();
  EXPECT_EQ(kStart / 1000, Pref(np::kReportStartKey));
  EXPECT_EQ(-7, Pref(np::kReportDueKey));
  EXPECT_TRUE(Sleeps().empty());
  // The random interval lies between three and seven days.
  service_->SetReportProvider([] { return Compressible(); });
  EXPECT_GE(service_->GetReportInterval(), 259200000);
  EXPECT_LT(service_->GetReportInterval(), 259200000 + 345600000);
}

TEST_F(ReportTest, PackReportKeepsDataThatDoesNotShrink) {
  std::string mixed;
  for (int i = 0; i < 256; ++i) mixed.push_back(static_cast<char>(i));
  struct Case {
    const char* name;
    rt::ByteArray in;
  };
  for (const Case& c : {Case{"empty", Bytes("")}, Case{"one byte", Bytes("x")}, Case{"every byte once", Bytes(mixed)}})
    for (bool verify : {true, false})
      EXPECT_EQ(Text(c.in), Text(OnlineServiceBase::PackReport(c.in, verify))) << c.name;
  EXPECT_TRUE(OnlineServiceBase::PackReport(rt::ByteArray(), true).IsNull());
  const rt::ByteArray packed = OnlineServiceBase::PackReport(Compressible(), true);
  ASSERT_GT(packed.Length(), 3);
  EXPECT_LT(packed.Length(), Compressible().Length());
  EXPECT_EQ("RPK", Text(packed).substr(0, 3));
  EXPECT_EQ(Text(Compressible()), Text(HuffmanCodec::Decompress(Bytes(Text(packed).substr(3)))));
}

TEST_F(ReportTest, DiagnosticsParts) {
  const rt::ByteArray data = Bytes(std::string(2500000, 'd'));
  const auto parts = OnlineServiceBase::BuildDiagnosticsParts(data, U("note"), nullptr);
  ASSERT_EQ(4u, parts.size());
  const std::string text = Text(parts[0].data);
  EXPECT_EQ("text", parts[0].name.ToUtf8());
  for (const char* line : {"service: 7\n", "login: u1\n", "locale: ", "\nnote\n"})
    EXPECT_NE(std::string::npos, text.find(line)) << line << " in " << text;
  struct Slice {
    int32_t index, length;
  };
  for (const Slice& s : {Slice{0, 1048576}, Slice{1, 1048576}, Slice{2, 402848}}) {
    const auto& p = parts[static_cast<size_t>(s.index + 1)];
    EXPECT_EQ("data", p.name.ToUtf8());
    EXPECT_EQ(s.index, p.index);
    EXPECT_EQ(s.length, p.data.Length());
  }
  // A failure adds its line and its text from the short type name, with the code.
  const auto failed = OnlineServiceBase::BuildDiagnosticsParts(
      rt::ByteArray(), U("ends\n"), std::make_exception_ptr(CodedLibraryException(-1009, U("offline"))));
  ASSERT_EQ(1u, failed.size());
  const std::string ftext = Text(failed[0].data);
  EXPECT_NE(std::string::npos, ftext.find("\nends\nfailure: ")) << ftext;
  EXPECT_EQ(std::string::npos, ftext.find("ends\n\n"));
  EXPECT_NE(std::string::npos, ftext.find("CodedLibraryException")) << ftext;
  EXPECT_EQ(",-1009", ftext.substr(ftext.size() - 6)) << ftext;

  // Uploaded part by part with the progress (the loopback server takes posts of up to 8 KiB).
  std::atomic<int32_t> progress{-1};
  service_->UploadDiagnostics(&progress, Bytes(std::string(5000, 'e')), U("crash/in?town"), U("extra line"),
                              std::make_exception_ptr(rt::IOException(U("lost"))));
  EXPECT_EQ(100, progress.load());
  const std::string listed = server_->Get("/diag/list");
  for (const char* want : {"7 1 com.vemra.game text 0 diag-", "bundle: com.vemra.game\nextra line\nfailure: ",
                           "7 1 com.vemra.game data 0 diag-", "_crashintown 5000\n"})
    EXPECT_NE(std::string::npos, listed.find(want)) << want << " in " << listed;
}

TEST_F(ReportTest, BulkDownloadsInSlices) {
  std::atomic<int32_t> progress{-1};
  const rt::ByteArray got = service_->DownloadBulk(&progress, U("pattern-2500000"));
  ASSERT_EQ(2500000, got.Length());
  bool same = true;
  for (int32_t i = 0; i < got.Length() && same; ++i) same = got[i] == static_cast<uint8_t>((i * 7 + 3) & 0xFF);
  EXPECT_TRUE(same);
  EXPECT_EQ(100, progress.load());
  const std::string log = server_->Log();
  for (const char* range : {"range=0+1048576", "range=1048576+1048576", "range=2097152+402848"})
    EXPECT_NE(std::string::npos, log.find(range)) << range;
  EXPECT_EQ(Text(Bytes("bulk hello")), Text(service_->DownloadBulk(nullptr, U("hello"))));
  // "NG" with -200: an empty result, for an unknown name and for none.
  EXPECT_EQ(0, service_->DownloadBulk(nullptr, U("missing")).Length());
  EXPECT_EQ(0, service_->DownloadBulk(nullptr, rt::String()).Length());
  // Release runs tell the server the download is done.
  Config::DebugMode = false;
  EXPECT_EQ(10, service_->DownloadBulk(nullptr, U("hello")).Length());
  EXPECT_NE(std::string::npos, server_->Log().find("done=hello"));
  Config::DebugMode = true;

  testing::LoopbackHttpServer peer;
  OnlineServiceBase::SetUrlPrefixBase(U(peer.Url("")));
  struct Case {
    const char* name;
    std::string reply;
  };
  // Another code after "NG", a size that is no number, a slice longer than the download.
  for (const Case& c : {Case{"NG -5", "NG\n-5"}, Case{"NG alone", "NG"}, Case{"no number", "lots"},
                        Case{"over-long slice", "1  "}})
  {
    peer.Answer(200, c.reply);
    EXPECT_THROW(service_->DownloadBulk(nullptr, U("x")), rt::Exception) << c.name;
  }
  peer.Answer(200, "NG\n-200");
  EXPECT_EQ(0, service_->DownloadBulk(nullptr, U("x")).Length());
}

TEST_F(ReportTest, NumberListsRoundTripInDebugRuns) {
  OnlineServiceBase::SetNumberListKeyPathForTests(std::string(VMF_SOURCE_DIR) + "/data/settings/number_list_key.txt");
  const rt::String text = U("町の記録 town");
  const rt::String numbers = OnlineServiceBase::ScrambleToNumbers(text);
  ASSERT_GT(numbers.Length(), 0);
  const rt::Array<int32_t> values = StringUtil::ParseIntList(numbers, U(","));
  for (int32_t i = 0; i < values.Length(); ++i) EXPECT_TRUE(values[i] >= 0 && values[i] <= 255);
  EXPECT_EQ(text.ToUtf8(), OnlineServiceBase::UnscrambleNumbers(values).ToUtf8());
  Config::DebugMode = false;
  EXPECT_EQ("", OnlineServiceBase::ScrambleToNumbers(text).ToUtf8());
  OnlineServiceBase::SetNumberListKeyPathForTests("");
}

}  // namespace
}  // namespace vmf
