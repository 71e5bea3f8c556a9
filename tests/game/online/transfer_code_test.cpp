// The transfer code scene over store 0 in a folder of its own: a download that is not two readable
// files, a failed request or a failed write replaces nothing; a good one replaces both files
// (the old ones kept in the backup) and restarts at the boot scene; issuing a code sends the two
// stored files and changes no game file.
#include "game/online_scenes/transfer_code_scene.h"

#include <gtest/gtest.h>

#include "framework/app/app_core.h"
#include "framework/base/calendar_fields.h"
#include "runtime/scope_exit.h"
#include "framework/storage/huffman_codec.h"
#include "framework/storage/serializer.h"
#include "game/online/online_text.h"
#include "game/app/boot_scene.h"
#include "game/online/online_hub.h"
#include "game/online/online_module_d.h"
#include "tests/game/save/transfer_support.h"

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

class TransferCode : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    game::OnlineHub::ResetForTests();
    game::TransferWatch::ResetForTests();
    TransferCodeScene::ResetForTests();
    TransferCodeScene::Requests.issue = [this](const rt::ByteArray& blob) {
      sent = blob;
      if (issueFails) throw rt::IOException("The server did not answer in time.");
      return rt::String("K7QX2M9PLB4T");
    };
    TransferCodeScene::Requests.fetch = [this](const rt::String& code) {
      asked = code.ToUtf8();
      if (fetchFails) throw rt::IOException("The server did not answer in time.");
      return TransferCodeScene::Requests.UnpackZip(reply);
    };
    TransferCodeScene::Requests.fetchDone = [](const rt::String&) { return 1; };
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
    TransferCodeScene::ResetForTests();
    game::TransferWatch::ResetForTests();
    game::OnlineHub::ResetForTests();
    TransferTest::TearDown();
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
  void Download(const rt::ByteArray& bytes) {
    reply = bytes;
    scene->OnCodeEntered("K7QX2M9PLB4T");
    Settle();
  }
  std::string Failure() const { return game::OnlineText::Get(TransferCodeScene::kFailureKey).ToUtf8(); }
  bool DoneShown() const { return Shown(game::OnlineText::Get(TransferCodeScene::kDoneTitleKey).ToUtf8()); }

  rt::Ref<TransferCodeScene> scene;
  rt::Ref<game::OnlineModuleD> d;
  rt::ByteArray reply, sent, otherSettings, otherGame;
  std::string asked;
  bool fetchFails = false, issueFails = false;
};

TEST_F(TransferCode, NeverLoseASave) {
  const rt::ByteArray settings = vmf::SaveSlotStore::Load(0, 0);
  std::string junk = "ZIP";
  for (int32_t i = 0; i < 40; ++i) junk.push_back(static_cast<char>((i * 73 + 11) & 0xFF));
  std::string claims = Str(Blob({otherSettings}));
  claims += std::string("\x00\x00\x10\x00", 4) + "abc";  // a block claiming 4 KiB more than there is
  const struct {
    const char* name;
    rt::ByteArray reply;
    bool fetchFails;
    int32_t failWrite;  // -1 none, else the store write that fails
  } cases[] = {
      {"no blocks", Blob({}), false, -1},
      {"one block", Blob({otherSettings}), false, -1},
      {"an empty block", Blob({otherSettings, Bytes("")}), false, -1},
      {"a missing block", Blob({otherSettings, rt::ByteArray()}), false, -1},
      {"block 0 no settings record", Blob({otherGame, otherGame}), false, -1},
      {"block 1 no game record", Blob({otherSettings, Bytes("no record at all")}), false, -1},
      {"a game the game cannot read", Blob({otherSettings, BrokenGameRecord()}), false, -1},
      {"random bytes", Bytes("\x9c\x01 random \xfe\xfe bytes of no shape"), false, -1},
      {"a block past the end", Bytes(claims), false, -1},
      {"damaged ZIP data", Bytes(junk), false, -1},
      {"a time-out", nullptr, true, -1},
      {"the settings write fails", Blob({otherSettings, otherGame}), false, 0},
      {"the game write fails", Blob({otherSettings, otherGame}), false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransferCodeScene::DataReplaced.store(false);
    const auto before = StoreFiles();
    OpenScene();
    fetchFails = c.fetchFails;
    int32_t writes = 0;
    if (c.failWrite >= 0)
      engine::Files::SetWriteHookForTests([&](const std::string& temp) {
        if (temp.find("transfer_backup") != std::string::npos) return;
        if (writes++ == c.failWrite) throw rt::IOException("disk full");
      });
    Download(c.reply);
    engine::Files::SetWriteHookForTests(nullptr);
    EXPECT_EQ(asked, "K7QX2M9PLB4T");
    EXPECT_EQ(scene->ShownMessage.IsNull() ? std::string() : scene->ShownMessage.ToUtf8(), Failure());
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
  const rt::ByteArray oldSettings = vmf::SaveSlotStore::Load(0, 0);
  const rt::ByteArray oldGame = vmf::SaveSlotStore::Load(0, 1);
  const rt::ByteArray otherAutosave = vmf::SaveSlotStore::Load(0, 3);
  OpenScene();
  d->SetDirectCheck(1);
  // Packed as the server may send it.
  const rt::ByteArray packed = vmf::HuffmanCodec::Compress(Blob({otherSettings, otherGame, Bytes("ignored")}));
  std::string zipped = "ZIP" + Str(packed);
  Download(Bytes(zipped));
  EXPECT_TRUE(Same(vmf::SaveSlotStore::Load(0, 0), otherSettings));
  EXPECT_TRUE(Same(vmf::SaveSlotStore::Load(0, 1), otherGame));
  EXPECT_TRUE(Same(vmf::SaveSlotStore::Load(0, 3), otherAutosave));
  EXPECT_TRUE(TransferCodeScene::WasDataReplaced());
  EXPECT_TRUE(game::TransferWatch::IsDataReplaced());
  EXPECT_TRUE(DoneShown());
  EXPECT_EQ(d->DirectCheck(), 0);
  EXPECT_EQ(App().Settings->Strings[0].ToUtf8(), "Other device");
  // The old files are in the backup.
  const rt::Ref<vmf::FileStorage> storage = vmf::SaveSlotStore::DefaultStorage();
  EXPECT_TRUE(storage->Exists(rt::String(game::TransferBackup::kIndexName)));
  game::ScreenManager* stack = game::ScreenManager::Instance();
  EXPECT_FALSE(scene->IsLive());
  EXPECT_EQ(stack->GetTop().Get(), App().BootScreen.Get());
  (void)oldSettings;
  (void)oldGame;
}

TEST_F(TransferCode, IssuingACodeSendsBothFilesAndChangesNoGameFile) {
  std::vector<rt::ByteArray> games;
  for (int32_t i = 1; i <= 4; ++i) games.push_back(vmf::SaveSlotStore::Load(0, i));
  for (bool fails : {true, false}) {
    SCOPED_TRACE(fails ? "failed" : "issued");
    issueFails = fails;
    d->SetDirectCheck(1);
    OpenScene();
    // The confirmation's first option.
    scene->ChildWindow = rt::New<game::PopupWindow>(1);
    scene->ChildWindow->Tag = TransferCodeScene::kConfirmTag;
    scene->ChildWindow->Result = 0;
    scene->Update();
    Settle();
    EXPECT_TRUE(Same(sent, Blob({vmf::SaveSlotStore::Load(0, 0), vmf::SaveSlotStore::Load(0, 1)})));
    for (int32_t i = 1; i <= 4; ++i) EXPECT_TRUE(Same(vmf::SaveSlotStore::Load(0, i), games[i - 1]));
    EXPECT_FALSE(TransferCodeScene::WasDataReplaced());
    if (fails) {
      EXPECT_EQ(scene->ShownMessage.ToUtf8(), Failure());
      EXPECT_EQ(d->DirectCheck(), 0);
      EXPECT_EQ(d->Status(), -1);
    } else {
      EXPECT_EQ(d->Status(), 0);
      EXPECT_EQ(d->Code().ToUtf8(), "K7QX2M9PLB4T");
      EXPECT_TRUE(scene->ShownMessage.IsNull());
    }
    game::ScreenManager::Instance()->FinishAll();
    for (int32_t i = 0; i < 4 && game::ScreenManager::Instance()->get_Count() > 0; ++i)
      game::ScreenManager::Instance()->ProcessLifecycle();
  }
}

TEST_F(TransferCode, StatusChecksStoreANewStatusOnly) {
  const struct {
    int32_t stored, answer, direct, status, directAfter;
  } cases[] = {
      {0, 0, 1, 0, 1},    // the stored status: nothing changes
      {0, 1, 1, 1, 0},    // a new non-zero status resets the direct check
      {1, 0, 1, 0, 1},    // a new zero status keeps it
      {0, -1, 1, -1, 0},  // offline answers -1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " -> " + std::to_string(c.answer));
    d->SetStatus(c.stored);
    d->SetDirectCheck(c.direct);
    const int32_t answer = c.answer;
    TransferCodeScene::Requests.statusCheck = [answer](const rt::String&) { return answer; };
    scene = TransferCodeScene::CreateWith(TransferCodeScene::kJobCheck, "K7QX2M9PLB4T");
    game::ScreenManager::Instance()->Push(scene);
    game::ScreenManager::Instance()->ProcessLifecycle();
    Settle();
    EXPECT_EQ(d->Status(), c.status);
    EXPECT_EQ(d->DirectCheck(), c.directAfter);
    EXPECT_FALSE(scene->IsLive());  // a direct job closes its scene
  }
  // A failed poll shows nothing; a failed check shows the failure.
  for (int32_t job : {TransferCodeScene::kJobPoll, TransferCodeScene::kJobCheck}) {
    const auto fail = [](const rt::String&) -> int32_t { throw rt::IOException("dropped"); };
    TransferCodeScene::Requests.statusCheck = fail;
    TransferCodeScene::Requests.statusPoll = fail;
    scene = TransferCodeScene::CreateWith(job, "K7QX2M9PLB4T");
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
