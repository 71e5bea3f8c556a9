/*
 * Runs callbacks through the storage root call and checks the global state around them: the data
 * folder is empty while the callback runs, and the folder and the scrambler key are back
 * afterwards, whether it returns or throws. Further tests cover the conversion of boxed results by
 * the main-thread calls and the array shuffle. Folder, key, registered applications and the core
 * instance are all global, so each test has to leave them reset.
 */
#include "framework/containers/storage_root_call.h"

#include <gtest/gtest.h>

#include "framework/app/app_core.h"
#include "framework/app/class_registry.h"
#include "framework/app/config.h"
#include "framework/base/main_thread.h"
#include "framework/containers/array_helpers.h"
#include "framework/storage/xor_scrambler.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

class StorageRootCallTest : public ::testing::Test {
 protected:
  // Known start values for folder and key, so that a restore can be told from a reset to empty.
  void SetUp() override {
    savedFolder_ = Config::DataFolderName;
    Config::DataFolderName = "Game/";
    XorScrambler::ResetForTests();
    XorScrambler::SetKeyCopy(rt::ByteArray{1, 2, 3});
  }
  void TearDown() override {
    Config::DataFolderName = savedFolder_;
    ClassRegistry::ResetForTests();
    XorScrambler::ResetForTests();
  }
  rt::String savedFolder_;
};

TEST_F(StorageRootCallTest, RunsAtTheRootAndRestoresAfterSuccessAndFailure) {
  auto home = rt::New<ApplicationInfo>(ClassRegistry::kHomeAssemblyName);
  auto entry = rt::New<HostEntry>();
  // What this factory returns is the service handed to the callback. The callback returns it in
  // turn, so Run must yield this very entry.
  home->HostEntryFactory = [entry] { return rt::Ref<rt::Object>(entry); };
  ClassRegistry::RegisterApplication(home);
  rt::String folderDuring;
  StorageRootCall ok([&](const rt::Ref<rt::Object>& service) {
    folderDuring = Config::DataFolderName;
    // Changes the key on purpose; without a restore the check after Run would see 9.
    XorScrambler::SetKeyCopy(rt::ByteArray{9});
    return service;
  });
  EXPECT_EQ(ok.Run().Get(), entry.Get());
  EXPECT_TRUE(folderDuring.IsEmpty());
  EXPECT_EQ(Config::DataFolderName, rt::String("Game/"));
  EXPECT_EQ(XorScrambler::CurrentKey().ToVector(), (std::vector<uint8_t>{1, 2, 3}));

  // The return type is spelled out because a lambda that only throws would be deduced as returning
  // void.
  StorageRootCall failing([](const rt::Ref<rt::Object>&) -> rt::Ref<rt::Object> {
    Config::DataFolderName = "elsewhere/";
    XorScrambler::SetKeyCopy(rt::ByteArray{7});
    throw rt::IOException("disk full");
  });
  EXPECT_THROW(failing.Run(), rt::IOException);
  EXPECT_EQ(Config::DataFolderName, rt::String("Game/"));
  EXPECT_EQ(XorScrambler::CurrentKey().ToVector(), (std::vector<uint8_t>{1, 2, 3}));

  // A missing callback is reported as a null argument, and the folder is still "Game/" afterwards.
  EXPECT_THROW(StorageRootCall(nullptr).Run(), rt::ArgumentNullException);
  EXPECT_EQ(Config::DataFolderName, rt::String("Game/"));
}

TEST_F(StorageRootCallTest, MainThreadCallConvertsTheResult) {
  auto core = rt::New<AppCore>();
  core->Awake();
  AppCore::SetInstance(core);
  // The callback returns a boxed object and Call unboxes it to the requested type. Null is
  // accepted for a reference type, and a boxed string asked for as int32 is a cast error.
  EXPECT_EQ(MainThread::Call<int32_t>([](const rt::Ref<rt::Object>&) { return rt::BoxValue(int32_t{42}); }), 42);
  EXPECT_TRUE(MainThread::Call<rt::Ref<rt::Object>>([](const rt::Ref<rt::Object>&) { return nullptr; }).IsNull());
  EXPECT_THROW(MainThread::Call<int32_t>([](const rt::Ref<rt::Object>&) { return rt::BoxValue(rt::String("x")); }),
               rt::InvalidCastException);
  // The family's further members: one answers 0 for anything, one is Call by another name.
  EXPECT_EQ(MainThread::Zero(rt::String("x")), 0);
  EXPECT_EQ(MainThread::Zero(7.5), 0);
  EXPECT_EQ(MainThread::Forward<int32_t>([](const rt::Ref<rt::Object>&) { return rt::BoxValue(int32_t{9}); }), 9);
  // Drops the global pointer so that later tests do not find this core.
  AppCore::SetInstance(nullptr);
}

TEST(ArrayHelpersShuffle, KeepsTheElements) {
  rt::Array<int32_t> a{1, 2, 3, 4, 5, 6, 7, 8};
  ArrayHelpers::Shuffle(a);
  std::vector<int32_t> v = a.ToVector();
  // The shuffled order is not predictable, so the elements are sorted and compared as a set with
  // repeats; an empty array must pass through as well.
  std::sort(v.begin(), v.end());
  EXPECT_EQ(v, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  rt::Array<int32_t> empty(0);
  ArrayHelpers::Shuffle(empty);
}

}  // namespace
}  // namespace vmf
