// The resource load batch: replacement by key, progress, and running on a one-worker pool with
// the first failure in list order raised after all have run.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "framework/net/request_queue.h"
#include "framework/text/resource_load_task.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

TEST(ResourceLoadBatch, ReplaceByKeyProgressAndRun) {
  auto batch = rt::New<ResourceLoadBatch>();
  std::vector<std::string> ran;
  std::vector<std::thread::id> threads;
  auto record = [&](const char* tag) {
    return PackEntry::Callback([&, tag](const rt::Ref<rt::Object>&) {
      ran.push_back(tag);
      threads.push_back(std::this_thread::get_id());
    });
  };
  batch->AddCallback(record("first"), rt::BoxValue(rt::String("a")));
  batch->AddCallback(record("b"), rt::BoxValue(rt::String("b")));
  batch->AddCallback(record("second"), rt::BoxValue(rt::String("a")));  // same name: replaces in place
  auto target = rt::New<rt::Object>();
  auto t1 = rt::New<ResourceLoadTask>(record("t1"), nullptr);
  t1->Target = target;
  auto t2 = rt::New<ResourceLoadTask>(record("t2"), nullptr);
  t2->Target = target;  // unnamed, same target: replaces
  batch->AddOrReplace(t1);
  batch->AddOrReplace(t2);
  ASSERT_EQ(3u, batch->Tasks().size());
  EXPECT_EQ(-1, batch->Tasks()[0]->SlotIndex);
  EXPECT_EQ(0, batch->GetProgress());
  EXPECT_EQ(0, rt::New<ResourceLoadBatch>()->GetProgress());

  batch->RunAll();
  EXPECT_EQ((std::vector<std::string>{"second", "b", "t2"}), ran);
  for (const auto& id : threads) EXPECT_EQ(threads[0], id);  // one worker
  EXPECT_NE(std::this_thread::get_id(), threads[0]);
  EXPECT_EQ(100, batch->GetProgress());
  batch->RunAll();  // all done: nothing runs again
  EXPECT_EQ(3u, ran.size());
}

TEST(ResourceLoadBatch, FirstFailureAfterAllRan) {
  auto batch = rt::New<ResourceLoadBatch>();
  std::atomic<int> calls{0};
  auto fail = [&](const char* what) {
    return PackEntry::Callback([&, what](const rt::Ref<rt::Object>&) {
      ++calls;
      throw rt::InvalidOperationException(what);
    });
  };
  batch->AddCallback(PackEntry::Callback([&](const rt::Ref<rt::Object>&) { ++calls; }), rt::BoxValue(rt::String("ok")));
  batch->AddCallback(fail("one"), rt::BoxValue(rt::String("x")));
  batch->AddCallback(fail("two"), rt::BoxValue(rt::String("y")));
  try {
    batch->RunAll();
    ADD_FAILURE() << "no failure";
  } catch (const rt::InvalidOperationException& e) {
    EXPECT_EQ("one", e.Message().ToUtf8());
  }
  EXPECT_EQ(3, calls.load());
  EXPECT_EQ(33, batch->GetProgress());
  // A second run repeats only the failed ones.
  EXPECT_THROW(batch->RunAll(), rt::InvalidOperationException);
  EXPECT_EQ(5, calls.load());
  EXPECT_THROW(ResourceLoadBatch::RunTask(rt::BoxValue(1)), rt::InvalidCastException);
}

}  // namespace
}  // namespace vmf
