// The usage log: the record address, the escape set, the stored queue and its damage, the
// first-start record, and sending against the loopback server (oldest first, stop at the first
// failure, each record held once by the server).
#include "framework/net/usage_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/base/worker_thread.h"
#include "framework/base/random_source.h"
#include "framework/net/http_request_pool.h"
#include "framework/storage/prefs_store.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "tests/support/game_server.h"

namespace vmf {
namespace {

// The key under which the queue is kept as text. The fixture deletes it before and after a test,
// so no test starts from the records of another.
constexpr const char* kKey = "vmf.usage.queue";

// The log, the settings, the clock source, the core instance and the stored text are all shared by
// the whole process, so the fixture puts them into a known state before a test and takes them out
// of it afterwards.
class UsageLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core_ = rt::New<AppCore>();
    core_->Awake();
    AppCore::SetInstance(core_.Get());
    Config::LogEnabled = false;
    Config::SerialisedRequests = false;
    PrefsStore::DeleteKey(kKey);
    UsageLog::ResetForTests();
  }
  void TearDown() override {
    // This has to come first. A sender that is still running may need the core to run its tasks
    // and reads the settings that are changed below.
    WaitForSender();
    UsageLog::DisableForTests();
    PrefsStore::DeleteKey(kKey);
    // Apart from the base address, the settings go back to fixed values and not to the ones found
    // before the test, so a test that changes a further setting has to add it here.
    Config::OffDevice = true;
    Config::DebugMode = true;
    Config::PlatformCode = 3;
    Config::ModeCode = 0;
    Config::NetworkEnabled = false;
    Config::SerialisedRequests = true;
    Config::OnlineBaseUrl = savedBase_;
    rt::Clock::SetSource(nullptr);
    AppCore::SetInstance(nullptr);
  }
  // Serves the main thread until the sender has ended (a watchdog fails rather than hangs).
  void WaitForSender() {
    // The sender can be waiting for a task that only this thread runs, so a plain wait for its end
    // could block for good. The loop therefore alternates between draining and looking.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (UsageLog::SenderRunningForTests()) {
      core_->DrainTasks();
      std::this_thread::yield();
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the sender did not end";
        return;
      }
    }
    // A task posted after the last drain in the loop, just before the sender ended, would
    // otherwise stay in the core's queue.
    core_->DrainTasks();
  }
  // Sending needs both switches: with OffDevice set, or with the network off, records are queued
  // and stay there. The address points at the loopback server, so the server has to outlive the
  // sender.
  void GoOnline(const testing::GameServer& server) {
    Config::OffDevice = false;
    Config::NetworkEnabled = true;
    Config::OnlineBaseUrl = rt::String::FromUtf8(server.Url());
  }
  static rt::Array<rt::String> Parts(std::initializer_list<const char*> texts) {
    rt::Array<rt::String> out(static_cast<int32_t>(texts.size()));
    int32_t i = 0;
    for (const char* t : texts) out[i++] = t;
    return out;
  }
  rt::Ref<AppCore> core_;
  // Read when the fixture is constructed, which is before SetUp and the test body, so it holds the
  // address from before any change.
  rt::String savedBase_ = Config::OnlineBaseUrl;
};

TEST_F(UsageLogTest, EscapeSet) {
  EXPECT_EQ("AZaz09-_.!~*'()", UsageLog::Escape("AZaz09-_.!~*'()").ToUtf8());
  // The escapes are made from the UTF-8 bytes in upper-case hex: é is the two bytes C3 A9, and あ
  // is the three bytes E3 81 82.
  EXPECT_EQ("%20%2F%25%2B%26%3D%3F%C3%A9%E3%81%82", UsageLog::Escape(" /%+&=?éあ").ToUtf8());
  // 32766 characters is the longest text accepted, and one more throws. The next two lines hold
  // both sides of that limit.
  EXPECT_NO_THROW(UsageLog::Escape(rt::String::FromUtf8(std::string(32766, 'a'))));
  EXPECT_THROW(UsageLog::Escape(rt::String::FromUtf8(std::string(32767, 'a'))), rt::Exception);
  // An over-long record queues nothing and the failure reaches the caller.
  rt::Array<rt::String> big(1);
  big[0] = rt::String::FromUtf8(std::string(40000, 'x'));
  EXPECT_THROW(UsageLog::Record(false, rt::BoxValue(1), big), rt::Exception);
  EXPECT_TRUE(UsageLog::QueueForTests().empty());
}

// The address from its 16 parts, written out here by hand.
TEST_F(UsageLogTest, RecordAddressFromItsParts) {
  Config::OnlineBaseUrl = "http://127.0.0.1:1";
  // A fixed clock makes the address repeatable, since the time text, the random number and the
  // created stamp all come from it.
  rt::Clock::SetSource([] { return int64_t{1233633906000}; });
  UsageLog::Record(false, rt::BoxValue(7), Parts({"a", "b c"}));
  ASSERT_EQ(1u, UsageLog::QueueForTests().size());
  const std::string url = UsageLog::QueueForTests()[0].url.ToUtf8();
  const std::string app = UsageLog::AppShortName().ToUtf8();
  // The seed is the clock's milliseconds cut to their low 32 bits: 1233633906000 less 287 times
  // 2^32 leaves 978292048. The r value is the first number drawn from that seed.
  const std::string random = std::to_string(rt::New<RandomSource>(static_cast<int32_t>(1233633906000))->Next());
  // The parts a and "b c" are joined to /a/b c first and escaped as one text, so the slashes
  // become %2F as well.
  const std::string expected = "http://127.0.0.1:1/usage/record?v=1&kind=7&time=" +
                               UsageLog::Escape(UsageLog::NowText()).ToUtf8() + "&src=vmf&tag=usage%20log%2F1&app=" +
                               app + "&text=%2Fa%2Fb%20c&r=" + random;
  EXPECT_EQ(expected, url);
  EXPECT_EQ(std::string::npos, UsageLog::Escape(UsageLog::NowText()).ToUtf8().find(' '));
  EXPECT_EQ(1233633906000, UsageLog::QueueForTests()[0].created);
}

TEST_F(UsageLogTest, RecordTextForms) {
  // Cuts out the text value still escaped, between "&text=" (6 characters, hence the offset) and
  // "&r=". The checked at() throws when the record was not queued.
  auto textOf = [](size_t i) {
    const std::string url = UsageLog::QueueForTests().at(i).url.ToUtf8();
    const size_t at = url.find("&text=") + 6;
    return url.substr(at, url.find("&r=") - at);
  };
  // The four records cover the joining rule: each part gets a slash in front, no parts at all give
  // a lone slash, a part that already starts with a slash gets no second one, and the true flag
  // puts the bundle id before the parts.
  UsageLog::Record(false, rt::BoxValue(1), Parts({"a", "b"}));
  UsageLog::Record(false, rt::BoxValue(1), Parts({}));
  UsageLog::Record(false, rt::BoxValue(1), Parts({"/x"}));
  UsageLog::Record(true, rt::BoxValue(1), Parts({"a"}));
  EXPECT_EQ("%2Fa%2Fb", textOf(0));
  EXPECT_EQ("%2F", textOf(1));
  EXPECT_EQ("%2Fx", textOf(2));
  EXPECT_EQ("%2F" + UsageLog::Escape(core_->GetBundleId()).ToUtf8() + "%2Fa", textOf(3));
  // In this mode neither form of Record queues anything, so the count stays at the four records
  // made above.
  Config::ModeCode = 5;
  UsageLog::Record(false, rt::BoxValue(1), Parts({"a"}));
  UsageLog::Record(2, "event", Parts({"v"}));
  EXPECT_EQ(4u, UsageLog::QueueForTests().size());
}

TEST_F(UsageLogTest, StoredQueueRoundTripAndDamage) {
  UsageLog::Record(false, rt::BoxValue(1), Parts({"one"}));
  UsageLog::Record(false, rt::BoxValue(2), Parts({"two"}));
  // A copy, so it can still be compared after the log has been shut down and loaded again.
  const auto before = UsageLog::QueueForTests();
  const std::string stored = PrefsStore::GetString(kKey).ToUtf8();
  // The stored form is a leading 1, then one line for each item with address, failure count and
  // creation time split by tabs. Line breaks stand between items only, and the 1 is no part of the
  // first address.
  EXPECT_EQ("1" + before[0].url.ToUtf8() + "\t0\t" + std::to_string(before[0].created) + "\n" + before[1].url.ToUtf8() +
                "\t0\t" + std::to_string(before[1].created),
            stored);
  UsageLog::DisableForTests();  // a restart
  UsageLog::Init();
  const auto after = UsageLog::QueueForTests();
  ASSERT_EQ(2u, after.size());
  EXPECT_EQ(before[1].url, after[1].url);
  EXPECT_EQ(before[1].created, after[1].created);

  struct Case {
    const char* stored;
    size_t items;
  };
  // Damage costs items but does not make Init fail. Of the three lines in the second case one item
  // is left, of the two in the third case one is left, and the last case, with counts 0 and 1,
  // keeps both.
  for (const Case& c : {Case{"1", 0}, Case{"1u1\t3\t5\nbad line\nu3\t0\t6", 1}, Case{"1u1\t0\t5\nu2\tx\t6", 1},
                        Case{"1u1\t0\t5\nu2\t1\t6", 2}}) {
    SCOPED_TRACE(c.stored);
    UsageLog::DisableForTests();
    // Init is what reads the stored text, so the text has to be in place before it.
    PrefsStore::SetString(kKey, c.stored);
    UsageLog::Init();
    EXPECT_EQ(c.items, UsageLog::QueueForTests().size());  // "1" alone makes no first-start record
  }
}

TEST_F(UsageLogTest, FirstStartRecordIsSent) {
  testing::GameServer server;
  GoOnline(server);
  // Both first-start tests use this pair of settings, and SetUp has deleted the key, so Init finds
  // no stored text.
  Config::DebugMode = false;
  Config::PlatformCode = 2;
  UsageLog::DisableForTests();
  UsageLog::Init();
  WaitForSender();
  EXPECT_TRUE(UsageLog::QueueForTests().empty());
  // With the queue sent, the bare 1 remains. It marks that a first start has already happened, so
  // the next Init makes no such record.
  EXPECT_EQ("1", PrefsStore::GetString(kKey).ToUtf8());
  EXPECT_EQ("OK 1", server.Get("/usage/count"));
  EXPECT_NE(std::string::npos, server.Log().find("kind=first-start")) << server.Log();
  EXPECT_NE(std::string::npos, server.Log().find("text=/" + core_->GetBundleId().ToUtf8() + "/locale/"));
}

// Init off the main thread: the first-start record is saved through the main thread, which takes
// the queue's lock, so Init must not hold it meanwhile. Offline, the record stays queued.
TEST_F(UsageLogTest, FirstStartFromAWorkerThreadIsQueuedAndSaved) {
  Config::OffDevice = false;
  Config::NetworkEnabled = false;
  Config::DebugMode = false;
  Config::PlatformCode = 2;
  UsageLog::DisableForTests();
  // Atomic because the worker sets it while the main thread reads it in the loop below.
  std::atomic<bool> done{false};
  auto t = rt::New<WorkerThread>([&] {
    UsageLog::Init();
    done = true;
  });
  t->Start();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    core_->DrainTasks();
    std::this_thread::yield();
  }
  ASSERT_TRUE(done.load()) << "Init did not end";
  t->Join();
  const auto queue = UsageLog::QueueForTests();
  ASSERT_EQ(1u, queue.size());
  EXPECT_NE(-1, queue[0].url.IndexOf("first-start"));
  // The failure count is 0 because offline nothing was tried, and the stored text already matches
  // the queue in memory.
  EXPECT_EQ("1" + queue[0].url.ToUtf8() + "\t0\t" + std::to_string(queue[0].created),
            PrefsStore::GetString(kKey).ToUtf8());
}

TEST_F(UsageLogTest, SendsOldestFirstStopsAtTheFirstFailureAndTheServerHoldsEachOnce) {
  testing::GameServer server;
  GoOnline(server);
  Config::OffDevice = true;  // queued and stored, never sent
  for (const char* t : {"first", "second", "third"}) UsageLog::Record(false, rt::BoxValue(3), Parts({t}));
  UsageLog::Flush();
  // Off the device Flush does not start a sender, so the three records are still waiting when the
  // fault is set up.
  EXPECT_FALSE(UsageLog::SenderRunningForTests());
  Config::OffDevice = false;

  // The first record's reply is cut off after the server stored it: the client keeps the item.
  ASSERT_TRUE(server.AddFaults("/usage/record 1 close-during"));
  UsageLog::Flush();
  WaitForSender();
  auto queue = UsageLog::QueueForTests();
  ASSERT_EQ(3u, queue.size());
  EXPECT_EQ(1, queue[0].failures);
  // The second record was not tried after the first one failed, so its count stays at 0.
  EXPECT_EQ(0, queue[1].failures);
  EXPECT_NE(std::string::npos, PrefsStore::GetString(kKey).ToUtf8().find("\t1\t"));

  // A restart keeps the queue; the next flush sends all three, in order.
  UsageLog::DisableForTests();
  // There is no Flush call here: Init itself starts the sender when it finds stored records.
  UsageLog::Init();
  WaitForSender();
  EXPECT_TRUE(UsageLog::QueueForTests().empty());
  // The first record reached the server twice, once with the reply cut off and once now, yet it
  // counts once.
  EXPECT_EQ("OK 3", server.Get("/usage/count"));
  const std::string log = server.Log();
  // The first record can be in the log twice, so rfind takes its last arrival, which still has to
  // come before the second record.
  const size_t a = log.rfind("text=/first"), b = log.find("text=/second"), c = log.find("text=/third");
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
}

TEST_F(UsageLogTest, OlderCallersRecordTheirCodeAndTexts) {
  // This form takes the code as a plain number and the first text on its own. That text leads the
  // path, giving /pack/de/x before escaping.
  UsageLog::Record(4, "pack", Parts({"de", "x"}));
  ASSERT_EQ(1u, UsageLog::Queued().size());
  EXPECT_EQ(4, UsageLog::Queued()[0].Kind);
  const std::string url = UsageLog::QueueForTests().at(0).url.ToUtf8();
  EXPECT_NE(std::string::npos, url.find("&kind=4&"));
  EXPECT_NE(std::string::npos, url.find("&text=%2Fpack%2Fde%2Fx&"));
}

}  // namespace
}  // namespace vmf
