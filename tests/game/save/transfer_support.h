// The data-transfer screen's tests: store 0 in a folder of the test's own (so writes are the
// store's real replacing writes, and a write can be made to fail), two saved games and their
// autosaves, the screen on the stack, scripted request replies or the loopback server, and the
// native questions answered by a handler that records them.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/message_box.h"
#include "framework/app/config.h"
#include "framework/app/message_dialog.h"
#include "framework/base/byte_array_output.h"
#include "framework/net/http_request_pool.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/save_slot_store.h"
#include "framework/text/language.h"
#include "game/app/screen_manager.h"
#include "game/save/data_transfer_screen.h"
#include "game/save/save_package.h"
#include "game/save/transfer_backup.h"
#include "game/save/transfer_protocol.h"
#include "game/state/game_main.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"
#include "tests/game/support/fresh_record.h"
#include "tests/support/temp_folder.h"

namespace game_test {

inline rt::ByteArray Bytes(const std::string& s) {
  return rt::ByteArray::FromVector(std::vector<uint8_t>(s.begin(), s.end()));
}
inline std::string Str(const rt::ByteArray& b) { return b.IsNull() ? std::string() : std::string(b.begin(), b.end()); }

// A package of the given kind and blobs (null: an absent blob).
inline rt::ByteArray Package(int32_t kind, const std::vector<rt::ByteArray>& blobs, int32_t platform = 3) {
  std::string p = "save";
  p.push_back('0');
  p.push_back(static_cast<char>(platform));
  p.push_back(static_cast<char>(kind));
  for (const rt::ByteArray& b : blobs) {
    const uint32_t n = b.IsNull() ? 0xFFFFFFFFu : static_cast<uint32_t>(b.Length());
    for (int s = 24; s >= 0; s -= 8) p.push_back(static_cast<char>((n >> s) & 0xFF));
    if (!b.IsNull()) p += Str(b);
  }
  return Bytes(p);
}

class TransferTest : public FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    vmf::Language::ForcedIndex = 1;  // the English texts
    folder_ = std::make_unique<vmf_test::TempFolder>("vmf_transfer");
    savedPath_ = engine::Application::Facts().persistentDataPath;
    savedBase_ = vmf::Config::DataFolderName;
    engine::Application::Facts().persistentDataPath = folder_->Text();
    vmf::Config::DataFolderName = rt::String::Empty();
    vmf::SaveSlotStore::DefaultStorageKind = 4;
    vmf::SaveSlotStore::InitDefaultStorage();
    vmf::Config::PlatformCode = 3;
    vmf::Config::DebugMode = true;
    vmf::Config::TransferOption = false;
    vmf::Config::InGameDialogs = false;
    vmf::Config::LogEnabled = false;
    vmf::HttpRequestPool::ResetForTests();
    device = vmf::DeviceScreen::get_Instance();
    game::AppManager::DeviceScreenRef = device;
    engine::MessageBox::SetHandler([this](const rt::String& title, const rt::String& message,
                                          const std::vector<engine::MessageBoxButton>&) {
      shown.push_back(title.ToUtf8() + ": " + message.ToUtf8());
      return nextAnswer;
    });
    game::DataTransferScreen::AskFullRestore = [this] {
      ++restoreQuestions;
      return restoreAnswer;
    };
    game::DataTransferScreen::SendRequest = nullptr;
    MakeSaves();
  }
  void TearDown() override {
    engine::Files::SetWriteHookForTests(nullptr);
    game::DataTransferScreen::AskFullRestore = nullptr;
    game::DataTransferScreen::SendRequest = nullptr;
    engine::MessageBox::SetHandler(nullptr);
    game::ScreenManager* stack = game::ScreenManager::Instance();
    stack->FinishAll();
    for (int32_t i = 0; i < 4 && stack->get_Count() > 0; ++i) stack->ProcessLifecycle();
    vmf::Config::NetworkEnabled = false;
    vmf::HttpRequestPool::ResetForTests();
    vmf::SaveSlotStore::DefaultStorageKind = 2;
    engine::Application::Facts().persistentDataPath = savedPath_;
    vmf::Config::DataFolderName = savedBase_;
    vmf::SaveSlotStore::ResetStatics();
    vmf::SaveSlotStore::InitDefaultStorage();
    folder_.reset();
    FreshRecord::TearDown();
  }

  // Slots 1 and 2 and their autosaves, each with its own week, money and name.
  void MakeSaves() {
    const char* names[4] = {"Aoi", "Ren", "Aoi auto", "Ren auto"};
    for (int32_t f = 1; f <= 4; ++f) {
      game::AppManager::CurrentSlot = (f - 1) % 2;
      game::GameMain::Week = 10 * f;
      game::GameMain::Money = 100000 * f;
      game::GameMain::ProgressField30 = names[f - 1];
      App().SaveGame(f >= 3);
    }
    game::AppManager::CurrentSlot = 0;
  }
  // A game record as SaveGame writes it, of the given money and name (the running game keeps its own).
  static rt::ByteArray GameRecord(int64_t money, const char* name, int32_t week = 60) {
    const rt::Ref<vmf::RecordTable> g = game::AppManager::NewGameFromTemplate();
    const auto out = rt::New<vmf::ByteArrayOutput>();
    game::GameMain::WriteGameData(out);
    g->Blobs[0] = out->ToArray();
    g->Ints[7] = week / 48 + 1;
    g->Ints[8] = (week / 4) % 12 + 1;
    g->Ints[9] = week % 4 + 1;
    g->Longs[0] = money;
    g->Strings[0] = name;
    return g->ToBytes();
  }
  // A game-shaped record whose block 0 the game cannot read.
  static rt::ByteArray BrokenGameRecord() {
    const rt::Ref<vmf::RecordTable> g = game::AppManager::NewGameFromTemplate();
    g->Blobs[0] = Bytes(std::string(12, '\xFF'));
    return g->ToBytes();
  }

  // Every generation file of store 0 as stored.
  static std::map<std::string, std::string> StoreFiles() {
    std::map<std::string, std::string> files;
    const rt::Ref<vmf::FileStorage> storage = vmf::SaveSlotStore::DefaultStorage();
    for (const rt::String& name : storage->ListFiles())
      if (vmf::SaveSlotStore::IsGenerationName(name, 0)) files[name.ToUtf8()] = Str(storage->ReadAllBytes(name));
    return files;
  }

  rt::Ref<game::DataTransferScreen> Open(const rt::String& report = rt::String()) {
    screen = report.IsNull() ? rt::New<game::DataTransferScreen>() : game::DataTransferScreen::ctorWithReport(report);
    game::ScreenManager::Instance()->Push(screen);
    EXPECT_TRUE(screen->Start());
    return screen;
  }
  int32_t IndexOf(int32_t id) const {
    for (int32_t i = 0; i < static_cast<int32_t>(screen->MenuEntries.size()); ++i)
      if (screen->EntryId(i) == id) return i;
    ADD_FAILURE() << "no entry " << id;
    return 0;
  }
  // The entry confirmed as its question would be.
  void Confirm(int32_t id) {
    screen->Cursor = IndexOf(id);
    screen->ChildWindow = rt::New<game::PopupWindow>(1);
    screen->ChildWindow->Result = 0;
    screen->Update();
  }
  // Waits for the worker, then one update reads its result.
  void Settle() {
    for (int32_t i = 0; i < 20000 && screen->Worker.load(std::memory_order_acquire) != nullptr; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(screen->Worker.load(std::memory_order_acquire), nullptr);
    screen->Update();
  }
  // Answers the failure question that the last update asked: retry (0) or give up (1).
  void Answer(int32_t answer) {
    ASSERT_TRUE(screen->ChildWindow);
    screen->ChildWindow->Result = answer;
    screen->Update();
  }
  // Replies a download of these bytes gets: the size, then the ranges.
  static std::vector<std::string> DownloadReplies(const rt::ByteArray& package) {
    std::vector<std::string> replies = {std::to_string(package.Length())};
    for (const auto& r : game::transfer::RangesFor(package.Length()))
      replies.push_back(Str(package).substr(static_cast<size_t>(r.offset), static_cast<size_t>(r.length)));
    return replies;
  }
  // The scripted replies, in order; a reply "!" stands for a transfer that failed.
  void Script(const std::vector<std::string>& replies) {
    script = replies;
    requests.clear();
    game::DataTransferScreen::SendRequest = [this](const rt::String& url, const rt::ByteArray&, bool) {
      const size_t at = requests.size();
      requests.push_back(url.ToUtf8());
      if (at >= script.size() || script[at] == "!") throw rt::IOException("The server did not answer in time.");
      return Bytes(script[at]);
    };
  }
  bool Shown(const std::string& part) const {
    for (const std::string& s : shown)
      if (s.find(part) != std::string::npos) return true;
    return false;
  }

  rt::Ref<vmf::DeviceScreen> device;
  rt::Ref<game::DataTransferScreen> screen;
  std::vector<std::string> shown;
  int32_t nextAnswer = vmf::MessageDialog::kNo;
  int32_t restoreAnswer = vmf::MessageDialog::kNo;
  int32_t restoreQuestions = 0;
  std::vector<std::string> script;
  std::vector<std::string> requests;

 private:
  std::unique_ptr<vmf_test::TempFolder> folder_;
  rt::String savedPath_, savedBase_;
};

}  // namespace game_test
