// The pending request queue: its stored form, limits, order and outcomes against the loopback
// server, and a main-thread append while a worker's flush waits on the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/base/server_clock.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/net_protocol.h"
#include "framework/net/online_service_base.h"
#include "framework/net/pending_queue.h"
#include "runtime/exceptions.h"
#include "tests/support/game_server.h"
#include "tests/support/service_core.h"

namespace vmf {
namespace {

rt::String U(const std::string& s) { return rt::String::FromUtf8(s); }
rt::ByteArray Bytes(const std::string& s) {
  return rt::ByteArray::FromVector(std::vector<uint8_t>(s.begin(), s.end()));
}
std::string Hex(const rt::ByteArray& b) {
  static const char* k = "0123456789abcdef";
  std::string out;
  for (int32_t i = 0; i < b.Length(); ++i) {
    out.push_back(k[b[i] >> 4]);
    out.push_back(k[b[i] & 15]);
  }
  return out;
}

// Ends the process when the guarded steps have not finished in time: a deadlock fails the test
// instead of hanging it.
class Watchdog {
 public:
  explicit Watchdog(const char* what)
      : thread_([this, what] {
          std::unique_lock<std::mutex> hold(lock_);
          if (!done_.wait_for(hold, std::chrono::seconds(60), [this] { return finished_; })) {
            std::fprintf(stderr, "watchdog: %s did not finish\n", what);
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      finished_ = true;
    }
    done_.notify_all();
    thread_.join();
  }

 private:
  std::mutex lock_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

class PendingTest : public test_support::ServiceCoreTest {
 protected:
  void SetUp() override {
    StartCore();
    Config::LogEnabled = false;
    service_ = rt::New<OnlineServiceBase>();
    OnlineServiceBase::Register(service_);
  }
  void TearDown() override {
    OnlineServiceBase::Register(nullptr);
    Config::NetworkEnabled = false;
    Config::SerialisedRequests = true;
    HttpRequestPool::ResetForTests();
    StopCore();
  }
  void GoOnline(const testing::GameServer& server) {
    Config::NetworkEnabled = true;
    Config::SerialisedRequests = false;
    service_->serverBase = U(server.Url());
    service_->loggedIn = true;
  }
  std::vector<std::string> Addresses() {
    std::vector<std::string> out;
    for (const auto& r : service_->PendingQueueForTests().Snapshot()) out.push_back(r->address.ToUtf8());
    return out;
  }
  rt::Ref<OnlineServiceBase> service_;
};

// Counters go out as their low bytes and come back sign-extended.
TEST_F(PendingTest, StoredFormByHand) {
  struct Case {
    rt::ByteArray body;
    int32_t attempts, age, tries;
    std::string want;
    int32_t backAttempts, backAge, backTries;
  };
  const std::vector<Case> cases = {
      {rt::ByteArray(), 0, -1, -1,
       "0000000161"
       "00"
       "0000000000000102"
       "00"
       "ff"
       "ff",
       0, -1, -1},
      {Bytes("xy"), 200, 100, 15,
       "0000000161"
       "01"
       "000000027879"
       "0000000000000102"
       "c8"
       "64"
       "0f",
       -56, 100, 15},
      {rt::ByteArray(0), 1, 1, 2,
       "0000000161"
       "01"
       "00000000"
       "0000000000000102"
       "01"
       "01"
       "02",
       1, 1, 2},
  };
  for (const Case& c : cases) {
    auto r = rt::New<PendingRequest>(U("a"), c.body, 0x102, c.tries, c.age);
    r->attempts = c.attempts;
    auto out = rt::New<ByteArrayOutput>();
    r->Write(out);
    const rt::ByteArray bytes = out->ToArray();
    EXPECT_EQ(c.want, Hex(bytes));
    auto back = rt::New<PendingRequest>();
    back->Read(rt::New<ByteArrayInput>(bytes));
    EXPECT_EQ("a", back->address.ToUtf8());
    EXPECT_EQ(c.body.IsNull(), back->body.IsNull());
    EXPECT_EQ(0x102, back->time);
    EXPECT_EQ(c.backAttempts, back->attempts);
    EXPECT_EQ(c.backAge, back->maxAgeDays);
    EXPECT_EQ(c.backTries, back->maxAttempts);
    // Cut short: the read fails.
    rt::ByteArray part(bytes.Length() - 1);
    for (int32_t i = 0; i < part.Length(); ++i) part[i] = bytes[i];
    EXPECT_THROW(rt::New<PendingRequest>()->Read(rt::New<ByteArrayInput>(part)), rt::Exception);
  }
}

TEST_F(PendingTest, EnqueueComposesNowCopiesTheBodyAndCapsLimits) {
  service_->serverBase = U("http://h");
  rt::ByteArray body = Bytes("b");
  OnlineServiceBase::EnqueueRequest(U("pending/send"), body, 150, -1);
  OnlineServiceBase::EnqueueRequest(U("pending/send"), rt::ByteArray(), 99, 101);
  OnlineServiceBase::EnqueueRequestDefault(U("pending/send"), rt::ByteArray());
  body[0] = 'z';
  const auto q = service_->PendingQueueForTests().Snapshot();
  ASSERT_EQ(3u, q.size());
  EXPECT_EQ(service_->RequestWithUser(U("pending/send"), Bytes("b")).ToUtf8(), q[0]->address.ToUtf8());
  EXPECT_EQ('b', q[0]->body[0]);
  EXPECT_EQ(100, q[0]->maxAttempts);
  EXPECT_EQ(-1, q[0]->maxAgeDays);
  EXPECT_EQ(99, q[1]->maxAttempts);
  EXPECT_EQ(100, q[1]->maxAgeDays);
  EXPECT_EQ(2, q[2]->maxAttempts);
  EXPECT_EQ(1, q[2]->maxAgeDays);
  EXPECT_EQ(0, q[2]->attempts);
  EXPECT_EQ(3, service_->GetPendingCount());
  // Logged out: the flush leaves the queue as it is, sending nothing.
  service_->FlushPending();
  EXPECT_EQ(3, service_->GetPendingCount());
  service_->ClearPending();
  EXPECT_EQ(0, service_->GetPendingCount());
}

TEST_F(PendingTest, OrderFailureToTheBackLimitsAndStatusTwo) {
  testing::GameServer server;
  GoOnline(server);
  auto enqueue = [&](const std::string& path, const std::string& body, int32_t tries, int32_t age) {
    OnlineServiceBase::EnqueueRequest(U(path), Bytes(body), tries, age);
  };
  // The second fails: the first is sent, the second goes to the back, the third waits.
  enqueue("pending/send", "one", -1, -1);
  enqueue("echo", "two", -1, -1);
  enqueue("pending/send", "three", -1, -1);
  ASSERT_TRUE(server.AddFaults("/echo 1 error-reply 503"));
  service_->FlushPending();
  EXPECT_EQ("OK one\n", server.Get(net_protocol::kServicePendingPath));
  auto q = service_->PendingQueueForTests().Snapshot();
  ASSERT_EQ(2u, q.size());
  EXPECT_EQ("three", std::string(q[0]->body.Data(), q[0]->body.Data() + q[0]->body.Length()));
  EXPECT_EQ(1, q[1]->attempts);
  service_->FlushPending();
  EXPECT_EQ("OK one\nthree\n", server.Get(net_protocol::kServicePendingPath));
  EXPECT_EQ(0, service_->GetPendingCount());

  // Limits (2, 1): the second failed attempt drops it.
  enqueue("pending/send", "limited", 2, 1);
  ASSERT_TRUE(server.AddFaults("/pending/send 2 error-reply 503"));
  service_->FlushPending();
  EXPECT_EQ(1, service_->GetPendingCount());
  service_->FlushPending();
  EXPECT_EQ(0, service_->GetPendingCount());
  // Older than its one day: dropped at its next failure though attempts are left.
  service_->PendingQueueForTests().Append(
      rt::New<PendingRequest>(service_->RequestWithUser(U("pending/send"), rt::ByteArray()), rt::ByteArray(),
                              ServerClock::NowMillis() - PendingRequest::kDayMillis - 1000, 10, 1));
  ASSERT_TRUE(server.AddFaults("/pending/send 1 error-reply 503"));
  service_->FlushPending();
  EXPECT_EQ(0, service_->GetPendingCount());
  // Status 2 drops a record whatever its limits; no limits keep one through any other failure.
  enqueue("pending/send", "status two", -1, -1);
  ASSERT_TRUE(server.AddFaults("/pending/send 1 error-reply 2"));
  service_->FlushPending();
  EXPECT_EQ(0, service_->GetPendingCount());
  enqueue("pending/send", "kept", -1, -1);
  ASSERT_TRUE(server.AddFaults("/pending/send 3 close-before"));
  for (int i = 0; i < 3; ++i) service_->FlushPending();
  EXPECT_EQ(1, service_->GetPendingCount());
  service_->FlushPending();
  EXPECT_EQ(0, service_->GetPendingCount());
  EXPECT_EQ("OK one\nthree\nkept\n", server.Get(net_protocol::kServicePendingPath));
}

// A record made before the login carries no login id; it gets the current one when it is sent.
// The start-up's flush swallows a failure.
TEST_F(PendingTest, TheLoginIdIsAppendedAtSendTime) {
  testing::GameServer server;
  GoOnline(server);
  service_->loginId = U("");
  OnlineServiceBase::EnqueueRequest(U("pending/send"), Bytes("late id"), -1, -1);
  EXPECT_EQ(std::string::npos, Addresses().at(0).find("uid="));
  service_->loginId = U("4711");
  OnlineServiceBase::StartInit();  // the start-up's flush, on the registered service
  EXPECT_EQ(0, service_->GetPendingCount());
  const std::string log = server.Log();
  EXPECT_NE(std::string::npos, log.find("uid=4711")) << log;
  OnlineServiceBase::EnqueueRequest(U("pending/send"), Bytes("fails"), -1, -1);
  ASSERT_TRUE(server.AddFaults("/pending/send 1 http-500"));
  EXPECT_NO_THROW(OnlineServiceBase::StartInit());
  EXPECT_EQ(1, service_->GetPendingCount());
}

// The saved queue: records and limits come back from the state blob.
TEST_F(PendingTest, TheQueueTravelsInTheStateBlob) {
  service_->serverBase = U("http://h");
  service_->setUp = true;
  OnlineServiceBase::EnqueueRequest(U("pending/send"), Bytes("x"), 15, -1);
  OnlineServiceBase::EnqueueRequest(U("pending/send"), rt::ByteArray(), -1, 3);
  auto back = rt::New<OnlineServiceBase>();
  back->LoadState(service_->SaveState());
  const auto q = back->PendingQueueForTests().Snapshot();
  ASSERT_EQ(2u, q.size());
  EXPECT_EQ(Addresses().at(0), q[0]->address.ToUtf8());
  EXPECT_EQ(15, q[0]->maxAttempts);
  EXPECT_EQ(-1, q[0]->maxAgeDays);
  EXPECT_TRUE(q[1]->body.IsNull());
  EXPECT_EQ(-1, q[1]->maxAttempts);
  EXPECT_EQ(3, q[1]->maxAgeDays);
}

// A worker's flush waits on the main thread for its transfer; the main thread appends meanwhile
// and asks for a second flush, which returns at once. Both records go out, in order.
TEST_F(PendingTest, AMainThreadAppendDuringAWorkersFlushCompletes) {
  testing::GameServer server;
  GoOnline(server);
  OnlineServiceBase::EnqueueRequest(U("pending/send"), Bytes("first"), -1, -1);
  ASSERT_TRUE(server.AddFaults("/pending/send 1 hold 200"));
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    service_->FlushPending();
    finished = true;
  });
  {
    Watchdog watchdog("the main thread's append");
    // Serve the main thread until the worker's request has reached it.
    while (core_->DrainTasks() == 0) std::this_thread::yield();
    OnlineServiceBase::EnqueueRequest(U("pending/send"), Bytes("second"), -1, -1);
    EXPECT_EQ(2, service_->GetPendingCount());  // the record under way stays at the head
    service_->FlushPending();                   // another flush is running: returns at once
    EXPECT_EQ(2, service_->GetPendingCount());
    while (!finished.load()) {
      core_->DrainTasks();
      std::this_thread::yield();
    }
  }
  worker.join();
  EXPECT_EQ(0, service_->GetPendingCount());
  EXPECT_EQ("OK first\nsecond\n", server.Get(net_protocol::kServicePendingPath));
}

}  // namespace
}  // namespace vmf

namespace vmf {
namespace {

// Every server fault that fails a request leaves the counts and the queue as they were: the
// counter flush raises with its counts back in place, the record keeps its place, its attempt counted.
TEST_F(PendingTest, ServerFaultsLeaveCountsAndQueueAsTheyWere) {
  testing::GameServer server;
  GoOnline(server);
  OnlineServiceBase::EnqueueRequest(U("pending/send"), Bytes("kept"), -1, -1);
  service_->AddCount(0, U("runs"), 4, false);
  const char* faults[] = {"close-before", "close-during", "long-body",    "http-500",   "http-404",
                          "redirect",     "wrong-status", "random-bytes", "error-reply"};
  int32_t attempts = 0;
  for (const char* fault : faults) {
    ASSERT_TRUE(server.AddFaults(std::string("/pending/send 1 ") + fault + "\n/counters/main 1 " + fault)) << fault;
    service_->FlushPending();
    ++attempts;
    const auto q = service_->PendingQueueForTests().Snapshot();
    ASSERT_EQ(1u, q.size()) << fault;
    EXPECT_EQ(attempts, q[0]->attempts) << fault;
    EXPECT_NE(0, HttpRequestPool::GetLastStatus()) << fault;
    EXPECT_THROW(service_->FlushCounters(), rt::Exception) << fault;
    const auto counters = service_->CountersForTests(0);
    ASSERT_EQ(1u, counters.size()) << fault;
    EXPECT_EQ(4, counters[0]->count) << fault;
  }
  // Faults that cut the reply after the route ran leave the server holding a copy the client
  // cannot know of; the client sends again, so nothing is lost.
  service_->FlushPending();
  service_->FlushCounters();
  EXPECT_EQ(0, service_->GetPendingCount());
  EXPECT_TRUE(service_->CountersForTests(0).empty());
  const std::string sends = server.Get(net_protocol::kServicePendingPath);
  EXPECT_EQ("kept\n", sends.substr(sends.size() - 5));
}

}  // namespace
}  // namespace vmf
