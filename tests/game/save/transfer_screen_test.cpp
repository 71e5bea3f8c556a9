// The data-transfer screen: entries per platform code, cursor, the hidden streak, the error
// text, the window's sizes; sends and a receive against the loopback server.
#include <gtest/gtest.h>

#include "engine/core/www.h"
#include "game/app/settings_slots.h"
#include "tests/game/save/transfer_support.h"
#include "tests/support/game_server.h"

namespace game_test {
namespace {

namespace tp = game::transfer;

// Drives the transfer screen frame by frame through the input device, so that key handling, cursor
// and child windows run as they do in the game, with no server behind them.
class TransferScreen : public TransferTest {
 protected:
  // One call is one frame with the key down: press, poll, Update. The release is polled too but
  // gets no Update of its own, so a following Key is a fresh press and a test can count presses
  // exactly. Use Idle for frames with no key held.
  void Key(int32_t mask) {
    device->PressKey(mask, true);
    device->PollInput();
    screen->Update();
    device->ReleaseKey(mask);
    device->PollInput();
  }
  void Idle() {
    device->PollInput();
    screen->Update();
  }
  // Ids come in menu order, so comparing with a list checks the order of the entries as well as
  // which are there.
  std::vector<int32_t> Ids() const {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < static_cast<int32_t>(screen->MenuEntries.size()); ++i) ids.push_back(screen->EntryId(i));
    return ids;
  }
  void Close() {
    game::ScreenManager::Instance()->FinishAll();
    game::ScreenManager::Instance()->ProcessLifecycle();
  }
};

TEST_F(TransferScreen, EntriesByPlatformCodeAndSwitches) {
  struct Case {
    int32_t platform;
    bool debug, hideReceive;
    const char* report;
    std::vector<int32_t> ids;
  };
  // Ids 10 and 11 are the autosaves, 0 and 1 the slots, -1 all data, -2 the platform data, -3 the
  // report and -4 receive. The autosaves appear for codes 3 and 8 and the platform entry for code
  // 0. Receive needs DebugMode on and TransferOption off: the last row has both on and loses -4.
  const Case cases[] = {
      {3, true, false, nullptr, {10, 0, 11, 1, -1, -4}},
      {1, true, false, nullptr, {0, 1, -1, -4}},
      {0, true, false, nullptr, {0, 1, -1, -2, -4}},
      {8, false, false, nullptr, {10, 0, 11, 1, -1}},
      {8, true, true, "boom", {10, 0, 11, 1, -1, -3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    vmf::Config::PlatformCode = c.platform;
    vmf::Config::DebugMode = c.debug;
    vmf::Config::TransferOption = c.hideReceive;
    Open(c.report ? rt::String(c.report) : rt::String());
    EXPECT_EQ(Ids(), c.ids);
    Close();
  }
  // A save entry: id, label, size, name, date code, money; the all-data size sums the files.
  vmf::Config::PlatformCode = 3;
  // DebugMode is still true from the last case, so clearing this option brings receive back as the
  // sixth entry, index 5.
  vmf::Config::TransferOption = false;
  Open();
  const auto& slot1 = screen->MenuEntries[1];
  ASSERT_EQ(slot1.size(), 6u);
  EXPECT_EQ(slot1[1].ToUtf8(), "Slot 1");
  EXPECT_EQ(screen->MenuEntries[0][1].ToUtf8(), "Autosave 1");
  EXPECT_EQ(slot1[2].ToUtf8(), std::to_string(vmf::SaveSlotStore::Open(0)->GetSize(1)));
  EXPECT_EQ(slot1[3].ToUtf8(), "Aoi");
  EXPECT_EQ(slot1[4].ToUtf8(), std::to_string(game::AppManager::DateCode(10)));
  EXPECT_EQ(slot1[5].ToUtf8(), "100000");
  int64_t sum = 0;
  // File 0, the settings, counts in the total along with the four game files.
  for (int32_t i = 0; i < 5; ++i) sum += vmf::SaveSlotStore::Open(0)->GetSize(i);
  EXPECT_EQ(screen->MenuEntries[4][2].ToUtf8(), std::to_string(sum));
  EXPECT_EQ(screen->MenuEntries[5].size(), 3u);
  // Receive has only id, label and size, and with nothing to measure its size is -1.
  EXPECT_EQ(screen->MenuEntries[5][2].ToUtf8(), "-1");
  // Four save entries and two action entries.
  EXPECT_EQ(screen->WindowHeight(), 48 + 4 * 35 + 2 * 19);
  EXPECT_EQ(screen->ToString().ToUtf8(), "DataTransferScreen state 0");
}

TEST_F(TransferScreen, CursorWrapsAndAnEmptySaveAsksNothing) {
  // Ints[7] is the date code in file 2's summary. With -1 there, row 3 (id 1) is cut to two
  // fields, id and label, and selecting it must open no question.
  App().Settings->Ints[7] = -1;  // slot 2 shown empty
  Open();
  device->CommitSoftKeys();
  const int32_t n = static_cast<int32_t>(screen->MenuEntries.size());
  Key(game::DataTransferScreen::KeyUp);
  EXPECT_EQ(screen->Cursor, n - 1);
  Key(game::DataTransferScreen::KeyDown);
  EXPECT_EQ(screen->Cursor, 0);
  screen->SetSetting(0x20000 | 3, 3);  // a touch on row 3
  EXPECT_EQ(screen->Cursor, 3);
  // The result is the cursor, 3, and not the 9 in the low bits or the 0 passed in.
  EXPECT_EQ(screen->GetSetting(0x20000 | 9, 0), 3);
  EXPECT_EQ(screen->MenuEntries[3].size(), 2u);
  shown.clear();
  Key(game::DataTransferScreen::KeySelect);
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(screen->ChildWindow);
  EXPECT_EQ(screen->State, 0);
  // A save entry asks its question; "no" keeps the menu.
  screen->Cursor = 1;
  Key(game::DataTransferScreen::KeySelect);
  EXPECT_TRUE(Shown("Send the save of slot 1?"));
  ASSERT_TRUE(screen->ChildWindow);
  // The question is still up after the key's own frame; its "no" is taken up one frame later.
  Idle();
  EXPECT_FALSE(screen->ChildWindow);
  EXPECT_EQ(screen->State, 0);
}

TEST_F(TransferScreen, ThirtyLeftSoftKeyPressesAskTheHiddenQuestion) {
  Open();
  device->CommitSoftKeys();
  const int32_t left = 0x200000;
  for (int32_t i = 0; i < 29; ++i) Key(left);
  EXPECT_EQ(screen->HiddenKeyPresses, 29);
  // Together with the loop further down this fixes the limit: 60 idle frames between presses keep
  // the streak, 61 end it.
  for (int32_t i = 0; i < 61; ++i) Idle();
  EXPECT_EQ(screen->HiddenKeyPresses, 0);  // the streak ran out
  Key(left);
  EXPECT_EQ(screen->HiddenKeyPresses, 1);
  Key(game::DataTransferScreen::KeyDown);
  EXPECT_EQ(screen->HiddenKeyPresses, 0);  // moving the cursor ends it too
  for (int32_t i = 0; i < 30; ++i) {
    Key(left);
    // No idle frames follow the thirtieth press (i = 29), because the question must still be open
    // for the checks below.
    for (int32_t k = 0; k < 60 && i < 29; ++k) Idle();
  }
  ASSERT_TRUE(screen->ChildWindow);
  EXPECT_EQ(screen->ChildWindow->Tag, game::DataTransferScreen::kHiddenQuestionTag);
  EXPECT_EQ(screen->HiddenKeyPresses, 0);
  // Declined: nothing happens.
  screen->ChildWindow->Result = 1;
  // The answer was written straight into the child window; Update reads it and drops the window.
  screen->Update();
  EXPECT_FALSE(screen->ChildWindow);
  EXPECT_GT(game::ScreenManager::Instance()->get_Count(), 0);
}

TEST_F(TransferScreen, TheErrorTextBeginsWithTheFailedRequest) {
  vmf::Config::NetworkEnabled = false;
  // This failure has to come before Open, since the screen puts the last failed request in front
  // of the report. The address gives "login": the last part of the path, without ".do" and the
  // query.
  EXPECT_THROW(vmf::HttpRequestPool::RequestFirst("http://127.0.0.1:9/api/login.do?x=1", true), rt::Exception);
  Open("IOException: offline");
  EXPECT_EQ(screen->ErrorText.ToUtf8(), "login,-98:IOException: offline");
  EXPECT_EQ(Ids().back(), -4);
  EXPECT_EQ(Ids()[Ids().size() - 2], -3);
}

TEST(TransferDrawing, SizesDotsAndCentring) {
  using S = game::DataTransferScreen;
  const std::pair<int64_t, int64_t> sizes[] = {{0, 0}, {1, 1}, {1024, 1}, {1025, 2}, {51200, 50}};
  // Sizes round up, so 1025 bytes show as 2 and only an empty file shows 0.
  for (const auto& [bytes, kb] : sizes) EXPECT_EQ(S::Kilobytes(bytes), kb) << bytes;
  // The cycle is 16 frames and uneven: five frames without dots, four with one, four with two and
  // three with three.
  const int32_t dots[16] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3};
  for (int32_t f = 0; f < 32; ++f) EXPECT_EQ(S::DotCount(f), dots[f % 16]) << f;
  EXPECT_EQ(S::AreaOffset(320), 40);
  EXPECT_EQ(S::AreaOffset(480), 120);
  // The area is 240 wide and centred: (320 - 240) / 2 = 40. A narrower screen gives 0, never a
  // negative offset.
  EXPECT_EQ(S::AreaOffset(239), 0);
}

TEST_F(TransferScreen, ProgressCountsTheItemsDone) {
  Open();
  screen->TotalItems.store(5);
  screen->RemainingItems.store(3);
  // Two of five items are done: (5 - 3) * 100 / 5 = 40.
  EXPECT_EQ(screen->Percent(), 40);
  screen->TotalItems.store(0);
  // RemainingItems is still 3 here; a total of 0 must give 0 and not divide by zero.
  EXPECT_EQ(screen->Percent(), 0);
  // Four save entries and the all-data entry only.
  vmf::Config::DebugMode = false;
  Close();
  Open();
  // 48 + 4 * 35 + 1 * 19 = 207, one action row less than with receive.
  EXPECT_EQ(screen->WindowHeight(), 207);
}

// Runs the same screen over real HTTP to a loopback server in place of scripted replies.
class TransferServer : public TransferScreen {
 protected:
  void SetUp() override {
    TransferScreen::SetUp();
    Server();
    vmf::Config::OnlineBaseUrl = rt::String::FromUtf8(Server().Url());
    vmf::Config::NetworkEnabled = true;
    Serve("");
  }
  // Built on first use and shared by the tests of this class, so uploads, log and faults outlive a
  // test. Each test that adds faults clears them at its end.
  static vmf::testing::GameServer& Server() {
    static vmf::testing::GameServer server;
    return server;
  }
  // Waits for the reply, so the server has dealt with the request before the test goes on.
  static std::string Post(const std::string& path, const std::string& body) {
    engine::WwwRequest request;
    request.url = rt::String::FromUtf8(Server().Url() + path);
    request.post = true;
    request.body.assign(body.begin(), body.end());
    auto www = rt::New<engine::Www>(std::move(request));
    while (!www->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return www->text().ToUtf8();
  }
  static void Serve(const std::string& package) { Post(tp::kControlServePath, package); }
  static std::string StoredPackage() {
    auto www = rt::New<engine::Www>(rt::String::FromUtf8(Server().Url() + tp::kControlPackagePath + "?version=" +
                                                         std::to_string(vmf::Config::VersionCode)),
                                    nullptr);
    while (!www->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Read as bytes, not text: a package is binary and decoding it as UTF-8 could change it.
    const std::string reply = Str(www->bytes());
    // Drops the three bytes of "OK " from the front; any other reply gives an empty string.
    return reply.rfind("OK ", 0) == 0 ? reply.substr(3) : "";
  }
};

TEST_F(TransferServer, ASendOfSlotOneReachesTheServerAndChangesNoGameFile) {
  App().Settings->Strings[game::settings_slot::kCrashNotes] = "crashed once";
  // Saved before the snapshot, so that the note is on disk and the later comparison starts from
  // it.
  App().SaveSettings();
  auto before = StoreFiles();
  const rt::ByteArray payload = vmf::SaveSlotStore::Load(0, 1);
  Open();
  Confirm(0);
  EXPECT_EQ(screen->State, 1);
  Settle();
  EXPECT_TRUE(screen->TransferDone.load());
  EXPECT_TRUE(Shown("Transfer complete: The data was sent."));
  EXPECT_EQ(StoredPackage(), Str(Package(0, {payload})));
  const std::string log = Server().Log();
  // The stamp ties the log line to this send, as the shared log can hold lines of other tests.
  EXPECT_NE(log.find("label=header index=0 stamp=" + screen->UploadStamp.ToUtf8()), std::string::npos) << log;
  EXPECT_NE(log.find("label=data index=0"), std::string::npos) << log;
  // Only the crash note went from the settings.
  auto after = StoreFiles();
  // File 0000 is left out because clearing the note rewrites the settings.
  for (const char* game : {"0001", "0002", "0003", "0004"}) EXPECT_EQ(after[game], before[game]) << game;
  EXPECT_EQ(App().Settings->Strings[game::settings_slot::kCrashNotes].ToUtf8(), "");

  // With Config.DebugMode the receive entry installs it back into slot 1.
  App().Settings->Ints[6] = -1;
  Open();
  Confirm(-4);
  Settle();
  EXPECT_TRUE(Shown("The received data was saved."));
  EXPECT_EQ(Str(vmf::SaveSlotStore::Load(0, 1)), Str(payload));
  // The date was set to -1 before the receive, so this value comes from the install.
  EXPECT_EQ(App().Settings->Ints[6], game::AppManager::DateCode(10));
}

TEST_F(TransferServer, AFailedSendAsksAgainAndGivingUpChangesNothing) {
  auto before = StoreFiles();
  // The fault strikes twice, once for the first send and once for the retry.
  ASSERT_TRUE(Server().AddFaults("/transfer/*/up 2 error-reply 503"));
  Open();
  Confirm(-1);
  Settle();
  EXPECT_FALSE(screen->TransferDone.load());
  EXPECT_TRUE(Shown("The data transfer failed.\nTry again?"));
  EXPECT_EQ(screen->State, 1);
  Answer(0);  // retry: the header item fails again
  Settle();
  EXPECT_EQ(screen->PendingUploads.size(), 2u);  // the header and the one chunk still to go
  Answer(1);  // give up
  EXPECT_EQ(screen->State, 0);
  EXPECT_FALSE(screen->HasPending);
  EXPECT_EQ(StoreFiles(), before);
  Server().ClearFaults();
}

// An item answered "OK" with blobs that do not read by their lengths is no item sent: the send
// fails, the items stay to be sent again, and no game file changes.
TEST_F(TransferServer, AnUploadAnswerThatDoesNotParseIsAFailedSend) {
  for (const char* fault : {"/transfer/*/up 1 blob-past-end", "/transfer/*/up 1 blob-minus-one"}) {
    SCOPED_TRACE(fault);
    auto before = StoreFiles();
    ASSERT_TRUE(Server().AddFaults(fault));
    Open();
    Confirm(-1);
    Settle();
    EXPECT_FALSE(screen->TransferDone.load());
    EXPECT_FALSE(Shown("Transfer complete: The data was sent."));
    EXPECT_TRUE(Shown("The data transfer failed.\nTry again?"));
    // Only one request is spoiled, yet both items remain: the header counts as unsent, and nothing
    // is sent after a failed item.
    EXPECT_EQ(screen->PendingUploads.size(), 2u);
    Answer(1);
    EXPECT_EQ(StoreFiles(), before);
    Server().ClearFaults();
  }
}

TEST_F(TransferServer, TheServerRefusesWhenItHasNothing) {
  // A fresh data version has no uploads: "NG" to the size.
  vmf::Config::VersionCode += 1000;
  auto before = StoreFiles();
  Open();
  Confirm(-4);
  Settle();
  EXPECT_FALSE(screen->TransferDone.load());
  Answer(1);
  EXPECT_EQ(StoreFiles(), before);
  // The version is static configuration, so it is put back for whatever runs next.
  vmf::Config::VersionCode -= 1000;
}

}  // namespace
}  // namespace game_test
