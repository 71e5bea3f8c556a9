/*
 * Checks how AppCore keeps named requests pending and hands a later grant or denial to their
 * callbacks. Requests enter through RequestNamed or RunAfterGate, are counted in the player
 * preferences, and leave through OnRequestGranted or OnRequestDenied. The fixture's dialogs list
 * shows which notices were raised, and Recorder collects the answers in order. One case enters
 * from a worker thread, where the main thread has to drain tasks before the callback can run.
 */
#include <gtest/gtest.h>

#include "app_core_fixture.h"
#include "engine/core/player_prefs.h"

namespace vmf {
namespace {

class NamedRequestTest : public testing::AppCoreTest {
 protected:
  void SetUp() override {
    AppCoreTest::SetUp();
    core = MakeCore();
  }
  // A callback that records its answers and asks for the notice when told to.
  AppCore::RequestCallback Recorder(std::vector<bool>& into, bool wantNotice = false) {
    // The vector is held by reference, so it must stay alive as long as the request can still be
    // answered; wantNotice is copied.
    return [&into, wantNotice](bool granted) {
      into.push_back(granted);
      return wantNotice;
    };
  }
  static int32_t Count(const char* lastPart) {
    return engine::PlayerPrefs::GetInt(rt::String(AppCore::kRequestPrefPrefix) + lastPart, 0);
  }
  rt::Ref<AppCore> core;
};

TEST_F(NamedRequestTest, EmptyNameIsGrantedAtOnceAndNotCounted) {
  std::vector<bool> answers;
  core->RequestNamed(true, "why", false, Recorder(answers));
  core->RunAfterGate(nullptr, "why", true, Recorder(answers));
  EXPECT_EQ((std::vector<bool>{true, true}), answers);
  EXPECT_EQ(0, core->PendingRequestCount());
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(NamedRequestTest, RequestsAreCountedUnderTheLastNamePart) {
  core->RunAfterGate("vmf.feature.camera", nullptr, false, nullptr);
  core->RunAfterGate("vmf.feature.camera", nullptr, false, nullptr);
  core->RunAfterGate("plain", nullptr, false, nullptr);
  // A counter reads one more than the requests made: two for camera leave 3, one for plain leaves
  // 2. The name parts before the last dot are not in the key.
  EXPECT_EQ(3, Count("camera"));
  EXPECT_EQ(2, Count("plain"));
  EXPECT_EQ(3, core->PendingRequestCount());
  EXPECT_TRUE(dialogs.empty());  // no message: no dialog
}

TEST_F(NamedRequestTest, OneAnswerRemovesOnlyTheFirstOfTwoEqualNames) {
  std::vector<bool> first, second;
  // Both calls go out under kRequestName, so only their order tells them apart: the grant reaches
  // the first, the later denial the second. Only the first carries a message, hence the single
  // dialog.
  core->RequestNamed(false, "needed for saves", false, Recorder(first));
  core->RequestNamed(false, nullptr, false, Recorder(second));
  ASSERT_EQ(1u, dialogs.size());
  EXPECT_EQ("needed for saves", dialogs[0].text);
  core->OnRequestGranted(AppCore::kRequestName);
  EXPECT_EQ((std::vector<bool>{true}), first);
  EXPECT_TRUE(second.empty());
  EXPECT_EQ(1, core->PendingRequestCount());
  EXPECT_EQ(AppCore::kRequestName, core->get_LastGrantedName().ToUtf8());
  core->OnRequestDenied(AppCore::kRequestName);
  EXPECT_EQ((std::vector<bool>{false}), second);
  EXPECT_EQ(0, core->PendingRequestCount());
}

TEST_F(NamedRequestTest, AnswerForANameNotPendingOnlyRecordsIt) {
  std::vector<bool> answers;
  core->RunAfterGate("x.a", nullptr, false, Recorder(answers));
  core->OnRequestDenied("x.b");
  core->OnRequestGranted("x.c");
  EXPECT_EQ("x.b", core->get_LastDeniedName().ToUtf8());
  EXPECT_EQ("x.c", core->get_LastGrantedName().ToUtf8());
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(1, core->PendingRequestCount());
}

TEST_F(NamedRequestTest, DeniedCallbackAskingForTheNoticeShowsIt) {
  std::vector<bool> answers;
  core->RunAfterGate("x.a", nullptr, false, Recorder(answers, true));
  core->OnRequestDenied("x.a");
  ASSERT_EQ(1u, dialogs.size());
  EXPECT_EQ(AppCore::kErrorTitleKey, dialogs[0].title);
  EXPECT_FALSE(core->get_IsShutDown());
}

TEST_F(NamedRequestTest, GrantedRequiredRequestShowsItsNoticeAndEnds) {
  std::vector<bool> answers;
  core->RunAfterGate("x.a", nullptr, true, Recorder(answers));
  core->OnRequestGranted("x.a");
  EXPECT_EQ((std::vector<bool>{true}), answers);
  ASSERT_EQ(1u, dialogs.size());
  EXPECT_EQ(AppCore::kRequestTitleKey, dialogs[0].title);
  EXPECT_TRUE(core->get_IsShutDown());  // no scene left after finishing them all
}

TEST_F(NamedRequestTest, RequestFromAWorkerRunsItsCallbackOnTheMainThread) {
  std::atomic<bool> finished{false};
  bool onMain = false;
  std::thread worker([&] {
    core->RequestNamed(true, nullptr, false, [&](bool) {
      onMain = core->IsMainThread();
      return false;
    });
    // Set only after RequestNamed returns, so the loop below drains until the callback has run.
    // Joining before that loop would leave the worker's task with no thread to run it.
    finished = true;
  });
  while (!finished) core->DrainTasks();
  worker.join();
  EXPECT_TRUE(onMain);
}

}  // namespace
}  // namespace vmf
