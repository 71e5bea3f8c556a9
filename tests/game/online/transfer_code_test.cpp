// The transfer code scene over store 0 in a folder of its own, against the loopback server with
// the transfers kept under their codes: a download that is not two readable files, a failed,
// timed-out or dropped request or a failed write replaces nothing; a good one replaces both files
// (the old ones kept in the backup) and restarts at the boot scene; issuing a code sends the two
// stored files and changes no game file.
#include "game/online_scenes/transfer_code_scene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "framework/app/app_core.h"
#include "framework/base/calendar_fields.h"
#include "framework/net/net_protocol.h"
#include "runtime/clock.h"
#include "runtime/scope_exit.h"
#include "framework/storage/huffman_codec.h"
#include "framework/storage/serializer.h"
#include "game/online/online_text.h"
#include "game/app/boot_scene.h"
#include "game/app/settings_slots.h"
#include "game/online/online_hub.h"
#include "game/online/online_module_d.h"
#include "game/online/online_session.h"
#include "game/online/web_identity.h"
#include "tests/game/save/transfer_support.h"
#include "tests/support/game_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/rushed_poll_clock.h"

namespace game_test {
namespace {

using game::TransferCodeScene;

bool Same(const rt::ByteArray& a, const rt::ByteArray& b) {
  return a.IsNull() == b.IsNull() && (a.IsNull() || Str(a) == Str(b));
}

rt::ByteArray Blob(const std::vector<rt::ByteArray>& blocks) {
  const auto out = rt::New<vmf::ByteArrayOutput>();
  const rt::Ref<vmf::StreamOutput> s = out;
  for (const rt::ByteArray& b : blocks) vmf::Serializer::WriteBytes(s, b, true);
  return out->ToArray();
}

constexpr const char* kCode = "K7QX2M9PLB4T";

// The server's seed line that keeps bytes under a code with a status, issued age seconds ago.
std::string Kept(const std::string& code, const rt::ByteArray& bytes, int32_t status = 0, int32_t age = 0) {
  static const char* kHex = "0123456789ABCDEF";
  std::string hex;
  for (int32_t i = 0; !bytes.IsNull() && i < bytes.Length(); ++i) {
    hex.push_back(kHex[bytes[i] >> 4]);
    hex.push_back(kHex[bytes[i] & 15]);
  }
  return "INSERT INTO transfer_codes (code, data, issued, status) VALUES ('" + code + "', X'" + hex +
         "', strftime('%s','now') - " + std::to_string(age) + ", " + std::to_string(status) + ");\n";
}

class TransferCode : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    game::OnlineHub::ResetForTests();
    game::TransferWatch::ResetForTests();
    TransferCodeScene::ResetForTests();
    vmf::OnlineServiceBase::SetQueryKeyPathForTests(std::string(VMF_SOURCE_DIR) +
                                                    "/data/settings/request_query_key.txt");
    vmf::Config::NetworkEnabled = true;
    vmf::Config::SerialisedRequests = false;
    vmf::HttpRequestPool::SetRetryOnFailure(false);
    d = game::OnlineModuleD::Instance();
    d->Init();
    App().BootScreen = rt::New<game::BootScene>();
    // Another device's files: its own settings and a game of its own.
    const rt::Ref<vmf::RecordTable> settings = game::AppManager::NewSettingsFromTemplate();
    settings->Load(vmf::SaveSlotStore::Load(0, 0));
    settings->Strings[0] = "Other device";
    otherSettings = settings->ToBytes();
    otherGame = GameRecord(777, "Other town");
  }
  void TearDown() override {
    if (scene) scene->StopWorker();
    rushed.reset();
    vmf::OnlineServiceBase::SetOffline(false);
    vmf::HttpRequestPool::ResetForTests();
    vmf::OnlineServiceBase::SetQueryKeyPathForTests("");
    TransferCodeScene::ResetForTests();
    game::TransferWatch::ResetForTests();
    game::OnlineHub::ResetForTests();
    server.reset();
    TransferTest::TearDown();
  }
  // The loopback server with the seed's transfers, and the hub signed in to it already, so the
  // requests go straight out.
  void Serve(const std::string& seed = "") {
    std::ofstream(seedFolder.path() / "seed.sql") << seed;
    server = std::make_unique<vmf::testing::GameServer>(
        "", std::vector<std::string>{"--seed", (seedFolder.path() / "seed.sql").string()});
    hub = game::OnlineHub::Instance();
    hub->serverBase = rt::String::FromUtf8(server->Url() + "/");
    hub->loginId = rt::String(u"u1");
    hub->loggedIn = true;
  }
  void OpenScene() {
    scene = TransferCodeScene::Create();
    game::ScreenManager::Instance()->Push(scene);
    game::ScreenManager::Instance()->ProcessLifecycle();
  }
  // Waits for the job, then one update acts on it.
  void Settle() {
    for (int32_t i = 0; i < 20000 && scene->WorkerState.load() == TransferCodeScene::kRunning; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_NE(scene->WorkerState.load(), TransferCodeScene::kRunning);
    scene->Update();
  }
  void Download(const std::string& code) {
    scene->OnCodeEntered(rt::String::FromUtf8(code));
    Settle();
  }
  std::string Failure() const { return game::OnlineText::Get(TransferCodeScene::kFailureKey).ToUtf8(); }
  bool DoneShown() const { return Shown(game::OnlineText::Get(TransferCodeScene::kDoneTitleKey).ToUtf8()); }

  vmf_test::TempFolder seedFolder{"vmf_transfer_seed"};
  std::unique_ptr<vmf::testing::GameServer> server;
  rt::Ref<game::OnlineHub> hub;
  rt::Ref<TransferCodeScene> scene;
  rt::Ref<game::OnlineModuleD> d;
  rt::ByteArray otherSettings, otherGame;
  std::optional<vmf_test::RushedPollClock> rushed;
};

TEST_F(TransferCode, NeverLoseASave) {
  const rt::ByteArray settings = vmf::SaveSlotStore::Load(0, 0);
  std::string junk = "ZIP";
  for (int32_t i = 0; i < 40; ++i) junk.push_back(static_cast<char>((i * 73 + 11) & 0xFF));
  std::string claims = Str(Blob({otherSettings}));
  claims += std::string("\x00\x00\x10\x00", 4) + "abc";  // a block claiming 4 KiB more than there is
  const rt::ByteArray good = Blob({otherSettings, otherGame});
  const struct {
    const char* name;
    rt::ByteArray kept;
    const char* fault;  // the next download's fault, or none
    int32_t failWrite;  // -1 none, else the store write that fails
  } cases[] = {
      {"no blocks", Blob({}), "", -1},
      {"one block", Blob({otherSettings}), "", -1},
      {"an empty block", Blob({otherSettings, Bytes("")}), "", -1},
      {"a missing block", Blob({otherSettings, rt::ByteArray()}), "", -1},
      {"block 0 no settings record", Blob({otherGame, otherGame}), "", -1},
      {"block 1 no game record", Blob({otherSettings, Bytes("no record at all")}), "", -1},
      {"a game the game cannot read", Blob({otherSettings, BrokenGameRecord()}), "", -1},
      {"random bytes", Bytes("\x9c\x01 random \xfe\xfe bytes of no shape"), "", -1},
      {"a block past the end", Bytes(claims), "", -1},
      {"damaged ZIP data", Bytes(junk), "", -1},
      {"a time-out", good, "hold 3000", -1},
      {"a dropped connection", good, "close-during", -1},
      {"the settings write fails", good, "", 0},
      {"the game write fails", good, "", 1},
  };
  // Each case's transfer under a code of its own.
  const std::string alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::vector<std::string> codes;
  std::string seed;
  for (const auto& c : cases) {
    codes.push_back(std::string(kCode).substr(0, 11) + alphabet[codes.size()]);
    seed += Kept(codes.back(), c.kept);
  }
  Serve(seed);
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.name);
    TransferCodeScene::DataReplaced.store(false);
    const auto before = StoreFiles();
    OpenScene();
    if (*c.fault) ASSERT_TRUE(server->AddFaults(std::string("/ids.do 1 ") + c.fault));
    if (std::string(c.fault).rfind("hold", 0) == 0) rushed.emplace();
    int32_t writes = 0;
    if (c.failWrite >= 0)
      engine::Files::SetWriteHookForTests([&](const std::string& temp) {
        if (temp.find("transfer_backup") != std::string::npos) return;
        if (writes++ == c.failWrite) throw rt::IOException("disk full");
      });
    Download(codes[k]);
    engine::Files::SetWriteHookForTests(nullptr);
    rushed.reset();
    // A held reply is logged only once the server lets it go.
    if (!*c.fault) EXPECT_NE(server->Log().find(" act=blob id=" + codes[k]), std::string::npos);
    // A failed transfer shows the pool's error text, bad data the scene's failure text.
    EXPECT_EQ(scene->ShownMessage.IsNull() ? std::string() : scene->ShownMessage.ToUtf8(),
              *c.fault ? std::string(vmf::net_protocol::kDefaultErrorPlain) : Failure());
    EXPECT_TRUE(StoreFiles() == before);
    EXPECT_FALSE(TransferCodeScene::WasDataReplaced());
    EXPECT_FALSE(DoneShown());
    EXPECT_EQ(scene->WorkerState.load(), TransferCodeScene::kIdle);
    game::ScreenManager::Instance()->FinishAll();
    for (int32_t i = 0; i < 4 && game::ScreenManager::Instance()->get_Count() > 0; ++i)
      game::ScreenManager::Instance()->ProcessLifecycle();
  }
  EXPECT_TRUE(Same(vmf::SaveSlotStore::Load(0, 0), settings));
}

TEST_F(TransferCode, AGoodDownloadReplacesBothFilesAndRestartsAtTheBootScene) {
  const rt::ByteArray otherAutosave = vmf::SaveSlotStore::Load(0, 3);
  // Packed as the server may send it.
  const rt::ByteArray packed = vmf::HuffmanCodec::Compress(Blob({otherSettings, otherGame, Bytes("ignored")}));
  Serve(Kept(kCode, Bytes("ZIP" + Str(packed))));
  OpenScene();
  d->SetDirectCheck(1);
  Download(kCode);
  EXPECT_TRUE(Same(vmf::SaveSlotStore::Load(0, 0), otherSettings));
  EXPECT_TRUE(Same(vmf::SaveSlotStore::Load(0, 1), otherGame));
  EXPECT_TRUE(Same(vmf::SaveSlotStore::Load(0, 3), otherAutosave));
  EXPECT_TRUE(TransferCodeScene::WasDataReplaced());
  EXPECT_TRUE(game::TransferWatch::IsDataReplaced());
  EXPECT_TRUE(DoneShown());
  EXPECT_EQ(d->DirectCheck(), 0);
  EXPECT_EQ(App().Settings->Strings[game::settings_slot::kBestName].ToUtf8(), "Other device");
  // The server was told of the download: the code is taken.
  EXPECT_EQ(hub->GetIntB(kCode), 1);
  // The old files are in the backup.
  const rt::Ref<vmf::FileStorage> storage = vmf::SaveSlotStore::DefaultStorage();
  EXPECT_TRUE(storage->Exists(rt::String(game::TransferBackup::kIndexName)));
  game::ScreenManager* stack = game::ScreenManager::Instance();
  EXPECT_FALSE(scene->IsLive());
  EXPECT_EQ(stack->GetTop().Get(), App().BootScreen.Get());
}

TEST_F(TransferCode, IssuingACodeSendsBothFilesAndChangesNoGameFile) {
  Serve();
  std::vector<rt::ByteArray> games;
  for (int32_t i = 1; i <= 4; ++i) games.push_back(vmf::SaveSlotStore::Load(0, i));
  for (bool fails : {true, false}) {
    SCOPED_TRACE(fails ? "failed" : "issued");
    if (fails) ASSERT_TRUE(server->AddFaults("/ids.do 1 close-before"));
    d->SetDirectCheck(1);
    OpenScene();
    // The confirmation's first option.
    scene->ChildWindow = rt::New<game::PopupWindow>(1);
    scene->ChildWindow->Tag = TransferCodeScene::kConfirmTag;
    scene->ChildWindow->Result = 0;
    scene->Update();
    Settle();
    for (int32_t i = 1; i <= 4; ++i) EXPECT_TRUE(Same(vmf::SaveSlotStore::Load(0, i), games[i - 1]));
    EXPECT_FALSE(TransferCodeScene::WasDataReplaced());
    if (fails) {
      EXPECT_EQ(scene->ShownMessage.ToUtf8(), vmf::net_protocol::kDefaultErrorPlain);
      EXPECT_EQ(d->DirectCheck(), 0);
      EXPECT_EQ(d->Status(), -1);
    } else {
      EXPECT_EQ(d->Status(), 0);
      EXPECT_EQ(d->Code().Length(), TransferCodeScene::kCodeLength);
      EXPECT_TRUE(scene->ShownMessage.IsNull());
      // The server keeps both stored files under the code.
      EXPECT_TRUE(Same(hub->GetBlob(d->Code()), Blob({vmf::SaveSlotStore::Load(0, 0), vmf::SaveSlotStore::Load(0, 1)})));
    }
    game::ScreenManager::Instance()->FinishAll();
    for (int32_t i = 0; i < 4 && game::ScreenManager::Instance()->get_Count() > 0; ++i)
      game::ScreenManager::Instance()->ProcessLifecycle();
  }
}

// The stored web value's paths: an issued code travels with the stored value, a scene opened
// while signed in asks for the stored transfer, and a good download clears the value. Without a
// stored value nothing of it is sent.
TEST_F(TransferCode, TheStoredValuePathsRunWithTheWebIdentity) {
  const rt::String oldBase = vmf::Config::OnlineBaseUrl;
  rt::OnExit restore([&] {
    vmf::Config::OnlineBaseUrl = oldBase;
    game::WebIdentity::SetStoredValue(rt::String::Empty());
  });
  Serve();
  vmf::Config::OnlineBaseUrl = rt::String::FromUtf8(server->Url());
  const auto exchanges = [&](const char* action) {
    std::istringstream in(server->Log());
    size_t n = 0;
    for (std::string line; std::getline(in, line);)
      if (line.find("/webvalue") != std::string::npos && line.find(std::string("act=") + action) != std::string::npos) ++n;
    return n;
  };
  for (bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "stored" : "none");
    game::WebIdentity::SetStoredValue(stored ? rt::String("wtransfer-device") : rt::String::Empty());
    const size_t sentBefore = exchanges("send"), fetchedBefore = exchanges("fetch");
    OpenScene();
    if (scene->WorkerState.load() == TransferCodeScene::kRunning) Settle();
    EXPECT_EQ(exchanges("fetch") - fetchedBefore, stored ? 1u : 0u);
    scene->ChildWindow = rt::New<game::PopupWindow>(1);
    scene->ChildWindow->Tag = TransferCodeScene::kConfirmTag;
    scene->ChildWindow->Result = 0;
    scene->Update();
    Settle();
    ASSERT_EQ(d->Code().Length(), TransferCodeScene::kCodeLength);
    EXPECT_EQ(exchanges("send") - sentBefore, stored ? 1u : 0u);
    game::ScreenManager::Instance()->FinishAll();
    for (int32_t i = 0; i < 4 && game::ScreenManager::Instance()->get_Count() > 0; ++i)
      game::ScreenManager::Instance()->ProcessLifecycle();
  }
  // A good download clears the value: the device's identity went with the received saves.
  server.reset();
  const rt::ByteArray packed = vmf::HuffmanCodec::Compress(Blob({otherSettings, otherGame}));
  Serve(Kept(kCode, Bytes("ZIP" + Str(packed))));
  vmf::Config::OnlineBaseUrl = rt::String::FromUtf8(server->Url());
  OpenScene();
  if (scene->WorkerState.load() == TransferCodeScene::kRunning) Settle();
  Download(kCode);
  ASSERT_TRUE(TransferCodeScene::WasDataReplaced());
  EXPECT_FALSE(game::WebIdentity::HasStoredValue());
}

// The check of a transfer this device made earlier: the server's three parts are taken only when
// the code's upload is within a minute of the time they carry. Option 1 then asks first: answer 2
// downloads the stored code, answer 4 opens the code entry, any other does nothing; without a
// stored transfer option 1 opens the code entry at once.
TEST_F(TransferCode, TheStoredTransferIsOfferedWhenItsTimeMatchesTheCode) {
  const rt::String oldBase = vmf::Config::OnlineBaseUrl;
  std::vector<int32_t> answers;
  int32_t asked = 0, entries = 0;
  TransferCodeScene::AskStored = [&](const rt::String&) {
    ++asked;
    const int32_t a = answers.front();
    answers.erase(answers.begin());
    return a;
  };
  TransferCodeScene::AskCode = [&](TransferCodeScene&) { ++entries; };
  rt::OnExit restore([&] {
    vmf::Config::OnlineBaseUrl = oldBase;
    game::WebIdentity::SetStoredValue(rt::String::Empty());
    TransferCodeScene::AskStored = nullptr;
    TransferCodeScene::AskCode = nullptr;
  });
  // The dialog's date needs the device's zone, which the core's main thread answers: this thread.
  const auto core = rt::New<vmf::AppCore>();
  vmf::AppCore::SetInstance(core);
  core->Awake();
  rt::OnExit dropCore([] { vmf::AppCore::SetInstance(nullptr); });
  const auto settle = [&] {
    for (int32_t i = 0; i < 20000 && scene->WorkerState.load() == TransferCodeScene::kRunning; ++i) {
      core->DrainTasks();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(scene->WorkerState.load(), TransferCodeScene::kRunning);
    scene->Update();
  };
  constexpr int32_t kDown = 0x80000, kSelect = 0x100000;  // the key masks
  const auto press = [&](int32_t key) {
    device->PressKey(key, true);
    device->PollInput();
    scene->Update();
    device->ReleaseKey(key);
    device->PollInput();
  };
  const rt::ByteArray packed = vmf::HuffmanCodec::Compress(Blob({otherSettings, otherGame}));
  const struct {
    int32_t age;  // of the upload when the device sent its code
    bool taken;
  } cases[] = {{90, false}, {30, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.age);
    server.reset();
    Serve(Kept(kCode, Bytes("ZIP" + Str(packed)), 0, c.age));
    vmf::Config::OnlineBaseUrl = rt::String::FromUtf8(server->Url());
    game::WebIdentity::SetStoredValue(rt::String("wtransfer-device"));
    ASSERT_TRUE(game::OnlineSession::Instance()->SendStored(rt::String::FromUtf8(kCode)));
    OpenScene();
    ASSERT_EQ(scene->Job, TransferCodeScene::kJobStored);
    settle();
    EXPECT_EQ(scene->StoredTime > 0, c.taken);
    asked = entries = 0;
    press(kDown);
    if (!c.taken) {
      press(kSelect);
      EXPECT_EQ(asked, 0);
      EXPECT_EQ(entries, 1);
      game::ScreenManager::Instance()->FinishAll();
      for (int32_t i = 0; i < 4 && game::ScreenManager::Instance()->get_Count() > 0; ++i)
        game::ScreenManager::Instance()->ProcessLifecycle();
      continue;
    }
    EXPECT_EQ(scene->StoredAccount.ToUtf8(), "1");
    EXPECT_EQ(scene->StoredCode.ToUtf8(), kCode);
    answers = {3, 4, 2};
    press(kSelect);  // 3: nothing
    EXPECT_EQ(scene->WorkerState.load(), TransferCodeScene::kIdle);
    press(kSelect);  // 4: the code entry
    EXPECT_EQ(entries, 1);
    press(kSelect);  // 2: the stored code's download
    EXPECT_EQ(asked, 3);
    ASSERT_EQ(scene->Job, TransferCodeScene::kJobFetch);
    settle();
    EXPECT_TRUE(TransferCodeScene::WasDataReplaced());
    EXPECT_TRUE(Same(vmf::SaveSlotStore::Load(0, 1), otherGame));
  }
}

TEST_F(TransferCode, StatusChecksStoreANewStatusOnly) {
  const std::string waiting = kCode, taken = "K7QX2M9PLB4U";
  Serve(Kept(waiting, Bytes("a"), 0) + Kept(taken, Bytes("b"), 1));
  const struct {
    int32_t stored;
    std::string code;
    bool offline;
    int32_t direct, status, directAfter;
  } cases[] = {
      {0, waiting, false, 1, 0, 1},  // the stored status: nothing changes
      {0, taken, false, 1, 1, 0},    // a new non-zero status resets the direct check
      {1, waiting, false, 1, 0, 1},  // a new zero status keeps it
      {0, waiting, true, 1, -1, 0},  // offline answers -1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " " + c.code + (c.offline ? " offline" : ""));
    d->SetStatus(c.stored);
    d->SetDirectCheck(c.direct);
    vmf::OnlineServiceBase::SetOffline(c.offline);
    scene = TransferCodeScene::CreateWith(TransferCodeScene::kJobCheck, rt::String::FromUtf8(c.code));
    game::ScreenManager::Instance()->Push(scene);
    game::ScreenManager::Instance()->ProcessLifecycle();
    Settle();
    vmf::OnlineServiceBase::SetOffline(false);
    EXPECT_EQ(d->Status(), c.status);
    EXPECT_EQ(d->DirectCheck(), c.directAfter);
    EXPECT_FALSE(scene->IsLive());  // a direct job closes its scene
  }
  // A failed poll shows nothing; a failed check shows the failure.
  for (int32_t job : {TransferCodeScene::kJobPoll, TransferCodeScene::kJobCheck}) {
    scene = TransferCodeScene::CreateWith(job, "AAAAAAAAAAAA");
    game::ScreenManager::Instance()->Push(scene);
    game::ScreenManager::Instance()->ProcessLifecycle();
    Settle();
    EXPECT_EQ(scene->ShownMessage.IsNull(), job == TransferCodeScene::kJobPoll);
  }
}

TEST_F(TransferCode, DatesBlocksAndOrigins) {
  // 2026-03-04 05:06:07 in the device's zone is made back from its own seconds.
  const auto core = rt::New<vmf::AppCore>();
  vmf::AppCore::SetInstance(core);
  core->Awake();
  rt::OnExit dropCore([] { vmf::AppCore::SetInstance(nullptr); });
  const rt::Ref<vmf::CalendarFields> c = vmf::CalendarFields::Now();
  c->SetAll(2026, 2, 4, 5, 6, 7);
  const int64_t seconds = c->GetMillis() / 1000;
  EXPECT_EQ(TransferCodeScene::DateTextOf(seconds).ToUtf8(), "2026/03/04 05:06:07");

  const rt::Array<rt::ByteArray> blocks = TransferCodeScene::ReadBlocks(Blob({Bytes("ab"), rt::ByteArray(), Bytes("")}));
  ASSERT_EQ(blocks.Length(), 3);
  EXPECT_EQ(Str(blocks[0]), "ab");
  EXPECT_TRUE(blocks[1].IsNull());
  EXPECT_EQ(blocks[2].Length(), 0);
  EXPECT_THROW(TransferCodeScene::ReadBlocks(Bytes(std::string("\x00\x00", 2))), rt::IOException);
  EXPECT_THROW(TransferCodeScene::ReadBlocks(rt::ByteArray()), rt::IOException);

  const struct {
    int32_t flags, x, y;
  } origins[] = {{2, 10, 20}, {2 | 0x10, 10, 0}, {2 | 0x40, 10, 40}, {2 | 1, 0, 20}, {2 | 4, 20, 20}, {0, 0, 0}};
  for (const auto& o : origins) {
    const rt::Array<int32_t> at = TransferCodeScene::AnchoredOrigin(20, 10, 3, 4, 40, 50, o.flags);
    EXPECT_EQ(at[0], o.x + 3) << o.flags;
    EXPECT_EQ(at[1], o.y + 4) << o.flags;
  }
}

}  // namespace
}  // namespace game_test
