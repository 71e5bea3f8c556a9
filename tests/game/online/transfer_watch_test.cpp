// Module D's hooks over a host scene, with the clock injected: nothing while no transfer is open;
// the status poll every ten seconds while the host is on top; the question's answer; the button's
// touch; the saved record's version.
#include "game/online/online_module_d.h"

#include <gtest/gtest.h>

#include "framework/draw/draw_context.h"
#include "framework/input/touch_region.h"
#include "game/app/screen_manager.h"
#include "game/online/online_hub.h"
#include "game/online_scenes/transfer_code_scene.h"
#include "game/windows/popup_window.h"
#include "runtime/clock.h"
#include "tests/game/support/fresh_record.h"

namespace game_test {
namespace {

// A bare page with id 990 for the module's hooks to run over. It adds nothing that draws or polls,
// so whatever a test sees on the stack above it was pushed by the code under test or by the test
// itself.
class Host : public game::GameScreenBase {
 public:
  Host() : GameScreenBase(990) {}
  bool Start() override {
    GameScreenBase::Start();
    return true;
  }
  bool OnFinish() override { return true; }
};

// Every test starts with cleared singletons, one module made afresh and one Host on top of the
// stack. Time stands still unless a test adds milliseconds to `now`, so poll intervals are stepped
// exactly and never waited for.
class Watch : public FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    game::OnlineHub::ResetForTests();
    game::TransferWatch::ResetForTests();
    game::TransferCodeScene::ResetForTests();
    // Background jobs answer at once, offline, without a request.
    vmf::OnlineServiceBase::SetOffline(true);
    // The source captures this fixture, so TearDown has to put it back to null before the fixture
    // is destroyed; a later clock read would otherwise reach a dead object.
    rt::Clock::SetSource([this] { return now; });
    d = game::OnlineModuleD::Instance();
    d->Init();
    stack = game::ScreenManager::Instance();
    host = rt::New<Host>();
    stack->Push(host);
    stack->ProcessLifecycle();
  }
  void TearDown() override {
    stack->FinishAll();
    // Finishing can take more than one pass. The limit of four keeps a scene that stays on the
    // stack from hanging the run.
    for (int32_t i = 0; i < 4 && stack->get_Count() > 0; ++i) stack->ProcessLifecycle();
    rt::Clock::SetSource(nullptr);
    vmf::OnlineServiceBase::SetOffline(false);
    game::TransferCodeScene::ResetForTests();
    game::TransferWatch::ResetForTests();
    game::OnlineHub::ResetForTests();
    FreshRecord::TearDown();
  }
  // The transfer scene pushed since the last call, or null; pushes settle first.
  rt::Ref<game::TransferCodeScene> Pushed() {
    stack->ProcessLifecycle();
    // The cast gives null when the top is the plain host, and the stack is then left as it was.
    const rt::Ref<game::TransferCodeScene> top = stack->GetTop().As<game::TransferCodeScene>();
    if (!top) return nullptr;
    // The job runs on a worker, so this waits until it leaves kRunning, for at most 2000 sleeps of
    // one millisecond. `now` does not move meanwhile.
    for (int32_t i = 0; i < 2000 && top->WorkerState.load() == game::TransferCodeScene::kRunning; ++i)
      rt::SleepMillis(1);
    top->StopWorker();
    // The whole stack is emptied and the same host pushed again, so the next Update finds its host
    // on top. The returned reference keeps the popped scene alive for the checks on its fields.
    stack->FinishAll();
    for (int32_t i = 0; i < 4 && stack->get_Count() > 0; ++i) stack->ProcessLifecycle();
    stack->Push(host);
    stack->ProcessLifecycle();
    return top;
  }
  int64_t now = 1700000000000;
  rt::Ref<game::OnlineModuleD> d;
  game::ScreenManager* stack = nullptr;
  rt::Ref<Host> host;
};

TEST_F(Watch, ANewRecordDrawsAndSetsNothing) {
  EXPECT_EQ(d->Status(), -1);
  EXPECT_FALSE(game::TransferWatch::IsActive());
  const auto g = rt::New<vmf::DrawContext>(240, 240);
  std::vector<std::string> calls;
  g->Recorder = [&](const std::string& line) { calls.push_back(line); };
  EXPECT_TRUE(d->Draw(g));
  EXPECT_TRUE(calls.empty());
  // The updates are 20 seconds apart, twice the poll interval, so a poll would show here if status
  // -1 did not hold it back.
  for (int32_t i = 0; i < 3; ++i, now += 20000) EXPECT_TRUE(d->Update(host));
  EXPECT_FALSE(Pushed());
  EXPECT_EQ(d->SoftKeyLabel, 12);
}

TEST_F(Watch, AnOpenTransferPollsEveryTenSecondsWhileItsHostIsOnTop) {
  d->SetStatus(1);
  d->SetCode("K7QX2M9PLB4T");
  const auto g = rt::New<vmf::DrawContext>(240, 240);
  std::vector<std::string> calls;
  g->Recorder = [&](const std::string& line) { calls.push_back(line); };
  // False is the opposite of the answer for a new record: with a transfer open, Draw paints
  // something itself and reports it through its result.
  EXPECT_FALSE(d->Draw(g));
  EXPECT_FALSE(calls.empty());

  EXPECT_FALSE(d->Update(host));  // the first update starts the clock
  EXPECT_FALSE(Pushed());
  // The limit is strict: exactly 10000 ms after the first update opens nothing, and 10001 ms does.
  now += 10000;
  d->Update(host);
  EXPECT_FALSE(Pushed());
  now += 1;
  d->Update(host);
  rt::Ref<game::TransferCodeScene> poll = Pushed();
  ASSERT_TRUE(poll);
  EXPECT_EQ(poll->Job, game::TransferCodeScene::kJobPoll);
  EXPECT_EQ(poll->JobText.IsNull() ? std::string() : poll->JobText.ToUtf8(), "K7QX2M9PLB4T");

  // Another scene on top: no poll, however long it stays.
  const auto other = rt::New<Host>();
  stack->Push(other);
  stack->ProcessLifecycle();
  // The hook is still called with the covered host, 25 seconds after the poll. It must neither
  // open a scene nor restart the interval: a restart here would leave zero elapsed at the update
  // after the host returns, and no poll would open.
  now += 25000;
  d->Update(host);
  stack->ProcessLifecycle();
  EXPECT_EQ(stack->GetTop().Get(), other.Get());
  stack->FinishOnMainThread(other);
  for (int32_t i = 0; i < 4 && stack->GetTop().Get() != host.Get(); ++i) stack->ProcessLifecycle();
  ASSERT_EQ(stack->GetTop().Get(), host.Get());
  // Back on top after more than ten seconds: the poll opens at once.
  d->Update(host);
  poll = Pushed();
  ASSERT_TRUE(poll);
  EXPECT_EQ(poll->Job, game::TransferCodeScene::kJobPoll);
}

TEST_F(Watch, TheQuestionsFirstOptionChecksTheStatus) {
  d->SetStatus(0);
  // Both values must match: tag 900 with result 0 opens the check, while another result or tag 901
  // only drops the window. `now` is the same for every row, so the timed poll cannot be the cause
  // of a pushed scene.
  const struct {
    int32_t tag, result;
    bool check;
  } cases[] = {{900, 0, true}, {900, 1, false}, {900, -1, false}, {901, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.tag) + " " + std::to_string(c.result));
    // Update clears OpenWindow whatever the answer, so each row needs a window of its own.
    d->OpenWindow = rt::New<game::PopupWindow>(1);
    d->OpenWindow->Tag = c.tag;
    d->OpenWindow->Result = c.result;
    d->Update(host);
    EXPECT_FALSE(d->OpenWindow);
    const rt::Ref<game::TransferCodeScene> s = Pushed();
    EXPECT_EQ(static_cast<bool>(s), c.check);
    if (s) EXPECT_EQ(s->Job, game::TransferCodeScene::kJobCheck);
  }
}

TEST_F(Watch, OnlyAReleaseOnTheButtonOpensTheTransferPage) {
  // Type 3 and id 20180622 must both match for the touch to be consumed. Event 0 on the button is
  // consumed but opens nothing; event 1 is the release that opens the page.
  const struct {
    int32_t type, id, event;
    bool consumed, opens;
  } cases[] = {
      {3, 20180622, 1, true, true},
      {3, 20180622, 0, true, false},
      {3, 20160614, 1, false, false},
      {4, 20180622, 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.id) + " " + std::to_string(c.event));
    const auto region = rt::New<vmf::TouchRegion>();
    region->Type = c.type;
    region->Id = c.id;
    // OnTouch returns false for a consumed touch and true for one it leaves alone, hence the
    // negation.
    EXPECT_EQ(game::TransferWatch::OnTouch(rt::New<vmf::TouchRegionEvent>(c.event, region)), !c.consumed);
    const rt::Ref<game::TransferCodeScene> s = Pushed();
    EXPECT_EQ(static_cast<bool>(s), c.opens);
    if (s) EXPECT_EQ(s->DirectJob, -1);
  }
  EXPECT_TRUE(game::TransferWatch::OnTouch(nullptr));
}

TEST_F(Watch, ASavedRecordCarriesVersion216AndTheHubsFlag) {
  const rt::Ref<game::OnlineHub> hub = game::OnlineHub::Instance();
  // Cleared first, so the flag found after Save can only have been set by Save.
  hub->ClearFlag(game::OnlineHub::kModuleDFlag);
  d->SetStatus(1);
  d->SetDirectCheck(1);
  d->SetCode("ABC");
  const rt::ByteArray bytes = d->Save();
  EXPECT_TRUE(hub->HasFlag(game::OnlineHub::kModuleDFlag));
  // Loading null puts a default record in place, with 100 in the version field. The 216 read
  // further down therefore comes from the saved bytes and not from values left in memory.
  d->Load(nullptr);
  EXPECT_EQ(d->RecordCopy()->Ints[0], 100);
  d->Load(bytes);
  const rt::Ref<vmf::RecordTable> r = d->RecordCopy();
  EXPECT_EQ(r->Ints[0], 216);
  EXPECT_EQ(r->Ints[1], 1);
  EXPECT_EQ(r->Ints[2], 1);
  EXPECT_EQ(r->Strings[0].ToUtf8(), "ABC");
}

// The first accessor called after a reset decides the type in the shared slot: InstanceBase makes
// the base type, which OnlineModuleD::Instance then refuses with an exception and does not
// replace. In the other order both accessors work. The test has no fixture, so it resets the slot
// itself, at the end too, to leave nothing for later tests.
TEST(WatchSlot, AnotherTypeInTheSlotIsTheInvalidCast) {
  game::TransferWatch::ResetForTests();
  EXPECT_TRUE(game::TransferWatch::InstanceBase());
  EXPECT_THROW(game::OnlineModuleD::Instance(), rt::InvalidCastException);
  game::TransferWatch::ResetForTests();
  EXPECT_TRUE(game::OnlineModuleD::Instance());
  EXPECT_TRUE(game::TransferWatch::InstanceBase().As<game::OnlineModuleD>());
  game::TransferWatch::ResetForTests();
}

}  // namespace
}  // namespace game_test
