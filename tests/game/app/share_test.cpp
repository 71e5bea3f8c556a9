// The share sheet from a worker: the call returns only after the main thread ran it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "framework/app/app_core.h"
#include "framework/platform/share_sheet.h"
#include "game/app/share_helper.h"

namespace game {
namespace {

TEST(ShareHelper, AWorkersShareRunsOnTheMainThreadAndWaitsForIt) {
  auto core = rt::New<vmf::AppCore>();
  vmf::AppCore::SetInstance(core);
  core->Awake();
  const size_t before = vmf::SharedItems().size();
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    ShareHelper::RunOnMainThread("Town", "Week 3");
    returned = true;
  });
  // Nothing is shared until the main thread drains its queue, and the worker waits meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(returned.load());
  EXPECT_EQ(vmf::SharedItems().size(), before);
  while (!returned.load()) core->DrainTasks();
  worker.join();
  ASSERT_EQ(vmf::SharedItems().size(), before + 1);
  EXPECT_EQ(vmf::SharedItems().back(), "Town\nWeek 3");
  vmf::AppCore::SetInstance(nullptr);
}

}  // namespace
}  // namespace game
