// The request pool against the real loopback server: every server fault ends in one failure with
// its status and failed URL and no partial result; workers per thread; the time stamp, end mark,
// canned reply, offline switch and rewriting; main-thread transfers, time-out and retry.
#include "framework/net/http_request_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/message_box.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/message_dialog.h"
#include "framework/base/worker_thread.h"
#include "framework/media/library_exception.h"
#include "framework/net/net_protocol.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "tests/support/game_server.h"

namespace vmf {
namespace {

std::string Text(const rt::ByteArray& b) { return b.IsNull() ? "<null>" : std::string(b.Data(), b.Data() + b.Length()); }
rt::ByteArray Bytes(const std::string& s) { return rt::ByteArray::FromVector(std::vector<uint8_t>(s.begin(), s.end())); }
rt::String U(const std::string& s) { return rt::String::FromUtf8(s); }

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HttpRequestPool::ResetForTests();
    // The test's thread is the main thread; requests from other threads go through Off.
    core_ = rt::New<AppCore>();
    core_->Awake();
    AppCore::SetInstance(core_.Get());
    Config::NetworkEnabled = true;
    Config::LogEnabled = false;
    Config::SerialisedRequests = false;
    Config::InGameDialogs = false;
    Config::DebugMode = false;
    engine::MessageBox::ClearAnswers();
    Server();  // started from this thread: the server ends with the thread that started it
  }
  void TearDown() override {
    Config::NetworkEnabled = false;
    Config::SerialisedRequests = true;
    Config::RewriteUrls = false;
    Config::DebugMode = true;
    HttpRequestPool::ResetForTests();
    engine::MessageBox::ClearAnswers();
    rt::Clock::SetSource(nullptr);
    rt::SetSleepHook(nullptr);
    AppCore::SetInstance(nullptr);
  }
  // Runs body on a thread of its own while this (main) thread serves the main-thread queue.
  void Off(const std::function<void()>& body) {
    std::atomic<bool> done{false};
    auto t = rt::New<WorkerThread>([&] {
      try {
        body();
      } catch (...) {
        ADD_FAILURE() << "unexpected failure off the main thread: " << rt::DescribeException(std::current_exception()).ToUtf8();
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
  rt::Ref<AppCore> core_;
  static testing::GameServer& Server() {
    static testing::GameServer server;
    return server;
  }
  static std::string Url(const std::string& path) { return Server().Url() + path; }
};

TEST_F(PoolTest, EchoSingleAndMultiBlob) {
  EXPECT_EQ("a=1", Text(HttpRequestPool::RequestFirst(U(Url("/echo?a=1")), true)));
  const auto blobs = HttpRequestPool::Request(U(Url("/echo?blobs=1&b=xy&b=&b=z")), true, true);
  ASSERT_EQ(3, blobs.Length());
  EXPECT_EQ("xy", Text(blobs[0]));
  EXPECT_EQ("", Text(blobs[1]));
  EXPECT_EQ("z", Text(blobs[2]));
  EXPECT_EQ(0, HttpRequestPool::GetLastStatus());
}

// One row per server fault: what the caller and the thread's accessors see afterwards.
TEST_F(PoolTest, EveryServerFaultRaisesOneFailureAndLeavesItsStatus) {
  struct Row {
    const char* fault;
    int32_t status;
    bool libraryFailure;  // a server error reply
  };
  const Row rows[] = {
      {"close-before", -98, false}, {"close-during", -98, false}, {"long-body", -98, false},
      {"http-500", -98, false},     {"http-404", -98, false},     {"redirect", -98, false},
      {"wrong-status", -98, true}, {"blob-minus-one", -98, false}, {"blob-past-end", -98, false},
      {"random-bytes 3000", -98, false}, {"error-reply 503", 503, true}, {"error-reply 0", -98, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    ASSERT_TRUE(Server().AddFaults(std::string("/echo 1 ") + row.fault));
    const std::string url = Url("/echo?blobs=1&b=abcdef");
    bool raised = false, library = false;
    rt::Array<rt::ByteArray> result;
    try {
      result = HttpRequestPool::Request(U(url), true, true);
    } catch (const LibraryException&) {
      raised = library = true;
    } catch (const rt::Exception&) {
      raised = true;
    }
    // Random bytes may by chance read as a reply; every other fault must fail.
    const bool random = std::string(row.fault).rfind("random", 0) == 0;
    if (random && !raised) continue;
    EXPECT_TRUE(raised);
    EXPECT_TRUE(result.IsNull());
    if (!random) EXPECT_EQ(row.libraryFailure, library);
    EXPECT_EQ(row.status, HttpRequestPool::GetLastStatus());
    EXPECT_EQ(0u, HttpRequestPool::GetLastFailedUrl().ToUtf8().rfind(url + "&ts=", 0))
        << HttpRequestPool::GetLastFailedUrl().ToUtf8();
    EXPECT_FALSE(HttpRequestPool::GetLastErrorText().IsEmpty());
    // The next request is served normally: nothing of the failure lingers.
    EXPECT_EQ("k=2", Text(HttpRequestPool::RequestFirst(U(Url("/echo?k=2")), true)));
    EXPECT_EQ(0, HttpRequestPool::GetLastStatus());
    EXPECT_TRUE(HttpRequestPool::GetLastFailedUrl().IsEmpty());
  }
}

TEST_F(PoolTest, ServerErrorTextReachesTheAccessors) {
  ASSERT_TRUE(Server().AddFaults("/echo 1 error-reply 321"));
  EXPECT_THROW(HttpRequestPool::Request(U(Url("/echo")), true, false), LibraryException);
  EXPECT_EQ("The server is busy\nTry again later", HttpRequestPool::GetLastErrorText().ToUtf8());
  EXPECT_EQ("NG 321\tThe server is busy|Try again later", HttpRequestPool::GetLastReplyText().ToUtf8());
  EXPECT_EQ(321, HttpRequestPool::TakeLastErrorCode());
  EXPECT_EQ(0, HttpRequestPool::GetLastStatus());
  EXPECT_FALSE(HttpRequestPool::TakeLastFailedUrl().IsEmpty());
  EXPECT_TRUE(HttpRequestPool::GetLastFailedUrl().IsEmpty());
  EXPECT_EQ("The server is busy\nTry again later", HttpRequestPool::TakeLastErrorText().ToUtf8());
  EXPECT_NE("The server is busy\nTry again later", HttpRequestPool::GetLastErrorText().ToUtf8());
}

TEST_F(PoolTest, SlowReplyArrivesWhole) {
  ASSERT_TRUE(Server().AddFaults("/echo 1 slow 2"));
  EXPECT_EQ("slow=yes", Text(HttpRequestPool::RequestFirst(U(Url("/echo?slow=yes")), true)));
}

TEST_F(PoolTest, OfflineFailsBeforeSending) {
  Config::NetworkEnabled = false;
  const std::string before = Server().Log();
  try {
    HttpRequestPool::RequestFirst(U(Url("/echo?offline=1")), true);
    ADD_FAILURE() << "no failure";
  } catch (const rt::IOException& e) {
    EXPECT_EQ(net_protocol::kOfflineMessage, e.Message().ToUtf8());
  }
  EXPECT_EQ(-98, HttpRequestPool::GetLastStatus());
  EXPECT_FALSE(HttpRequestPool::GetLastErrorText().IsEmpty());  // the default text
  EXPECT_EQ(before.find("offline"), Server().Log().find("offline"));  // nothing reached the server
}

TEST_F(PoolTest, CannedReplySendsNothing) {
  Config::NetworkEnabled = false;
  const auto blob = HttpRequestPool::RequestFirst(U(Url("/echo?vmf-canned:x")), true);
  EXPECT_EQ(net_protocol::kCannedReply, Text(blob));
  EXPECT_EQ(0, HttpRequestPool::GetLastStatus());
}

TEST_F(PoolTest, BodyEndMarkAndTimestamp) {
  EXPECT_EQ("abc", Text(HttpRequestPool::RequestFirst(U(Url("/echo")), Bytes("abc"), true)));
  Config::SerialisedRequests = true;
  EXPECT_EQ(std::string("abc\x49\x96\x02\xD2"), Text(HttpRequestPool::RequestFirst(U(Url("/echo")), Bytes("abc"), true)));
  RequestOptions plain;
  plain.noTrailer = true;
  EXPECT_EQ("abc", Text(HttpRequestPool::RequestFirst(U(Url("/echo")), Bytes("abc"), true, plain)));

  // 2009-02-03 04:05:06 UTC and a one-digit month: every field after the year has two digits.
  rt::Clock::SetSource([] { return int64_t{1233633906000}; });
  const std::string ts = HttpRequestPool::TimestampText().ToUtf8();
  rt::Clock::SetSource(nullptr);
  ASSERT_EQ(3u + 14u, ts.size()) << ts;
  EXPECT_EQ("ts=2009020", ts.substr(0, 10)) << ts;
  EXPECT_EQ("0506", ts.substr(13)) << ts;  // minute and second do not depend on the time zone
}

TEST_F(PoolTest, RewriteOnlyWhenSwitchedOn) {
  const rt::String url = "http://test.example.org/staging/x";
  EXPECT_EQ(url, HttpRequestPool::RewriteUrl(url));
  Config::RewriteUrls = true;
  EXPECT_EQ("https://example.org/x", HttpRequestPool::RewriteUrl(url).ToUtf8());
}

TEST_F(PoolTest, OneWorkerPerThreadAndTheLeastRecentlyUsedIdleOneIsDropped) {
  std::vector<rt::Ref<WorkerThread>> threads;
  std::mutex mu;
  auto runOne = [&](int i) {
    Off([&, i] {
      {
        std::lock_guard<std::mutex> hold(mu);
        threads.push_back(WorkerThread::Current());
      }
      HttpRequestPool::RequestFirst(U(Url("/echo?n=" + std::to_string(i))), true);
      HttpRequestPool::RequestFirst(U(Url("/echo?n=" + std::to_string(i))), true);
    });
  };
  for (int i = 0; i < 20; ++i) runOne(i);
  EXPECT_EQ(20, HttpRequestPool::WorkerCountForTests());
  // A thread that never asked reads the last finished worker's outcome.
  EXPECT_EQ(0, HttpRequestPool::GetLastStatus());
  runOne(20);
  EXPECT_EQ(20, HttpRequestPool::WorkerCountForTests());
  EXPECT_FALSE(HttpRequestPool::HasWorkerForTests(threads[0]));
  EXPECT_TRUE(HttpRequestPool::HasWorkerForTests(threads[1]));
  EXPECT_TRUE(HttpRequestPool::HasWorkerForTests(threads[20]));
}

// With every listed worker busy, the trim past the limit keeps the newcomer: its thread still
// reads its own outcome afterwards.
TEST_F(PoolTest, ANewThreadPastTheLimitKeepsItsWorkerWhileTheOthersAreBusy) {
  ASSERT_TRUE(Server().AddFaults("/echo 20 slow 200"));  // about a second and a half each
  std::vector<rt::Ref<WorkerThread>> held;
  for (int i = 0; i < 20; ++i) {
    held.push_back(rt::New<WorkerThread>([i] {
      try {
        HttpRequestPool::RequestFirst(U(Url("/echo?held=" + std::to_string(i))), true);
      } catch (...) {
        ADD_FAILURE() << "held request " << i << " failed";
      }
    }));
    held.back()->Start();
  }
  for (int wait = 0; wait < 10000 && HttpRequestPool::WorkerCountForTests() < 20; ++wait) {
    core_->DrainTasks();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(20, HttpRequestPool::WorkerCountForTests());
  ASSERT_TRUE(Server().AddFaults("/status 1 error-reply 77"));
  rt::Ref<WorkerThread> newcomer;
  int32_t status = -1;
  Off([&] {
    newcomer = WorkerThread::Current();
    EXPECT_THROW(HttpRequestPool::RequestFirst(U(Url("/status")), true), LibraryException);
    status = HttpRequestPool::GetLastStatus();
  });
  for (auto& t : held) {
    while (!t->HasEnded()) {
      core_->DrainTasks();
      std::this_thread::yield();
    }
    t->Join();
  }
  EXPECT_EQ(77, status);
  EXPECT_TRUE(HttpRequestPool::HasWorkerForTests(newcomer));
}

TEST_F(PoolTest, AccessorsFallBackToTheLastFinishedRequest) {
  EXPECT_EQ(0, HttpRequestPool::GetLastStatus());  // no worker at all
  EXPECT_TRUE(HttpRequestPool::GetLastErrorText().IsEmpty());
  ASSERT_TRUE(Server().AddFaults("/echo 1 error-reply 77"));
  Off([&] { EXPECT_THROW(HttpRequestPool::RequestFirst(U(Url("/echo")), true), LibraryException); });
  EXPECT_EQ(77, HttpRequestPool::GetLastStatus());
}

// With an application core the transfer's steps run on the main thread: the worker's request
// finishes only while the main thread serves the queue.
TEST_F(PoolTest, TransferStepsRunOnTheMainThread) {
  auto& core = core_;
  std::atomic<bool> done{false};
  std::string got;
  std::thread worker([&] {
    got = Text(HttpRequestPool::RequestFirst(U(Url("/echo?main=1")), true));
    done = true;
  });
  rt::SleepMillis(100);
  EXPECT_FALSE(done.load());  // waiting for the main thread to make the transfer
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    core->DrainTasks();
    std::this_thread::yield();
  }
  worker.join();
  EXPECT_EQ("main=1", got);
  // On the main thread itself the steps run at once.
  EXPECT_EQ("main=2", Text(HttpRequestPool::RequestFirst(U(Url("/echo?main=2")), true)));
}

// A held reply times out by the pool's clock; with retries allowed a "yes" repeats the transfer
// with a fresh time stamp, another answer fails it. The clock and sleeps are injected.
TEST_F(PoolTest, HeldReplyTimesOutAndYesRetries) {
  std::atomic<int64_t> offset{0};
  std::atomic<int32_t> sleeps500{0};
  rt::Clock::SetSource([&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
               .count() +
           offset.load();
  });
  rt::SetSleepHook([&](int32_t ms) {
    if (ms == net_protocol::kRetryPauseMillis) ++sleeps500;
    offset += ms == net_protocol::kPollMillis ? 7000 : 1000;  // every poll moves the clock on by 7 s
    std::this_thread::sleep_for(std::chrono::milliseconds(ms == net_protocol::kPollMillis ? 5 : 0));
  });
  HttpRequestPool::SetRetryOnFailure(true);
  ASSERT_TRUE(Server().AddFaults("/echo 2 hold 300"));
  engine::MessageBox::QueueAnswer(MessageDialog::kYes);
  engine::MessageBox::QueueAnswer(MessageDialog::kNo);
  try {
    HttpRequestPool::RequestFirst(U(Url("/echo?held=1")), true);
    ADD_FAILURE() << "no failure";
  } catch (const rt::IOException& e) {
    EXPECT_EQ(net_protocol::kNoTransferMessage, e.Message().ToUtf8());
  }
  EXPECT_EQ(-98, HttpRequestPool::GetLastStatus());
  EXPECT_EQ(1, sleeps500.load());  // the second dialog waited, the first did not

  // Without retries there is no dialog: the answer queue is not touched.
  HttpRequestPool::SetRetryOnFailure(false);
  ASSERT_TRUE(Server().AddFaults("/echo 1 hold 300"));
  engine::MessageBox::QueueAnswer(MessageDialog::kYes);
  EXPECT_THROW(HttpRequestPool::RequestFirst(U(Url("/echo?held=2")), true), rt::IOException);
  EXPECT_EQ(1, sleeps500.load());
  engine::MessageBox::ClearAnswers();

  // A "yes" after a time-out repeats: the second transfer succeeds.
  HttpRequestPool::SetRetryOnFailure(true);
  ASSERT_TRUE(Server().AddFaults("/echo 1 hold 300"));
  engine::MessageBox::QueueAnswer(MessageDialog::kYes);
  EXPECT_EQ("held=3", Text(HttpRequestPool::RequestFirst(U(Url("/echo?held=3")), true)));
  // The server logs a held request once its reply is written.
  size_t count = 0;
  for (int wait = 0; wait < 500 && count < 4; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string log = Server().Log();
    count = 0;
    for (size_t at = log.find("fault=hold"); at != std::string::npos; at = log.find("fault=hold", at + 1)) ++count;
  }
  EXPECT_EQ(4u, count);
}

TEST_F(PoolTest, InGameDialogsShowOneMessageAndFail) {
  std::atomic<int64_t> offset{0};
  rt::Clock::SetSource([&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
               .count() +
           offset.load();
  });
  rt::SetSleepHook([&](int32_t ms) {
    offset += 7000;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms > 0 ? 5 : 0));
  });
  HttpRequestPool::SetRetryOnFailure(true);
  Config::InGameDialogs = true;
  MessageDialog::ResetForTests();
  ASSERT_TRUE(Server().AddFaults("/echo 1 hold 300"));
  EXPECT_THROW(HttpRequestPool::RequestFirst(U(Url("/echo?ingame=1")), true), rt::IOException);
  ASSERT_TRUE(MessageDialog::get_Current());
  EXPECT_EQ(2, MessageDialog::get_Current()->get_Type());
  MessageDialog::ResetForTests();
  Config::InGameDialogs = false;
}

}  // namespace
}  // namespace vmf
