// The stream operations belong to the main thread: a worker's call waits until the main thread ran
// it, and a failure comes back to the worker as it was raised.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "framework/app/app_core.h"
#include "framework/base/io_failure.h"
#include "tests/game/save/save_stream_support.h"
#include "tests/game/support/master_record.h"

namespace {

using namespace save_test;

class StreamThreads : public game_test::MasteredRecord {
 protected:
  void SetUp() override {
    MasteredRecord::SetUp();
    core = rt::New<vmf::AppCore>();
    vmf::AppCore::SetInstance(core);
    core->Awake();
  }
  void TearDown() override {
    vmf::AppCore::SetInstance(nullptr);
    MasteredRecord::TearDown();
  }
  // Runs the call on a worker; the main thread drains its queue only after a pause in which the
  // call must not have returned.
  void OnWorker(const std::function<void()>& call) {
    std::atomic<bool> returned{false};
    std::thread worker([&] {
      call();
      returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(returned.load());
    while (!returned.load()) core->DrainTasks();
    worker.join();
  }
  rt::Ref<vmf::AppCore> core;
};

TEST_F(StreamThreads, AWorkersCallRunsOnTheMainThreadAndRaisesItsFailureThere) {
  DesignRecord();
  const rt::ByteArray onMain = WriteRecord();
  rt::ByteArray fromWorker;
  OnWorker([&] { fromWorker = WriteRecord(); });
  EXPECT_TRUE(Same(fromWorker, onMain));

  bool cut = false;
  OnWorker([&] {
    try {
      G::TryReadGameData(Over(onMain, onMain.Length() / 2));
    } catch (const vmf::IOFailure&) {
      cut = true;
    }
  });
  EXPECT_TRUE(cut);
  EXPECT_TRUE(Same(WriteRecord(), onMain));

  const auto out = rt::New<vmf::ByteArrayOutput>();
  G::WriteSystemData(out);
  const rt::ByteArray system = out->ToArray();
  FillRecord(2);
  OnWorker([&] { G::ReadSystemData(Over(system)); });
  const auto again = rt::New<vmf::ByteArrayOutput>();
  G::WriteSystemData(again);
  EXPECT_TRUE(Same(again->ToArray(), system));
}

}  // namespace
