#include "game/online/online_hub.h"

#include <mutex>
#include <string>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/base/worker_thread.h"
#include "framework/input/device_screen.h"
#include "framework/storage/crc32.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/serializer.h"
#include "game/app/app_manager.h"
#include "game/app/screen_manager.h"
#include "game/online/online_module_b.h"
#include "game/online/online_module_d.h"
#include "game/online/online_text.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"

namespace game {

namespace {

std::recursive_mutex g_instanceLock;

// Runs the action on the main thread, waiting for it; inline where there is no core or already
// there. A failure of the action reaches the caller.
void OnMainThread(const std::function<void()>& action) {
  const auto core = vmf::AppCore::get_Instance();
  if (!core || core->IsMainThread()) {
    action();
    return;
  }
  std::exception_ptr failure;
  core->RunOnMainThread(
      [&] {
        try {
          action();
        } catch (...) {
          failure = std::current_exception();
        }
      },
      true);
  if (failure) std::rethrow_exception(failure);
}

void LogFailure(std::exception_ptr error) {
  if (vmf::Config::LogEnabled) vmf::Log::PrintObject(rt::BoxValue(rt::DescribeException(error)));
}

rt::ByteArray SaveOf(const HubBlock& block) { return block.save ? block.save() : rt::ByteArray(0); }

// An empty block is one its module did not write (a state from before the module was plugged in):
// the module keeps its fresh state.
void LoadInto(const HubBlock& block, const rt::ByteArray& bytes) {
  if (block.load && !bytes.IsNull() && bytes.Length() > 0) block.load(bytes);
}

}  // namespace

rt::Ref<OnlineHub> OnlineHub::Instance() {
  std::lock_guard<std::recursive_mutex> hold(g_instanceLock);
  if (vmf::OnlineServiceBase::Exists()) {
    const rt::Ref<OnlineHub> hub = vmf::OnlineServiceBase::Instance().As<OnlineHub>();
    if (!hub) throw rt::InvalidCastException();
    return hub;
  }
  const rt::Ref<OnlineHub> hub = rt::New<OnlineHub>();
  vmf::OnlineServiceBase::Register(hub);
  return hub;
}

rt::Ref<OnlineHub> OnlineHub::Peek() {
  if (!vmf::OnlineServiceBase::Exists()) return nullptr;
  return vmf::OnlineServiceBase::Instance().As<OnlineHub>();
}

OnlineHub::OnlineHub() {
  App = AppManager::Instance();
  OnlineModuleB::Instance();
  OnlineModuleD::Instance();
}

void OnlineHub::ResetForTests() {
  std::lock_guard<std::recursive_mutex> hold(g_instanceLock);
  vmf::OnlineServiceBase::Register(nullptr);
  OnlineApi::SetInstance(nullptr);
  ModuleBBlock = {};
  ModuleBExtra = {};
  FeedBlock = {};
  Session = {};
  ClearNoticeFlags = nullptr;
  OpenStorePage = nullptr;
  ModuleTick = nullptr;
  App = nullptr;
}

void OnlineHub::RunFrame() {
  if (!vmf::Config::NetworkEnabled || !ModuleTick) return;
  const rt::Ref<OnlineHub> hub = Peek();
  if (!hub || !hub->IsLoggedIn()) return;
  try {
    ModuleTick();
  } catch (...) {
    vmf::Log::Print(rt::String("online: the modules' tick failed: ") + rt::DescribeException(std::current_exception()));
  }
}

// ---- start-up and session

void OnlineHub::OnAddSteps() {
  OnlineModuleD::Instance()->Init();
  // Module D's block is written with every main state: the bit that says so must be in the flag
  // word before the framework writes it, or the first saved state would be misread.
  SetFlag(kModuleDFlag);
}

rt::String OnlineHub::StoreAddress() {
  const auto core = vmf::AppCore::get_Instance();
  const rt::String bundle = core ? core->GetBundleId() : rt::String::Empty();
  return rt::String(kStorePrefix) + bundle + kStoreMiddle + bundle + kStoreSuffix;
}

void OnlineHub::Pause(int32_t ms) {
  try {
    vmf::WorkerThread::Sleep(ms);
  } catch (const std::exception&) {
    // An interrupted wait goes on.
  }
}

void OnlineHub::WaitWhileLive(const rt::Ref<vmf::Scene>& scene) {
  if (!scene) return;
  ScreenManager::Instance()->Push(scene);
  while (scene->IsLive()) Pause(kWaitMillis);
}

void OnlineHub::OnSessionStep() {
  ScreenManager* stack = ScreenManager::Instance();
  // 1. The forced update: a required number above ours.
  const int32_t required = assignedNumber.load() != 0 ? assignedNumber.load() : serviceNumber.load();
  if (serviceNumber.load() < required) {
    WaitWhileLive(PopupWindow::Show(OnlineText::Get(kUpdateNoticeKey)));
    const rt::String address = StoreAddress();
    if (OpenStorePage)
      OpenStorePage(address);
    else
      vmf::DeviceScreen::OpenUrl(address);
    stack->FinishAll();
    return;
  }
  // 2. Module B's first contact: the menu asks for a name.
  const bool hasKey = Session.hasEntryKey && Session.hasEntryKey();
  if (HasUser() && !hasKey && Session.makeMenuScene) {
    WaitWhileLive(Session.makeMenuScene());
    if (Session.tryFetchEntry) Session.tryFetchEntry();
  }
  // 3. With a key: the minutes and the merge never stop the session.
  if (Session.hasEntryKey && Session.hasEntryKey()) {
    try {
      if (Session.requestAndMerge) Session.requestAndMerge();
    } catch (const std::exception&) {
      LogFailure(std::current_exception());
    }
    if (Session.countedEntries && Session.countedEntries() < kEntryLimit && Session.tryFetchEntry)
      Session.tryFetchEntry();
  }
  // 4. The announcement, from the second start on.
  if (launchCount.load() > 1 && Session.refreshFeed) Session.refreshFeed();
  if (Session.feedHasPayload && Session.feedHasPayload() && Session.makeAnnouncementScene) {
    WaitWhileLive(Session.makeAnnouncementScene());
    Pause(kAfterAnnouncementMillis);
  }
}

// ---- state blocks

void OnlineHub::OnSaveState(const rt::Ref<vmf::StreamOutput>& out) {
  vmf::Serializer::WriteBytes(out, OnlineModuleD::Instance()->Save(), true);
  vmf::Serializer::WriteBytes(out, SaveOf(ModuleBBlock), true);
  vmf::Serializer::WriteBytes(out, SaveOf(FeedBlock), true);
}

void OnlineHub::OnLoadState(const rt::Ref<vmf::InputStreamBase>& in) {
  if (HasFlag(kModuleDFlag)) OnlineModuleD::Instance()->Load(vmf::Serializer::ReadBytes(in, true));
  LoadInto(ModuleBBlock, vmf::Serializer::ReadBytes(in, true));
  LoadInto(FeedBlock, vmf::Serializer::ReadBytes(in, true));
  // The framework has just put back the stored flag word; an older state without module D's block
  // lacks the bit, but every state written from now on holds the block.
  SetFlag(kModuleDFlag);
}

void OnlineHub::OnResetData(int32_t /*value*/) {
  if (ClearNoticeFlags) ClearNoticeFlags();
}

void OnlineHub::OnLoadExtra(const rt::Ref<vmf::InputStreamBase>& in) {
  LoadInto(ModuleBExtra, vmf::Serializer::ReadBytes(in, true));
  if (ClearNoticeFlags) ClearNoticeFlags();
}

void OnlineHub::OnSaveExtra(const rt::Ref<vmf::StreamOutput>& out) {
  vmf::Serializer::WriteBytes(out, SaveOf(ModuleBExtra), true);
}

// ---- save hooks

void OnlineHub::SaveSettings() {
  OnMainThread([this] {
    const rt::Ref<AppManager> app = App ? App : AppManager::Instance();
    // Before the boot loaded the settings (the service's first steps) there are none to write.
    if (app->Settings) app->SaveSettings();
    WriteStateFile();
  });
}

void OnlineHub::SaveGame() {
  OnMainThread([this] {
    const rt::Ref<AppManager> app = App ? App : AppManager::Instance();
    if (app->Game) {
      app->SaveGame(true);
      app->SaveGame(false);
    }
    SaveSettings();
  });
}

// ---- the state file: mark, the two blobs with their lengths, the CRC-32 of everything before it

void OnlineHub::WriteStateFile() {
  const auto out = rt::New<vmf::ByteArrayOutput>();
  const rt::Ref<vmf::StreamOutput> stream = out;
  vmf::Serializer::WriteBytes(stream, rt::ByteArray::FromVector(std::vector<uint8_t>(
                                          kStateFileMark, kStateFileMark + 4)),
                              false);
  vmf::Serializer::WriteBytes(stream, SaveState(), true);
  vmf::Serializer::WriteBytes(stream, vmf::OnlineServiceBase::SaveExtra(), true);
  const rt::ByteArray body = out->ToArray();
  vmf::Serializer::WriteInt32(stream, static_cast<int32_t>(vmf::Crc32::Compute(body)));
  const rt::ByteArray bytes = out->ToArray();
  out->Close();
  vmf::FileStorage::WriteFile(1, true, rt::String(kStateFileName), bytes);
}

bool OnlineHub::ReadStateFile(rt::ByteArray& state, rt::ByteArray& extra) {
  state = nullptr;
  extra = nullptr;
  if (!vmf::FileStorage::FileExists(1, rt::String(kStateFileName))) return false;
  try {
    const rt::ByteArray bytes = vmf::FileStorage::ReadFile(1, true, rt::String(kStateFileName));
    const int32_t n = bytes.IsNull() ? 0 : bytes.Length();
    if (n < 16) rt::ThrowInvalidOperation("cut short");
    for (int32_t i = 0; i < 4; ++i)
      if (bytes[i] != static_cast<uint8_t>(kStateFileMark[i])) rt::ThrowInvalidOperation("no mark");
    const rt::ByteArray body = rt::ByteArray::FromVector(std::vector<uint8_t>(bytes.Data(), bytes.Data() + n - 4));
    uint32_t stored = 0;
    for (int32_t i = n - 4; i < n; ++i) stored = (stored << 8) | bytes[i];
    if (static_cast<uint32_t>(vmf::Crc32::Compute(body)) != stored) rt::ThrowInvalidOperation("checksum");
    const rt::Ref<vmf::InputStreamBase> in = rt::New<vmf::ByteArrayInput>(body);
    vmf::Serializer::ReadExactly(in, 4);
    rt::ByteArray s = vmf::Serializer::ReadBytes(in, true);
    rt::ByteArray x = vmf::Serializer::ReadBytes(in, true);
    if (in->Available() != 0) rt::ThrowInvalidOperation("trailing bytes");
    in->Close();
    state = s;
    extra = x;
    return true;
  } catch (const std::exception&) {
    vmf::Log::PrintAndNotify(rt::String(kDamagedStateLog));
    return false;
  }
}

void OnlineHub::StartAfresh() {
  vmf::Log::PrintAndNotify(rt::String(kDamagedStateLog));
  loginId = rt::String(u"");
  userId = rt::String(u"");
  launchCount.store(0);
  flags.store(0);
  SetFlag(kModuleDFlag);
  OnlineModuleD::Instance()->Load(nullptr);
}

void OnlineHub::SetUpFromStateFile(int32_t number, const rt::String& address) {
  rt::ByteArray state, extra;
  ReadStateFile(state, extra);
  try {
    Setup(number, address, address, state, 1, false);
  } catch (const std::exception&) {
    // Only the stored state's reading comes before the set-up is done: the checksum held but the
    // blobs do not read, so a fresh service rather than half of one.
    if (state.IsNull() || setUp.load()) throw;
    StartAfresh();
    extra = nullptr;
    Setup(number, address, address, rt::ByteArray(), 1, false);
  }
  if (extra.IsNull()) return;
  try {
    LoadExtra(extra);
  } catch (const std::exception&) {
    vmf::Log::PrintAndNotify(rt::String(kDamagedStateLog));
    ResetData(0);
  }
}

}  // namespace game
