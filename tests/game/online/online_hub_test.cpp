// The online hub: it is the registered service, its state blocks round-trip behind the
// framework's fields, a damaged state file leaves a fresh service, and its save hooks run on the
// main thread in their order.
#include "game/online/online_hub.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/byte_array_output.h"
#include "framework/storage/crc32.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/serializer.h"
#include "game/online/online_module_b.h"
#include "game/online/online_module_d.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "runtime/scope_exit.h"
#include "tests/game/save/transfer_support.h"

namespace game_test {
namespace {

// The state file's form around the two blobs: mark, both with their lengths, the checksum.
std::string Sealed(const std::string& state, const std::string& extra) {
  const auto be32 = [](uint32_t n) {
    return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                       static_cast<char>(n)};
  };
  const std::string body = std::string(game::OnlineHub::kStateFileMark) + be32(static_cast<uint32_t>(state.size())) +
                           state + be32(static_cast<uint32_t>(extra.size())) + extra;
  const auto crc = static_cast<uint32_t>(vmf::Crc32::Compute(rt::ByteArray::FromVector(
      std::vector<uint8_t>(body.begin(), body.end()))));
  return body + be32(crc);
}

struct LogLines : vmf::LogListener {
  std::vector<std::string> lines;
  void OnLog(const rt::String& text) override { lines.push_back(text.ToUtf8()); }
};

class Hub : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    game::OnlineHub::ResetForTests();
    game::TransferWatch::ResetForTests();
    vmf::Log::SetListener(&log);
  }
  void TearDown() override {
    vmf::Log::SetListener(nullptr);
    engine::Files::SetWriteHookForTests(nullptr);
    game::OnlineHub::ResetForTests();
    game::TransferWatch::ResetForTests();
    TransferTest::TearDown();
  }
  // A set-up hub with module D initialised and the three blocks' savers and loaders recorded.
  rt::Ref<game::OnlineHub> SetUpHub() {
    const rt::Ref<game::OnlineHub> hub = game::OnlineHub::Instance();
    hub->OnAddSteps();
    hub->setUp.store(true);
    hub->userId = rt::String("4021");
    hub->loginId = rt::String("4021");
    game::OnlineHub::ModuleBBlock = {[] { return Bytes("module B"); },
                                     [this](const rt::ByteArray& b) { loadedB.push_back(Str(b)); }};
    game::OnlineHub::FeedBlock = {[] { return Bytes("feed"); },
                                  [this](const rt::ByteArray& b) { loadedFeed.push_back(Str(b)); }};
    game::OnlineHub::ClearNoticeFlags = [this] { ++noticeClears; };
    return hub;
  }
  LogLines log;
  std::vector<std::string> loadedB, loadedFeed;
  int32_t noticeClears = 0;
};

TEST_F(Hub, RegistersItselfAndRefusesAnotherService) {
  const rt::Ref<game::OnlineHub> hub = game::OnlineHub::Instance();
  EXPECT_EQ(vmf::OnlineServiceBase::Instance().Get(), hub.Get());
  EXPECT_EQ(game::OnlineHub::Instance().Get(), hub.Get());
  EXPECT_TRUE(game::OnlineModuleD::Instance());

  game::OnlineHub::ResetForTests();
  vmf::OnlineServiceBase::Instance();  // the framework's default service takes the slot
  EXPECT_THROW(game::OnlineHub::Instance(), rt::InvalidCastException);
  vmf::OnlineServiceBase::Register(rt::New<vmf::DefaultOnlineService>());
  EXPECT_THROW(game::OnlineHub::Instance(), rt::InvalidCastException);
}

TEST_F(Hub, MainAndExtraBlocksRoundTripFromTheFirstSave) {
  const rt::Ref<game::OnlineHub> hub = SetUpHub();
  // The very first state of a fresh service already says that it holds module D's block.
  EXPECT_TRUE(hub->HasFlag(game::OnlineHub::kModuleDFlag));
  const rt::Ref<game::OnlineModuleD> d = game::OnlineModuleD::Instance();
  d->SetStatus(0);
  d->SetCode("K7QX2M9PLB4T");
  const rt::ByteArray state = hub->SaveState();
  const rt::ByteArray extra = hub->SaveExtra();

  d->Load(nullptr);
  hub->ClearFlag(game::OnlineHub::kModuleDFlag);
  hub->LoadState(state);
  hub->LoadExtra(extra);
  EXPECT_EQ(d->Status(), 0);
  EXPECT_EQ(d->Code().ToUtf8(), "K7QX2M9PLB4T");
  EXPECT_EQ(d->RecordCopy()->Ints[0], 216);
  EXPECT_EQ(loadedB, std::vector<std::string>{"module B"});
  EXPECT_EQ(loadedFeed, std::vector<std::string>{"feed"});
  EXPECT_EQ(noticeClears, 1);
  // Module B's extra block is always empty: its length prefix is 0.
  ASSERT_EQ(extra.Length(), 8);
  EXPECT_EQ(Str(extra).substr(4), std::string(4, '\0'));
}

TEST_F(Hub, AStateWithoutModuleDsBlockStartsWithModuleB) {
  const rt::Ref<game::OnlineHub> hub = SetUpHub();
  // An older state: the framework's fields with bit 2 clear, then only module B's and the feed's.
  hub->ClearFlag(game::OnlineHub::kModuleDFlag);
  auto plain = rt::New<vmf::DefaultOnlineService>();
  plain->setUp.store(true);
  plain->userId = rt::String("77");
  plain->loginId = rt::String("77");
  const auto out = rt::New<vmf::ByteArrayOutput>();
  const rt::Ref<vmf::StreamOutput> s = out;
  vmf::Serializer::WriteBytes(s, plain->SaveState(), false);
  vmf::Serializer::WriteBytes(s, Bytes("old B"), true);
  vmf::Serializer::WriteBytes(s, Bytes("old feed"), true);
  game::OnlineModuleD::Instance()->SetCode("KEEP");
  hub->LoadState(out->ToArray());
  EXPECT_EQ(loadedB, std::vector<std::string>{"old B"});
  EXPECT_EQ(loadedFeed, std::vector<std::string>{"old feed"});
  EXPECT_EQ(game::OnlineModuleD::Instance()->Code().ToUtf8(), "KEEP");
  EXPECT_EQ(hub->GetUserId().ToUtf8(), "77");
}

TEST_F(Hub, ADamagedStateFileLeavesAFreshServiceWithOneLogLine) {
  const rt::Ref<game::OnlineHub> hub = SetUpHub();
  game::OnlineModuleD::Instance()->SetCode("STORED");
  hub->WriteStateFile();
  const rt::String name(game::OnlineHub::kStateFileName);
  const std::string good = Str(vmf::FileStorage::ReadFile(1, true, name));
  rt::ByteArray state, extra;
  ASSERT_TRUE(game::OnlineHub::ReadStateFile(state, extra));

  std::string flipped = good;
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x40);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut short", good.substr(0, good.size() - 3)},
      {"one byte changed", flipped},
      {"empty", ""},
      {"random bytes", std::string("\x13\x8a\x00\xff garbage of no shape \x01\x02", 28)},
      // The checksum holds, but the main state stops after the user's id.
      {"a state cut short inside its seal", Sealed(Str(state).substr(0, 20), Str(extra))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game::OnlineHub::ResetForTests();
    game::TransferWatch::ResetForTests();
    vmf::FileStorage::WriteFile(1, true, name, Bytes(c.bytes));
    log.lines.clear();
    const rt::Ref<game::OnlineHub> fresh = game::OnlineHub::Instance();
    fresh->SetUpFromStateFile(25, rt::String("http://127.0.0.1:9/"));
    EXPECT_FALSE(fresh->HasUser());
    EXPECT_EQ(fresh->GetLaunchCount(), 1);  // a first start
    EXPECT_TRUE(fresh->HasFlag(game::OnlineHub::kModuleDFlag));
    EXPECT_EQ(game::OnlineModuleD::Instance()->Code().ToUtf8(), "");
    EXPECT_EQ(log.lines, std::vector<std::string>{game::OnlineHub::kDamagedStateLog});
  }
  // The good file restores the service.
  game::OnlineHub::ResetForTests();
  game::TransferWatch::ResetForTests();
  vmf::FileStorage::WriteFile(1, true, name, Bytes(good));
  const rt::Ref<game::OnlineHub> restored = game::OnlineHub::Instance();
  restored->SetUpFromStateFile(25, rt::String("http://127.0.0.1:9/"));
  EXPECT_EQ(restored->GetUserId().ToUtf8(), "4021");
  EXPECT_EQ(game::OnlineModuleD::Instance()->Code().ToUtf8(), "STORED");
}

// Module B plugged in as the game does it: its record, seen and new entries go into the main
// state, its extra block is empty, and the start routine brings them back from the state file.
TEST_F(Hub, ModuleBsBlocksRoundTripThroughTheStateFile) {
  game::OnlineModuleB::AttachToHub();
  const rt::Ref<game::OnlineHub> hub = game::OnlineHub::Instance();
  const rt::String address("http://127.0.0.1:9/");
  hub->SetUpFromStateFile(25, address);
  hub->loginId = rt::String("4021");
  const rt::Ref<game::OnlineModuleB> b = game::OnlineModuleB::Instance();
  b->SetRecordText(rt::String("Hana"));
  b->SetRecordInt(game::OnlineApi::kMinutesInt, 12);
  b->SetPoints(30);
  b->SetRecordInt(game::OnlineApi::kTotalPointsInt, 70);
  b->SetNewEntries({rt::New<game::ApiEntry>(rt::String("7"), rt::String("Ken"), 3, 20, 0)});
  hub->SaveSettings();

  game::OnlineHub::ResetForTests();
  game::TransferWatch::ResetForTests();
  game::OnlineModuleB::AttachToHub();
  const rt::Ref<game::OnlineHub> next = game::OnlineHub::Instance();
  const rt::Ref<game::OnlineModuleB> fresh = game::OnlineModuleB::Instance();
  ASSERT_NE(fresh.Get(), b.Get());
  fresh->SuppressLevelPage = true;
  fresh->SuppressNewEntriesPage = true;
  next->SetUpFromStateFile(25, address);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(next->GetLaunchCount(), 2);
  EXPECT_TRUE(next->HasUser());
  EXPECT_EQ(fresh->GetEntryKey().ToUtf8(), "Hana");
  EXPECT_EQ(fresh->GetMinutes(), 12);
  EXPECT_EQ(fresh->GetPoints(), 30);
  EXPECT_EQ(fresh->GetPointsAtLoad(), 70);
  ASSERT_EQ(fresh->GetNewEntries().size(), 1u);
  EXPECT_EQ(fresh->GetNewEntries()[0]->Id.ToUtf8(), "7");
  // The extra state put back clears the two notice flags.
  EXPECT_FALSE(fresh->SuppressLevelPage.load());
  EXPECT_FALSE(fresh->SuppressNewEntriesPage.load());
  // Module B's extra block is empty: the flag word's high half, then a length prefix of 0.
  const rt::ByteArray extra = next->SaveExtra();
  ASSERT_EQ(extra.Length(), 8);
  EXPECT_EQ(Str(extra).substr(4), std::string(4, '\0'));
}

TEST_F(Hub, AStateWrittenBeforeModuleBWasPluggedInStillLoads) {
  // The hub without module B wrote an empty block for it.
  rt::Ref<game::OnlineHub> hub = SetUpHub();
  game::OnlineHub::ModuleBBlock = {};
  game::OnlineModuleD::Instance()->SetCode("KEEP");
  const rt::ByteArray state = hub->SaveState();

  game::OnlineHub::ResetForTests();
  game::TransferWatch::ResetForTests();
  hub = SetUpHub();
  game::OnlineModuleB::AttachToHub();
  game::OnlineHub::FeedBlock.load = [this](const rt::ByteArray& b) { loadedFeed.push_back(Str(b)); };
  hub->ClearFlag(game::OnlineHub::kModuleDFlag);
  hub->LoadState(state);
  EXPECT_FALSE(game::OnlineModuleB::Instance()->HasEntryKey());
  EXPECT_EQ(loadedFeed, std::vector<std::string>{"feed"});
  EXPECT_EQ(game::OnlineModuleD::Instance()->Code().ToUtf8(), "KEEP");
  EXPECT_EQ(hub->GetUserId().ToUtf8(), "4021");
}

TEST_F(Hub, AStateWithoutModuleDsBlockIsWrittenWithItNextTime) {
  const rt::Ref<game::OnlineHub> hub = SetUpHub();
  hub->ClearFlag(game::OnlineHub::kModuleDFlag);
  auto plain = rt::New<vmf::DefaultOnlineService>();
  plain->setUp.store(true);
  const auto out = rt::New<vmf::ByteArrayOutput>();
  const rt::Ref<vmf::StreamOutput> s = out;
  vmf::Serializer::WriteBytes(s, plain->SaveState(), false);
  vmf::Serializer::WriteBytes(s, Bytes("old B"), true);
  vmf::Serializer::WriteBytes(s, Bytes("old feed"), true);
  hub->LoadState(out->ToArray());
  // The restored flag word lacked the bit; the next state holds module D's block and says so.
  game::OnlineModuleD::Instance()->SetCode("NEXT");
  const rt::ByteArray next = hub->SaveState();
  game::OnlineModuleD::Instance()->SetCode("");
  loadedB.clear();
  hub->LoadState(next);
  EXPECT_EQ(game::OnlineModuleD::Instance()->Code().ToUtf8(), "NEXT");
  EXPECT_EQ(loadedB, std::vector<std::string>{"module B"});
}

class HubThreads : public Hub {
 protected:
  void SetUp() override {
    Hub::SetUp();
    core = rt::New<vmf::AppCore>();
    vmf::AppCore::SetInstance(core);
    core->Awake();
    mainId = std::this_thread::get_id();
    engine::Files::SetWriteHookForTests([this](const std::string& temp) {
      std::lock_guard<std::mutex> hold(lock);
      const std::string file = std::filesystem::path(temp).filename().string();
      writes.push_back(file.substr(1, file.find(".tmp") - 1));
      threads.push_back(std::this_thread::get_id());
    });
  }
  void TearDown() override {
    engine::Files::SetWriteHookForTests(nullptr);
    vmf::AppCore::SetInstance(nullptr);
    Hub::TearDown();
  }
  // Calls the hook from a worker while the main thread drains its queue.
  void FromWorker(const std::function<void()>& call) {
    std::atomic<bool> returned{false};
    std::thread worker([&] {
      call();
      returned = true;
    });
    while (!returned.load()) core->DrainTasks();
    worker.join();
  }
  // The store's files written, by index, and the state file.
  std::vector<std::string> Written() {
    std::vector<std::string> out;
    for (const std::string& w : writes)
      out.push_back(w == game::OnlineHub::kStateFileName ? "state" : w.substr(0, 4));
    return out;
  }
  rt::Ref<vmf::AppCore> core;
  std::thread::id mainId;
  std::mutex lock;
  std::vector<std::string> writes;
  std::vector<std::thread::id> threads;
};

TEST_F(HubThreads, SaveHooksRunOnTheMainThreadInTheirOrder) {
  const rt::Ref<game::OnlineHub> hub = SetUpHub();
  game::AppManager::CurrentSlot = 0;
  const struct {
    const char* name;
    bool game;
    bool withGame;
    std::vector<std::string> files;
  } cases[] = {
      {"settings", false, true, {"0000", "state"}},
      // The autosave copy, then the current slot (each updates the settings), then the settings.
      {"game", true, true, {"0003", "0000", "0001", "0000", "0000", "state"}},
      {"game without a loaded game", true, false, {"0000", "state"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const rt::Ref<vmf::RecordTable> kept = App().Game;
    if (!c.withGame) App().Game = nullptr;
    writes.clear();
    threads.clear();
    FromWorker([&] { c.game ? hub->SaveGame() : hub->SaveSettings(); });
    App().Game = kept;
    EXPECT_EQ(Written(), c.files);
    for (const std::thread::id& id : threads) EXPECT_EQ(id, mainId);
  }
}

}  // namespace
// Module B's tick runs once a frame while online only: a server given and the hub signed in. Its
// clock is the injected one, so sixty counted seconds of frames make one online minute.
TEST_F(Hub, TheFrameTicksModuleBWhileOnline) {
  const bool network = vmf::Config::NetworkEnabled;
  int64_t now = 1700000000000;
  rt::Clock::SetSource([&] { return now; });
  rt::OnExit restore([&] {
    vmf::Config::NetworkEnabled = network;
    rt::Clock::SetSource(nullptr);
  });
  const rt::Ref<game::OnlineHub> hub = game::OnlineHub::Instance();
  game::OnlineModuleB::AttachToHub();
  const rt::Ref<game::OnlineModuleB> b = game::OnlineModuleB::Instance();
  b->SuppressLevelPage = true;
  b->SuppressNewEntriesPage = true;
  const auto frames = [&](int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      now += 1001;
      game::OnlineHub::RunFrame();
    }
  };
  const struct {
    bool network, signedIn;
    int32_t minutes;
  } cases[] = {{false, false, 0}, {false, true, 0}, {true, false, 0}, {true, true, 1}};
  int32_t before = b->GetMinutes();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.network) + std::to_string(c.signedIn));
    vmf::Config::NetworkEnabled = c.network;
    hub->loggedIn = c.signedIn;
    frames(62);
    EXPECT_EQ(b->GetMinutes() - before, c.minutes);
    before = b->GetMinutes();
  }
  // A failing tick is logged and the frame goes on.
  game::OnlineHub::ModuleTick = [] { throw rt::InvalidOperationException("tick"); };
  const bool logging = vmf::Config::LogEnabled;
  vmf::Config::LogEnabled = true;
  EXPECT_NO_THROW(game::OnlineHub::RunFrame());
  vmf::Config::LogEnabled = logging;
}

}  // namespace game_test
