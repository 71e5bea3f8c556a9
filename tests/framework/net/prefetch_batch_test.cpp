// The prefetch batch: its pattern lines, the key that undoes the query protection, and two runs
// against the loopback server (recorded, saved, fetched in one batch, served once to the same
// address and body, sticky patterns carried over, nothing while inactive), the second made from a
// worker thread while this thread serves the main-thread queue.
#include "framework/net/prefetch_batch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/base/worker_thread.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/online_service_base.h"
#include "framework/net/request_params.h"
#include "framework/storage/prefs_store.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"
#include "tests/support/game_server.h"
#include "tests/support/service_core.h"

namespace vmf {
namespace {

constexpr const char* kSavedKey = "vmf.prefetch.saved";

rt::String U(const std::string& s) { return rt::String::FromUtf8(s); }
std::string Text(const rt::ByteArray& b) { return b.IsNull() ? "<null>" : std::string(b.Data(), b.Data() + b.Length()); }

rt::Array<rt::String> Lines(std::initializer_list<const char*> texts) {
  rt::Array<rt::String> out(static_cast<int32_t>(texts.size()));
  int32_t i = 0;
  for (const char* t : texts) out[i++] = t;
  return out;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class PrefetchTest : public test_support::ServiceCoreTest {
 protected:
  void SetUp() override {
    StartCore();
    UseAddressSettings();
    UseServerSettings();
    PrefsStore::DeleteKey(kSavedKey);
    PrefetchBatch::ResetForTests();
    service_ = rt::New<OnlineServiceBase>();
    SignIn(*service_);
    service_->serverBase = U("http://h");
    OnlineServiceBase::Register(service_);
  }
  void TearDown() override {
    PrefetchBatch::ResetForTests();
    PrefsStore::DeleteKey(kSavedKey);
    OnlineServiceBase::Register(nullptr);
    OnlineServiceBase::SetOffline(false);
    Language::ForcedIndex = -1;
    Config::DebugMode = true;
    Config::LogEnabled = true;
    Config::NetworkEnabled = false;
    Config::SerialisedRequests = true;
    HttpRequestPool::ResetForTests();
    StopCore();
  }
  // Runs body on a thread of its own while this (main) thread serves the main-thread queue.
  void Off(const std::function<void()>& body) {
    std::atomic<bool> done{false};
    auto t = rt::New<WorkerThread>([&] {
      try {
        body();
      } catch (...) {
        ADD_FAILURE() << "failure off the main thread: " << rt::DescribeException(std::current_exception()).ToUtf8();
      }
      done = true;
    });
    t->Start();
    while (!done) {
      core_->DrainTasks();
      std::this_thread::yield();
    }
    t->Join();
    core_->DrainTasks();
  }
  static rt::Ref<RequestParams> Ask(int32_t user, int32_t no, const char* name) {
    auto r = rt::New<RequestParams>(user, no, false);
    r->AddName(name);
    return r;
  }
  rt::Ref<OnlineServiceBase> service_;
};

TEST_F(PrefetchTest, TheBuiltInLinesAreTheDataFile) {
  std::ifstream in(std::string(VMF_SOURCE_DIR) + "/data/online/prefetch_patterns.tsv");
  std::vector<std::string> rows;
  std::string line;
  bool header = false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (!header) {
      header = true;
      continue;
    }
    rows.push_back(line);
  }
  EXPECT_EQ(9u, rows.size());
  EXPECT_EQ(rows, PrefetchBatch::BuiltInLines());
}

TEST_F(PrefetchTest, PatternLines) {
  service_->StartPrefetch(Lines({"7\t/a\\.do", "no tab here"}));
  ASSERT_TRUE(OnlineServiceBase::IsPrefetchActive());
  const auto patterns = PrefetchBatch::Patterns();
  ASSERT_EQ(11u, patterns.size());
  EXPECT_EQ(1, patterns[0].first);
  EXPECT_EQ(".*/news\\.do\\?.*", patterns[0].second.ToUtf8());
  EXPECT_EQ(7, patterns[9].first);
  EXPECT_EQ(0, patterns[10].first);  // the false text
  EXPECT_EQ(".*no tab here.*", patterns[10].second.ToUtf8());
  service_->EndPrefetch();
  EXPECT_FALSE(OnlineServiceBase::IsPrefetchActive());

  // Duplicate keys fail the start, which leaves the batch inactive.
  for (const auto& extra : {Lines({"x", "y"}), Lines({"12\ta", "12\tb"}), Lines({"1\tagain"}), Lines({"one\tx"})}) {
    EXPECT_THROW(service_->StartPrefetch(extra), rt::Exception);
    EXPECT_FALSE(OnlineServiceBase::IsPrefetchActive());
  }
  OnlineServiceBase::SetOffline(true);
  service_->StartPrefetch(rt::Array<rt::String>());
  EXPECT_FALSE(OnlineServiceBase::IsPrefetchActive());
}

TEST_F(PrefetchTest, TheKeyUndoesTheQueryProtection) {
  EXPECT_EQ("http://h/mobile/v25/news.do?a=1&b=x y&v=25&sn=7&uid=u1&bid=com.vemra.game&lang=ja&ep=222",
            OnlineServiceBase::PrefetchKey(service_->RequestWithUser("news.do?a=1&b=x%20y", rt::ByteArray())).ToUtf8());
  const rt::ByteArray body = rt::ByteArray::FromVector({1, 2, 3});
  EXPECT_EQ("http://h/mobile/v25/news.do?v=25&sn=7&uid=u1&bid=com.vemra.game&lang=ja&ep=222",
            OnlineServiceBase::PrefetchKey(service_->RequestWithUser("news.do", body)).ToUtf8());
  EXPECT_EQ("http://h/x.do?k=A&z=%", OnlineServiceBase::PrefetchKey("http://h/x.do?k=%41&k=A&ts=5&qd=1&z=%25").ToUtf8());
  EXPECT_EQ("http://h/x.do", OnlineServiceBase::PrefetchKey("http://h/x.do").ToUtf8());
}

TEST_F(PrefetchTest, TwoRunsAgainstTheServer) {
  testing::GameServer server;
  service_->serverBase = U(server.Url());
  // 7 (odd, sticky): asks of the default table; 8 (built in, even): asks of the towns.
  const auto extra = Lines({"7\t/record\\.do\\?sec=ask&v="});

  // Run 1: nothing saved, no batch; two asks recorded, a write and an inactive request not.
  service_->StartPrefetch(extra);
  EXPECT_TRUE(PrefetchBatch::Prefetched().empty());
  EXPECT_EQ(4200, service_->SendRecord(Ask(900, 1, "score"))->GetInt("score"));
  EXPECT_EQ(1520, service_->SendRecord("towns", Ask(900, 1, "population"))->GetInt("population"));
  EXPECT_EQ(9, service_->SendRecord("towns", Ask(901, 1, "rank"))->GetInt("rank"));
  auto write = rt::New<RequestParams>(900, 2, true);
  write->SetLong("score", 1);
  service_->SendRecord(write);
  service_->SendRecord(Ask(900, 1, "score"));  // the same request again is recorded once
  ASSERT_EQ(3u, PrefetchBatch::Recorded().size());
  EXPECT_EQ(4u, PrefetchBatch::LogLines().size());
  EXPECT_EQ(0u, PrefetchBatch::LogLines()[3].ToUtf8().find("passed http://127.0.0.1:"));
  service_->EndPrefetch();
  service_->SendRecord(Ask(901, 1, "population"));
  EXPECT_EQ(3u, PrefetchBatch::Recorded().size());
  EXPECT_EQ(4u, PrefetchBatch::LogLines().size());
  EXPECT_EQ(std::string::npos, server.Log().find("/prefetch.do"));

  // Run 2, from one worker thread: the batch fetches the three; the towns ask of user 900 is
  // served once, then goes out again; another body is not served.
  const size_t before = Count(server.Log(), "POST /record.do platform=");
  Off([&] {
    service_->StartPrefetch(extra);
    ASSERT_EQ(3u, PrefetchBatch::Prefetched().size());
    for (const auto& r : PrefetchBatch::Prefetched()) EXPECT_EQ(0u, Text(r->reply).find("OK "));
    EXPECT_EQ(1520, service_->SendRecord("towns", Ask(900, 1, "population"))->GetInt("population"));
    EXPECT_EQ(before, Count(server.Log(), "POST /record.do platform="));
    EXPECT_EQ(1520, service_->SendRecord("towns", Ask(900, 1, "population"))->GetInt("population"));
    EXPECT_EQ(before + 1, Count(server.Log(), "POST /record.do platform="));
    EXPECT_EQ(3, service_->SendRecord("towns", Ask(900, 1, "rank"))->GetInt("rank"));
    EXPECT_EQ(before + 2, Count(server.Log(), "POST /record.do platform="));
    service_->EndPrefetch();
  });
  const std::string log = server.Log();
  EXPECT_NE(std::string::npos, log.find("POST /prefetch.do platform=mobile segment=25")) << log;
  EXPECT_NE(std::string::npos, log.find("items=3 item=POST /record.do item=POST /record.do item=POST /record.do"))
      << log;

  // Saved: this run's two towns asks, and the sticky default-table ask it did not make; the towns
  // ask of user 901 (even key) is gone.
  const auto saved = PrefetchBatch::Recorded();
  ASSERT_EQ(3u, saved.size());
  EXPECT_NE(std::string::npos, saved[0]->key.ToUtf8().find("sec=ask&tbl=towns"));
  EXPECT_NE(std::string::npos, saved[1]->key.ToUtf8().find("sec=ask&tbl=towns"));
  EXPECT_NE(std::string::npos, saved[2]->key.ToUtf8().find("record.do?sec=ask&v=25"));
  // The single-blob send asks the batch before the thread's session.
  service_->StartPrefetch(extra);
  ASSERT_EQ(3u, PrefetchBatch::Prefetched().size());
  const rt::Ref<PrefetchRecord> kept = PrefetchBatch::Prefetched()[0];
  const std::string payload = Text(kept->reply).substr(3);
  auto session = service_->NewSession();
  const size_t sent = Count(server.Log(), "POST /record.do platform=");
  EXPECT_EQ(payload, Text(service_->SendFirst(kept->address, kept->body, true)));
  EXPECT_EQ(sent, Count(server.Log(), "POST /record.do platform="));
  EXPECT_EQ(payload, Text(service_->SendFirst(kept->address, kept->body, true)));
  EXPECT_EQ(sent + 1, Count(server.Log(), "POST /record.do platform="));
  session->Dispose();
  service_->EndPrefetch();
}

// A saved list that does not decode leaves the batch active and empty; nothing is sent.
TEST_F(PrefetchTest, ADamagedSavedList) {
  testing::GameServer server;
  service_->serverBase = U(server.Url());
  for (const char* saved : {"!!not Base64!!", "AAAAAg==", "/////w==", "AAAAAQAAAAVodHRw"}) {
    PrefsStore::SetString(kSavedKey, saved);
    service_->StartPrefetch(rt::Array<rt::String>());
    EXPECT_TRUE(OnlineServiceBase::IsPrefetchActive()) << saved;
    EXPECT_TRUE(PrefetchBatch::Prefetched().empty()) << saved;
    service_->EndPrefetch();
  }
  EXPECT_EQ(std::string::npos, server.Log().find("/prefetch.do"));
}

// A failing batch request propagates before the batch is active.
TEST_F(PrefetchTest, AFailingBatchLeavesItInactive) {
  testing::GameServer server("/prefetch.do 1 http-500\n");
  service_->serverBase = U(server.Url());
  service_->StartPrefetch(rt::Array<rt::String>());
  service_->SendRecord("towns", Ask(900, 1, "population"));
  service_->EndPrefetch();
  EXPECT_THROW(service_->StartPrefetch(rt::Array<rt::String>()), rt::Exception);
  EXPECT_FALSE(OnlineServiceBase::IsPrefetchActive());
}

}  // namespace
}  // namespace vmf
