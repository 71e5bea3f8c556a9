// The online service base: instance access, construction, the default service, the class's
// switches, identity and state accessors, progress, the posted preference reads and the network
// wait with scripted answers.
#include "framework/net/online_service_base.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/message_box.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/message_dialog.h"
#include "framework/net/net_protocol.h"
#include "framework/net/service_links.h"
#include "framework/text/language.h"
#include "framework/storage/prefs_store.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "tests/support/service_core.h"

namespace vmf {
namespace {

rt::String U(const std::string& s) { return rt::String::FromUtf8(s); }

// The service's switches, the preference keys, the dialog handler and the sleep hook are static
// and outlive a test, so TearDown puts them back, or the next test would start from them.
class ServiceBaseTest : public test_support::ServiceCoreTest {
 protected:
  void SetUp() override {
    StartCore();
    Config::LogEnabled = false;
    OnlineServiceBase::Register(nullptr);
  }
  void TearDown() override {
    OnlineServiceBase::Register(nullptr);
    OnlineServiceBase::SetOfflineMode(0);
    OnlineServiceBase::SetReachable(true);
    PrefsStore::DeleteKey(U(net_protocol::kUploadAllowedKey));
    PrefsStore::DeleteKey(U(net_protocol::kSyncSuppressedKey));
    // The wait test's handler and hook capture its local variables by reference, so neither may be
    // called once that test has returned.
    engine::MessageBox::SetHandler(nullptr);
    rt::SetSleepHook(nullptr);
    Config::InGameDialogs = false;
    MessageDialog::ResetForTests();
    StopCore();
  }
};

// Adds nothing to the base, so what these tests see is the base's own behaviour and not that of
// DefaultOnlineService.
class GameService : public OnlineServiceBase {
  RT_CLASS("test.GameService")
};

TEST_F(ServiceBaseTest, TheRegisteredServiceWinsOverTheDefault) {
  EXPECT_FALSE(OnlineServiceBase::Exists());
  const auto first = OnlineServiceBase::Instance();
  ASSERT_TRUE(first.Is<DefaultOnlineService>());
  EXPECT_EQ(first.Get(), OnlineServiceBase::Instance().Get());
  // The game's service registers itself before it is asked for; from then on it is the one.
  auto game = rt::New<GameService>();
  OnlineServiceBase::Register(game);
  EXPECT_EQ(game.Get(), OnlineServiceBase::Instance().Get());
  OnlineServiceBase::Register(nullptr);
  // Registering null also forgets the kept default. The variable first still holds the old object,
  // so the comparison below is between two live objects and not a reused address.
  const auto fresh = OnlineServiceBase::Instance();
  EXPECT_TRUE(fresh.Is<DefaultOnlineService>());
  EXPECT_NE(first.Get(), fresh.Get());
}

TEST_F(ServiceBaseTest, ConstructionDefaults) {
  auto s = rt::New<GameService>();
  EXPECT_TRUE(s->autoSaveEnabled.load());
  EXPECT_EQ(0, s->pendingSave.load());
  // Null and empty are different strings here: a new service has an empty login id, not a null
  // one.
  EXPECT_FALSE(s->loginId.Get().IsNull());
  EXPECT_EQ(0, s->loginId.Get().Length());
  EXPECT_EQ(0, s->userId.Get().Length());
  EXPECT_EQ(-1, s->GetLoginNumber());
  EXPECT_EQ(0, s->flags.load());
  EXPECT_EQ(0, s->GetLoginCodeCount());
  EXPECT_EQ(0, s->GetPendingCount());
  EXPECT_EQ(0, s->GetProgress());
  EXPECT_FALSE(s->IsLoggedIn() || s->IsSetUp() || s->AreStepsFinished() || s->IsReady());
  EXPECT_EQ(nullptr, s->SessionOfThisThread().Get());
  EXPECT_FALSE(OnlineServiceBase::IsOffline());
  EXPECT_TRUE(OnlineServiceBase::IsTableDownloadEnabled());
  EXPECT_TRUE(OnlineServiceBase::IsEntryFetchEnabled());
}

// The default service sends nothing: with the network switched off, any request would raise.
TEST_F(ServiceBaseTest, TheDefaultServiceSendsNothing) {
  Config::NetworkEnabled = false;
  auto def = OnlineServiceBase::Instance();
  // Logged in on purpose: a logged-out flush returns early, which would hide whether the default
  // service sends.
  def->loggedIn = true;
  def->AddCount(0, U("a"), 3, false);
  EXPECT_FALSE(def->Login(true, false));
  EXPECT_NO_THROW(def->FlushCounters());
  EXPECT_EQ(1u, def->CountersForTests(0).size());
  // The base class itself does send, and so fails here.
  auto base = rt::New<GameService>();
  base->loggedIn = true;
  base->AddCount(0, U("a"), 3, false);
  EXPECT_THROW(base->FlushCounters(), rt::Exception);
  // The failed flush puts back the count it had taken, still at 3.
  EXPECT_EQ(3, base->CountersForTests(0).at(0)->count);
}

TEST_F(ServiceBaseTest, OfflineModeSetsTheThreeSwitches) {
  OnlineServiceBase::SetOfflineMode(1);
  EXPECT_TRUE(OnlineServiceBase::IsOffline());
  EXPECT_FALSE(OnlineServiceBase::IsTableDownloadEnabled());
  EXPECT_FALSE(OnlineServiceBase::IsEntryFetchEnabled());
  OnlineServiceBase::SetOfflineMode(0);
  EXPECT_FALSE(OnlineServiceBase::IsOffline());
  EXPECT_TRUE(OnlineServiceBase::IsTableDownloadEnabled());
  EXPECT_TRUE(OnlineServiceBase::IsEntryFetchEnabled());
}

TEST_F(ServiceBaseTest, IdentityAccessors) {
  auto s = rt::New<GameService>();
  s->serviceNumber = 40;
  EXPECT_EQ(40, s->GetUserNumber());  // no assigned number
  s->assignedNumber = 7;
  EXPECT_EQ(7, s->GetUserNumber());
  EXPECT_FALSE(s->HasUser());
  // An empty id reads as -1, but text that is no number, as "x" below, raises. A caller must be
  // ready for both.
  EXPECT_EQ(-1, s->GetLoginIdNumber());
  EXPECT_EQ(-1, s->GetUserIdNumber());
  s->loginId = U("1234");
  s->userId = U("-5");
  EXPECT_TRUE(s->HasUser());
  EXPECT_TRUE(s->HasUserId());
  EXPECT_EQ(1234, s->GetLoginIdNumber());
  EXPECT_EQ(-5, s->GetUserIdNumber());
  s->userId = U("x");
  EXPECT_THROW(s->GetUserIdNumber(), rt::Exception);
  // Codes and values are two arrays matched by index. An index outside 0 to 1 gives empty text or
  // 0 instead of raising.
  s->SetLoginCodes(rt::Array<rt::String>({U("a"), U("b")}), rt::Array<int32_t>({3, 4}));
  EXPECT_EQ(2, s->GetLoginCodeCount());
  EXPECT_EQ("b", s->GetLoginCode(1).ToUtf8());
  EXPECT_EQ("", s->GetLoginCode(-1).ToUtf8());
  EXPECT_EQ("", s->GetLoginCode(2).ToUtf8());
  EXPECT_EQ(4, s->GetLoginValue(1));
  EXPECT_EQ(0, s->GetLoginValue(2));
  EXPECT_EQ(0, s->GetLoginValue(-1));
}

TEST_F(ServiceBaseTest, FlagsSaveRequestAndSyncFlags) {
  auto s = rt::New<GameService>();
  // Bits 0, 1 and 16. Setting 4 gives 0x10007 and clearing it gives 0x10003 again, so neither call
  // disturbs the other bits.
  s->flags = 0x10003;
  s->SetFlag(4);
  EXPECT_EQ(0x10007, s->flags.load());
  EXPECT_TRUE(s->HasFlag(4));
  s->ClearFlag(4);
  EXPECT_EQ(0x10003, s->flags.load());
  // An empty mask counts as not set; a test of the form (flags & mask) == mask would answer true
  // for 0.
  EXPECT_FALSE(s->HasFlag(0));
  EXPECT_TRUE(s->HasFlag(0x10000));

  // A request with true asks for level 2, one with false for level 1, and the weaker request does
  // not lower a stronger one that is still pending: 2 stays 2.
  s->RequestSave(true);
  s->RequestSave(false);
  EXPECT_EQ(2, s->pendingSave.load());
  s->pendingSave = 0;
  EXPECT_EQ(s.Get(), s->RequestSave(false));
  EXPECT_EQ(1, s->pendingSave.load());
  s->SetAutoSave(0);
  EXPECT_FALSE(s->autoSaveEnabled.load());
  s->SetAutoSave(1);
  EXPECT_TRUE(s->autoSaveEnabled.load());

  s->serverFlag = true;
  EXPECT_TRUE(s->HasServerFlag());
  EXPECT_TRUE(s->NeedsSync());
  s->SetSyncSuppressed(1);
  EXPECT_EQ(1, PrefsStore::GetInt(U(net_protocol::kSyncSuppressedKey), 0));
  EXPECT_FALSE(s->HasServerFlag());
  EXPECT_FALSE(s->NeedsSync());
  // The field is set while suppression is on and shows as soon as it is lifted, so suppression
  // hides the flag in the getter and does not clear it.
  s->localeFlag = true;
  EXPECT_FALSE(s->HasLocaleFlag());
  s->SetSyncSuppressed(0);
  EXPECT_TRUE(s->HasLocaleFlag());
}

TEST_F(ServiceBaseTest, Progress) {
  auto s = rt::New<GameService>();
  s->progress[0] = 51;
  // 120 is capped at 100 and goes to progress[1]. The average with 51 is 75.5, and integer
  // division drops the half.
  s->AdvanceProgress(120);
  EXPECT_EQ(100, s->progress[1].load());
  EXPECT_EQ(75, s->GetProgress());  // (51 + 100) / 2
  s->AdvanceProgress(10);
  EXPECT_EQ(100, s->progress[1].load());
  // Weighted: no steps gives 0; two steps of weight 2, the second started: 2 + 1 of 4.
  s->customSteps = true;
  EXPECT_EQ(0, s->GetProgress());
  s->AddWeightedStep(U("one"), 2, 2);
  s->AddWeightedStep(U("two"), 2, 2);
  s->stepIndex = 1;
  // Step 0 lies before stepIndex and counts in full, 2. Step 1 is at 1 of 2, half of its weight,
  // 1. That makes 3 of 4, or 75.
  s->SetStepState(1, 1);
  EXPECT_EQ(75, s->GetProgress());
  // Its weight of 4 still raises the sum to 8, but a total of 0 gives no share to add.
  s->AddWeightedStep(U("zero total"), 0, 4);
  s->stepIndex = 2;
  EXPECT_EQ(50, s->GetProgress());  // 4 of 8; the step at the index has no total
}

TEST_F(ServiceBaseTest, UsageCounterTextForm) {
  EXPECT_EQ("runs:3", rt::New<UsageCounter>(U("runs"), 3)->ToString().ToUtf8());
  EXPECT_EQ("runs:0", rt::New<UsageCounter>(U("runs"), 0)->ToString().ToUtf8());
  // A negative count brings its own minus sign, which takes the place of the colon.
  EXPECT_EQ("runs-2", rt::New<UsageCounter>(U("runs"), -2)->ToString().ToUtf8());
}

// Preferences are read on the main thread: from a worker the read is posted and waited for.
TEST_F(ServiceBaseTest, UploadPermissionIsReadOnTheMainThread) {
  EXPECT_TRUE(OnlineServiceBase::IsUploadAllowed());
  OnlineServiceBase::SetUploadAllowed(0);
  // -1 means no answer yet; the loop below drains until it changes. The worker blocks until the
  // main thread runs its posted read, so joining first would deadlock.
  std::atomic<int> answer{-1};
  std::thread worker([&] { answer = OnlineServiceBase::IsUploadAllowed() ? 1 : 0; });
  while (answer.load() < 0) core_->DrainTasks();
  worker.join();
  EXPECT_EQ(0, answer.load());
  OnlineServiceBase::SetUploadAllowed(1);
  EXPECT_TRUE(OnlineServiceBase::IsUploadAllowed());
}

TEST_F(ServiceBaseTest, WaitForNetworkWithScriptedAnswers) {
  auto s = rt::New<GameService>();
  std::vector<int32_t> answers;
  int32_t shown = 0;
  engine::MessageBox::SetHandler(
      [&](const rt::String&, const rt::String&, const std::vector<engine::MessageBoxButton>& b) {
        EXPECT_EQ(2u, b.size());
        // Past the end of the script the answer is -1, which ends the wait, so a case with too few
        // answers fails on its counts instead of looping.
        const int32_t a = shown < static_cast<int32_t>(answers.size()) ? answers[static_cast<size_t>(shown)] : -1;
        ++shown;
        return a;
      });
  std::vector<int32_t> sleeps;
  bool comesBack = false;
  // The hook records the pauses and can bring the network back during one, between two dialogs.
  rt::SetSleepHook([&](int32_t ms) {
    sleeps.push_back(ms);
    if (comesBack) OnlineServiceBase::SetReachable(true);
  });
  struct Case {
    std::vector<int32_t> answers;
    bool comesBack;
    bool want;
    int32_t dialogs;
    size_t pauses;
  };
  // Only a yes leads to a pause and another round. In the first case yes, yes, no gives 3 dialogs
  // but 2 pauses; in the last the second yes finds the network back, so no second pause follows.
  const std::vector<Case> cases = {
      {{MessageDialog::kYes, MessageDialog::kYes, MessageDialog::kNo}, false, false, 3, 2},  // gives up
      {{MessageDialog::kCancel}, false, false, 1, 0},
      {{-1}, false, false, 1, 0},  // no answer (the native -1)
      // The network is back during the pause; the dialog after it still shows, then the check passes.
      {{MessageDialog::kYes, MessageDialog::kYes}, true, true, 2, 1},
  };
  for (const Case& c : cases) {
    answers = c.answers;
    comesBack = c.comesBack;
    shown = 0;
    sleeps.clear();
    OnlineServiceBase::SetReachable(false);
    EXPECT_EQ(c.want, s->WaitForNetwork());
    EXPECT_EQ(c.dialogs, shown);
    EXPECT_EQ(c.pauses, sleeps.size());
    for (int32_t ms : sleeps) EXPECT_EQ(500, ms);
  }
  // Reachable: no dialog at all.
  shown = 0;
  OnlineServiceBase::SetReachable(true);
  EXPECT_TRUE(s->WaitForNetwork());
  EXPECT_EQ(0, shown);
  // In-game dialogs: the message once, no buttons, and false.
  Config::InGameDialogs = true;
  OnlineServiceBase::SetReachable(false);
  EXPECT_FALSE(s->WaitForNetwork());
  EXPECT_EQ(0, shown);
  ASSERT_TRUE(MessageDialog::get_Current());
  EXPECT_EQ(2, MessageDialog::get_Current()->get_Type());
}

TEST_F(ServiceBaseTest, TheLinksAreBuiltOnceUnderTheWebBase) {
  const rt::String savedBase = Config::WebBaseUrl;
  Config::WebBaseUrl = U("http://127.0.0.1:9/web");
  // The first read of a link fixes its text, so base and language must be set before any link is
  // read; index 0 is the primary language and gives index_ja.html.
  Language::ForcedIndex = 0;
  ASSERT_TRUE(Language::IsPrimary());
  EXPECT_EQ("http://127.0.0.1:9/web", ServiceLinks::Base().ToUtf8());
  EXPECT_EQ("http://127.0.0.1:9/web/help", ServiceLinks::HelpPage().ToUtf8());
  EXPECT_EQ("http://127.0.0.1:9/web/terms", ServiceLinks::TermsPage().ToUtf8());
  EXPECT_EQ("http://127.0.0.1:9/web/languages/index_ja.html", ServiceLinks::LanguagePage().ToUtf8());
  // A later base or language leaves the texts as they were first built.
  Config::WebBaseUrl = U("http://other");
  Language::ForcedIndex = 1;
  EXPECT_EQ("http://127.0.0.1:9/web/languages/index_ja.html", ServiceLinks::LanguagePage().ToUtf8());
  Language::ForcedIndex = -1;
  Config::WebBaseUrl = savedBase;
}

}  // namespace
}  // namespace vmf
