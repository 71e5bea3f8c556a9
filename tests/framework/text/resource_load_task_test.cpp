/*
 * Checks the task that loads a sprite pack into a field found through reflection, or runs a
 * callback. RunTask executes the task and returns, and its outcome is then read from the task's
 * State and Error. The fixture stores a small sprite archive in a save slot as the source, and
 * hand-made field descriptions give access to one instance field and one static field of a holder
 * class. The static field is shared between cases, so it is cleared before and after.
 */
#include "framework/text/resource_load_task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/net/request_queue.h"
#include "framework/storage/save_slot_store.h"
#include "runtime/exceptions.h"
#include "tests/framework/storage/storage_fixture.h"
#include "tools/archive_writer/archive_writer.h"
#include "tools/sprite_set_writer/sprite_set_writer.h"

namespace vmf {
namespace {

class PackHolder : public rt::Object {
  RT_CLASS("test.PackHolder")

 public:
  rt::Ref<SpritePack> pack;
  static inline rt::Ref<SpritePack> shared;
};

// Describes the instance field by hand. Both accessors cast the owner to PackHolder, so the task
// has to pass the holder it was given.
rt::reflect::FieldInfo InstanceField() {
  rt::reflect::FieldInfo f;
  f.owner = "test.PackHolder";
  f.name = "pack";
  f.isStatic = false;
  f.get = [](const rt::Ref<rt::Object>& self) -> rt::Ref<rt::Object> { return self.Cast<PackHolder>()->pack; };
  f.set = [](const rt::Ref<rt::Object>& self, const rt::Ref<rt::Object>& v) {
    self.Cast<PackHolder>()->pack = v.Cast<SpritePack>();
  };
  return f;
}

rt::reflect::FieldInfo StaticField() {
  rt::reflect::FieldInfo f;
  f.owner = "test.PackHolder";
  f.name = "shared";
  f.get = [](const rt::Ref<rt::Object>& self) -> rt::Ref<rt::Object> {
    // The cases give the static task a holder as well, so this throws if the task passes it on
    // instead of null.
    if (self) throw rt::InvalidOperationException("a static field got an owner");
    return PackHolder::shared;
  };
  f.set = [](const rt::Ref<rt::Object>&, const rt::Ref<rt::Object>& v) { PackHolder::shared = v.Cast<SpritePack>(); };
  return f;
}

class ResourceLoadTaskTest : public testing::StorageFixture {
 protected:
  // The store is reset before it is initialised, so that it takes up the storage of this fixture
  // and nothing left from another case.
  void SetUp() override {
    StorageFixture::SetUp();
    SaveSlotStore::ResetStatics();
    SaveSlotStore::InitDefaultStorage();
    PackHolder::shared = nullptr;
    vmf_tools::SpriteSetWriter set;
    vmf_tools::SpriteKey k;
    k.kind = -2, k.w = k.h = 3;
    set.AddLayer().keys = {k};
    vmf_tools::ArchiveWriter w;
    // The list names a.spr first, which makes it set 0, the one the case asks for after loading.
    w.Add("sprites.lst", "a.spr");
    w.Add(vmf_tools::ArchiveEntry{"a.spr", set.Build(), false, std::nullopt, 0, std::nullopt});
    SaveSlotStore::Save(1, 0, rt::ByteArray::FromVector(w.Build()));
  }
  void TearDown() override {
    PackHolder::shared = nullptr;
    SaveSlotStore::ResetStatics();
    StorageFixture::TearDown();
  }
};

TEST_F(ResourceLoadTaskTest, FieldTasksLoadOnceAndTheRunnerRecordsTheOutcome) {
  // The tasks receive pointers to these descriptions, so both have to outlive them.
  const auto instance = InstanceField();
  const auto statics = StaticField();
  auto holder = rt::New<PackHolder>();

  // Slot index 0 is save slot 1, file 0 (only -1 means the path).
  auto fromSlot = rt::New<ResourceLoadTask>(&instance, 0, holder, nullptr);
  RequestQueue::RunTask(fromSlot);
  EXPECT_EQ(fromSlot->State, ResourceLoadTask::kDone);
  ASSERT_TRUE(holder->pack);
  EXPECT_TRUE(holder->pack->GetSet(0));

  // A field that holds a pack loads nothing: file 7 of the slot does not exist.
  const rt::Ref<SpritePack> first = holder->pack;
  // Loading file 7 would fail, so kDone together with the unchanged pack shows that the filled
  // field was noticed before any load.
  auto again = rt::New<ResourceLoadTask>(&instance, 7, holder, nullptr);
  RequestQueue::RunTask(again);
  EXPECT_EQ(again->State, ResourceLoadTask::kDone);
  EXPECT_EQ(holder->pack, first);

  // A static field is read and written without an owner; a failed load keeps the field empty.
  auto missing = rt::New<ResourceLoadTask>(&statics, 9, holder, nullptr);
  // A failed load does not throw out of RunTask; the runner keeps the exception in the task and
  // marks it kFailed.
  RequestQueue::RunTask(missing);
  EXPECT_EQ(missing->State, ResourceLoadTask::kFailed);
  EXPECT_TRUE(missing->Error);
  EXPECT_FALSE(PackHolder::shared);
  auto given = rt::New<SpritePack>();
  // A text instead of a slot index selects loading by path. The field has to receive the very
  // object passed in, not a new pack.
  auto fromPath = rt::New<ResourceLoadTask>(&statics, "packs/none.vpk", nullptr, given);
  RequestQueue::RunTask(fromPath);
  EXPECT_EQ(fromPath->State, ResourceLoadTask::kDone);
  EXPECT_EQ(PackHolder::shared, given);  // the task's own pack, filled from the path
}

// The combined callbacks run in the order in which they were joined, with the task's argument
// passed on: the second one records its class name.
TEST_F(ResourceLoadTaskTest, CallbackTasksAndOtherObjects) {
  std::vector<std::string> calls;
  ResourceLoadTask::CallbackFn chain = [&](const rt::Ref<rt::Object>&) { calls.push_back("first"); };
  chain = ResourceLoadTask::CallbackFn::Combine(chain, ResourceLoadTask::CallbackFn([&](const rt::Ref<rt::Object>& a) {
                                                   calls.push_back(a ? a->ToString().ToUtf8() : "null");
                                                 }));
  auto task = rt::New<ResourceLoadTask>(chain, rt::New<PackHolder>());
  RequestQueue::RunTask(task);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "test.PackHolder"}));
  EXPECT_EQ(task->State, ResourceLoadTask::kDone);

  // An empty callback is valid: the task does nothing and still ends as done.
  auto silent = rt::New<ResourceLoadTask>(ResourceLoadTask::CallbackFn(), nullptr);
  RequestQueue::RunTask(silent);
  EXPECT_EQ(silent->State, ResourceLoadTask::kDone);
  // An object that is not a task fails at the cast, before there is a task to record the error in,
  // so here the exception does reach the caller.
  EXPECT_THROW(RequestQueue::RunTask(rt::New<PackHolder>()), rt::InvalidCastException);
}

}  // namespace
}  // namespace vmf
