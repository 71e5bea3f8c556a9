// Installing received data: a single save, a bare record, a full restore and no data; and the
// rule that a received package never loses a save: every bad reply, every damaged package and
// every failed write leaves every file of store 0 as it was.
#include <gtest/gtest.h>

#include "game/app/settings_slots.h"
#include "tests/game/save/transfer_support.h"

namespace game_test {
namespace {

namespace tp = game::transfer;

class TransferInstall : public TransferTest {
 protected:
  // Downloads the bytes through scripted replies and lets the screen install them.
  void Receive(const rt::ByteArray& package) {
    Script(DownloadReplies(package));
    Open();
    Confirm(-4);
    Settle();
  }
  rt::ByteArray Settings() const { return vmf::SaveSlotStore::Load(0, 0); }
};

// Received data and faults, each refused: the failure question or message, nothing installed,
// every file of store 0 byte for byte as before.
TEST_F(TransferInstall, NeverLoseASave) {
  const rt::ByteArray good = GameRecord(5, "New");
  const rt::ByteArray pkg = Package(0, {good});
  const std::string p = Str(pkg);
  auto withRanges = [](const std::string& size, std::vector<std::string> ranges) {
    ranges.insert(ranges.begin(), size);
    return ranges;
  };
  std::vector<rt::ByteArray> fewer;
  for (int32_t i = 0; i < 4; ++i) fewer.push_back(vmf::SaveSlotStore::Load(0, i));
  std::vector<rt::ByteArray> badSettings = {Bytes("not settings")};
  for (int32_t i = 1; i < 5; ++i) badSettings.push_back(vmf::SaveSlotStore::Load(0, i));
  std::vector<rt::ByteArray> badGame;
  for (int32_t i = 0; i < 5; ++i) badGame.push_back(vmf::SaveSlotStore::Load(0, i));
  badGame[3] = BrokenGameRecord();
  rt::ByteArray pastEnd = Package(0, {Bytes("abc")});
  pastEnd[10] = 0x10;  // the blob claims 4 KiB more than there is

  struct Case {
    const char* name;
    std::vector<std::string> replies;  // "!": the transfer fails there
    bool question;                     // the failure question (else the failure message of an install)
  };
  const Case cases[] = {
      {"size text not a number", {"12x"}, true},
      {"a 1-byte N", {"N"}, true},
      {"NG to the size", {"NG"}, true},
      {"NG to a range", withRanges(std::to_string(p.size()), {"NG and more"}), true},
      {"a range reply shorter than its range", withRanges(std::to_string(p.size()), {p.substr(0, p.size() - 1)}), true},
      {"a range reply longer than its range", withRanges(std::to_string(p.size()), {p + "x"}), true},
      {"a time-out of the size", {"!"}, true},
      {"a dropped range", withRanges(std::to_string(p.size()), {"!"}), true},
      {"bytes with no mark that are no game record", DownloadReplies(Bytes("abcdefghijklmnop")), false},
      {"an unknown kind", DownloadReplies(Package(5, {good})), false},
      {"a blob past the end", DownloadReplies(pastEnd), false},
      {"an absent single save", DownloadReplies(Package(0, {nullptr})), false},
      {"a blob that is no record table", DownloadReplies(Package(1, {Bytes("\x01\x02\x03")})), false},
      {"a game block the game cannot read", DownloadReplies(Package(10, {BrokenGameRecord()})), false},
      {"a settings blob that does not load", DownloadReplies(Package(-1, badSettings)), false},
      {"a bad game file in a full restore", DownloadReplies(Package(-1, badGame)), false},
      {"a full restore with fewer blobs", DownloadReplies(Package(-1, fewer)), false},
  };
  const rt::ByteArray settingsBefore = App().Settings->ToBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = StoreFiles();
    shown.clear();
    restoreQuestions = 0;
    restoreAnswer = vmf::MessageDialog::kYes;
    Script(c.replies);
    Open();
    Confirm(-4);
    Settle();
    if (c.question) {
      EXPECT_FALSE(screen->TransferDone.load());
      ASSERT_TRUE(screen->ChildWindow);  // the question, answered "no" by the handler: give up
      EXPECT_TRUE(Shown("The data transfer failed.\nTry again?"));
      Answer(1);
    } else {
      EXPECT_TRUE(Shown("The data transfer failed.")) << (shown.empty() ? "" : shown.back());
      EXPECT_FALSE(Shown("The received data was saved."));
      EXPECT_EQ(restoreQuestions, 0);  // a damaged package is refused before the question
    }
    EXPECT_EQ(screen->State, 0);
    EXPECT_EQ(StoreFiles(), before);
    EXPECT_EQ(Str(App().Settings->ToBytes()), Str(settingsBefore));
    game::ScreenManager::Instance()->FinishAll();
    game::ScreenManager::Instance()->ProcessLifecycle();
  }
}

TEST_F(TransferInstall, AWriteFailureAtAnyFileOfAFullRestorePutsEveryFileBack) {
  std::vector<rt::ByteArray> blobs = {Settings()};
  for (int32_t i = 1; i < 5; ++i) blobs.push_back(GameRecord(1000 + i, "Restored", 8 * i));
  const rt::ByteArray package = Package(-1, blobs);
  for (int32_t answer : {vmf::MessageDialog::kNo, vmf::MessageDialog::kYes}) {
    for (int32_t failAt = 0; failAt < 5; ++failAt) {
      SCOPED_TRACE("answer " + std::to_string(answer) + ", write " + std::to_string(failAt));
      const auto before = StoreFiles();
      shown.clear();
      restoreAnswer = answer;
      int32_t writes = 0;
      engine::Files::SetWriteHookForTests([&](const std::string& temp) {
        if (temp.find("transfer_backup") != std::string::npos) return;
        if (writes++ == failAt) throw rt::IOException("disk full");
      });
      Receive(package);
      engine::Files::SetWriteHookForTests(nullptr);
      EXPECT_GT(writes, failAt);
      EXPECT_TRUE(Shown("The data transfer failed."));
      EXPECT_EQ(screen->State, 0);
      EXPECT_EQ(StoreFiles(), before);
      game::ScreenManager::Instance()->FinishAll();
      game::ScreenManager::Instance()->ProcessLifecycle();
    }
  }
}

TEST_F(TransferInstall, ASingleSaveLandsInSlotOneWithItsSummary) {
  const auto before = StoreFiles();
  const rt::ByteArray record = GameRecord(4321, "Autosaved", 100);
  Receive(Package(11, {record}));  // an autosave of slot 2 lands in file 1 too
  EXPECT_TRUE(Shown("The received data was saved."));
  EXPECT_EQ(Str(vmf::SaveSlotStore::Load(0, 1)), Str(record));
  EXPECT_EQ(App().Settings->Ints[6], 30201);
  EXPECT_EQ(App().Settings->Strings[4].ToUtf8(), "4321");
  EXPECT_EQ(App().Settings->Strings[2].ToUtf8(), "Autosaved");
  // Only files 0 and 1 changed, and their earlier copies wait in the backup.
  auto after = StoreFiles();
  for (const char* other : {"0002", "0003", "0004"}) EXPECT_EQ(after[other], before.at(other)) << other;
  const auto storage = vmf::SaveSlotStore::DefaultStorage();
  EXPECT_EQ(Str(storage->ReadAllBytes("transfer_backup/0001")), before.at("0001"));
  EXPECT_EQ(Str(storage->ReadAllBytes("transfer_backup/0000")), before.at("0000"));
  EXPECT_EQ(Str(storage->ReadAllBytes(game::TransferBackup::kIndexName)), "0001 kept\n0000 kept\n");
  // The settings file holds the new summary.
  App().CreateSettingsRecord();
  ASSERT_TRUE(App().LoadSettings());
  EXPECT_EQ(App().Settings->Strings[2].ToUtf8(), "Autosaved");
}

TEST_F(TransferInstall, ABareRecordFromAnOlderSenderLandsInSlotOne) {
  const rt::ByteArray record = GameRecord(99, "Old sender");
  Receive(record);
  EXPECT_TRUE(Shown("The received data was saved."));
  EXPECT_EQ(Str(vmf::SaveSlotStore::Load(0, 1)), Str(record));
  EXPECT_EQ(App().Settings->Strings[2].ToUtf8(), "Old sender");
}

TEST_F(TransferInstall, NoDataGoesBackToTheMenu) {
  const auto before = StoreFiles();
  Receive(rt::ByteArray(0));
  EXPECT_TRUE(Shown("No data: There is no data to receive."));
  EXPECT_EQ(screen->State, 0);
  EXPECT_EQ(StoreFiles(), before);
}

TEST_F(TransferInstall, AFullRestoreNeedsConsent) {
  std::vector<rt::ByteArray> blobs = {nullptr};
  for (int32_t i = 1; i < 5; ++i) blobs.push_back(GameRecord(2000 + i, "All", 4 * i));
  blobs[2] = rt::ByteArray(0);  // the sender had no file 2
  const rt::ByteArray received0 = Settings();
  // Cancel and no answer install nothing and go back to the menu.
  for (int32_t answer : {vmf::MessageDialog::kCancel, vmf::MessageDialog::kPending}) {
    const auto before = StoreFiles();
    restoreAnswer = answer;
    restoreQuestions = 0;
    blobs[0] = received0;
    Receive(Package(-1, blobs));
    EXPECT_EQ(restoreQuestions, 1);
    EXPECT_EQ(screen->State, 0);
    EXPECT_EQ(StoreFiles(), before);
    game::ScreenManager::Instance()->FinishAll();
    game::ScreenManager::Instance()->ProcessLifecycle();
  }
  // "No": the games and their summaries, this device's own settings otherwise; a file the sender
  // could not read (absent) stays as this device has it.
  App().Settings->Ints[game::settings_slot::kBootCountdown] = 77;
  const rt::ByteArray ownFile3 = vmf::SaveSlotStore::Load(0, 3);
  const rt::ByteArray sentFile3 = blobs[3];
  blobs[3] = nullptr;
  restoreAnswer = vmf::MessageDialog::kNo;
  Receive(Package(-1, blobs));
  EXPECT_TRUE(Shown("The received data was saved."));
  EXPECT_FALSE(Shown("start it again"));
  for (int32_t i : {1, 4}) EXPECT_EQ(Str(vmf::SaveSlotStore::Load(0, i)), Str(blobs[i])) << i;
  EXPECT_EQ(Str(vmf::SaveSlotStore::Load(0, 3)), Str(ownFile3));
  blobs[3] = sentFile3;
  EXPECT_EQ(vmf::SaveSlotStore::Load(0, 2).Length(), 0);
  struct Summary {
    int32_t file, date, money, name;
  };
  for (const Summary& s : {Summary{1, 6, 4, 2}, Summary{2, 7, 5, 3}, Summary{4, 9, 9, 7}}) {
    SCOPED_TRACE(s.file);
    const bool empty = s.file == 2;
    EXPECT_EQ(App().Settings->Ints[s.date], empty ? -1 : game::AppManager::DateCode(4 * s.file));
    EXPECT_EQ(App().Settings->Strings[s.money].ToUtf8(), empty ? "0" : std::to_string(2000 + s.file));
    EXPECT_EQ(App().Settings->Strings[s.name].ToUtf8(), empty ? "-----" : "All");
  }
  EXPECT_EQ(App().Settings->Strings[6].ToUtf8(), "Aoi auto");  // file 3's summary as it was
  App().CreateSettingsRecord();
  ASSERT_TRUE(App().LoadSettings());
  EXPECT_EQ(App().Settings->Ints[game::settings_slot::kBootCountdown], 77);
  // "Yes": the sender's settings too, and the game ends for a restart.
  rt::Ref<vmf::RecordTable> theirs = vmf::RecordTable::Copy(App().Settings);
  theirs->Ints[4] = 12;
  blobs[0] = theirs->ToBytes();
  restoreAnswer = vmf::MessageDialog::kYes;
  shown.clear();
  Receive(Package(-1, blobs));
  EXPECT_TRUE(Shown("The received data was saved.\nThe game will now close. Please start it again."));
  EXPECT_EQ(Str(Settings()), Str(blobs[0]));
  // Every scene finishes: the game ends.
  for (int32_t i = 0; i < 4; ++i) game::ScreenManager::Instance()->ProcessLifecycle();
  EXPECT_EQ(game::ScreenManager::Instance()->get_Count(), 0);
}

TEST_F(TransferInstall, ACheckedRecordLeavesTheRunningGameAsItWas) {
  game::GameMain::Money = 31337;
  game::GameMain::Week = 77;
  EXPECT_TRUE(tp::IsGameRecord(GameRecord(5, "Other", 3)));
  EXPECT_FALSE(tp::IsGameRecord(BrokenGameRecord()));
  EXPECT_EQ(static_cast<int64_t>(game::GameMain::Money), 31337);
  EXPECT_EQ(game::GameMain::Week, 77);
}

}  // namespace
}  // namespace game_test
