#include "game/app/app_manager.h"

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/app/flags.h"
#include "framework/base/random_source.h"
#include "framework/base/system_calls.h"
#include "framework/base/worker_thread.h"
#include "framework/media/resource_loader.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/save_slot_store.h"
#include "framework/storage/scramble_key_file.h"
#include "framework/storage/xor_scrambler.h"
#include "game/app/boot_scene.h"
#include "game/app/main_scene.h"
#include "game/app/screen_layout.h"
#include "game/app/screen_manager.h"
#include "game/app/settings_slots.h"
#include "game/online/online_hub.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"

namespace game {

namespace {

rt::Ref<AppManager> g_instance;

// The save-data handler the store keeps; no code of the game reads it back.
class SaveDataHandler : public rt::Object {
  RT_CLASS("game.SaveDataHandler")
};

rt::Array<rt::String> MakeTexts() {
  static constexpr texts::Key kKeys[13] = {texts::AppText1,  texts::AppText1,  texts::AppText2, texts::AppText3,
                                           texts::AppText4,  texts::AppText5,  texts::AppText6, texts::AppText7,
                                           texts::AppText8,  texts::AppText9,  texts::AppText10, texts::AppText11,
                                           texts::AppText12};
  rt::Array<rt::String> out(13);
  out[0] = rt::String::Empty();
  for (int32_t i = 1; i < 13; ++i) out[i] = Text(kKeys[i]);
  return out;
}

}  // namespace

rt::Array<rt::String> AppManager::Texts = rt::Array<rt::String>(13);
rt::Ref<vmf::RandomSource> AppManager::Random = rt::New<vmf::RandomSource>();

rt::Array<rt::Array<rt::String>> AppManager::ShippedNameLists() {
  // List 1 names the files of save slot store 1; entry 4 is the built sound archive.
  static const rt::Array<rt::Array<rt::String>> lists = [] {
    rt::Array<rt::Array<rt::String>> l(2);
    l[0] = rt::Array<rt::String>({"system", "glyph", "pack02", "pack03", "sound"});
    l[1] = rt::Array<rt::String>({"language", "glyph", "pack02", "pack03", "sound"});
    return l;
  }();
  return lists;
}

const rt::Array<int32_t>& AppManager::MusicClips() {
  static const rt::Array<int32_t> clips({0, 1, 2, 3, 5});
  return clips;
}

const rt::Array<int32_t>& AppManager::EffectClips() {
  // Sounds 6 to 14 of data/sounds/sounds.tsv; the last entry is a spare for a later effect.
  static const rt::Array<int32_t> clips({6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  return clips;
}

const rt::Array<int64_t>& AppManager::DensityTable() {
  // Per density bucket (ldpi, mdpi, hdpi, xhdpi), eight scale steps each: the scale percent in the
  // high half and the bucket's folder number in the low half.
  static const rt::Array<int64_t> table = [] {
    rt::Array<int64_t> t(kDensityCount);
    static constexpr int64_t kBase[4] = {75, 100, 150, 200};
    for (int32_t bucket = 0; bucket < 4; ++bucket)
      for (int32_t step = 0; step < 8; ++step)
        t[bucket * 8 + step] = ((kBase[bucket] + step * 25) << 32) | bucket;
    return t;
  }();
  return table;
}

rt::Ref<AppManager> AppManager::Instance() {
  if (g_instance) return g_instance;
  g_instance = rt::New<AppManager>();
  // Stored before Init: the map scene's constructor asks for the object being made.
  g_instance->Init();
  return g_instance;
}

rt::Ref<AppManager> AppManager::Peek() { return g_instance; }

void AppManager::ResetInstance() {
  g_instance = nullptr;
  DeviceScreenRef = nullptr;
  CurrentSlot = 0;
  LegacyImported = false;
}

AppManager::AppManager() : WorkInts(5), LayoutScratch(2) { Texts = MakeTexts(); }

void AppManager::Init() {
  if (initialised_) return;
  initialised_ = true;
  DeviceScreenRef = vmf::DeviceScreen::get_Instance();
  // Escape is the back key where a soft key shows the game's own back label.
  DeviceScreenRef->AddBackWord(Texts[3]);
  const rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  DeviceProperty = core ? core->GetSystemProperty(kDevicePropertyKey) : rt::String::Empty();
  // The configuration overrides of the settings property: this platform's core has none to give.
  if (core) core->GetSystemProperty(kSettingsPropertyKey);
  try {
    vmf::SaveSlotStore::InitDefaultStorage();
  } catch (...) {
    vmf::Log::PrintObject(rt::BoxValue(rt::DescribeException(std::current_exception())));
  }
  vmf::SaveSlotStore::SetFixedNames(ShippedNameLists()[1]);
  vmf::FileStorage::SetTestStore(2, 8, rt::String(kTestStorePrefix) + vmf::Config::ServerName);
  GetResourceKeys();
  vmf::SaveSlotStore::ImportNativeFiles();
  const bool noTable = vmf::Config::DebugMode && !vmf::Config::TransferOption;
  vmf::ResourceLoader::SetDensity(noTable ? rt::Array<int64_t>() : DensityTable().Clone(), 1);
  ScreenLayout::Setup();
  try {
    vmf::SaveSlotStore::InitDefaultStorage();
  } catch (...) {
    if (vmf::Config::LogEnabled)
      vmf::Log::Print(rt::String("storage: second start failed: ") + rt::DescribeException(std::current_exception()));
  }
  BootScreen = rt::New<BootScene>();
  MainScreen = rt::New<MainScene>();
  MapScreen = rt::New<GameMain>();
  vmf::SaveSlotStore::SetHandler(rt::New<SaveDataHandler>());
}

void AppManager::StartOnlineService() {
  // Only a run given a server (vmf_game --server) talks to one; the others stay offline.
  if (!vmf::Config::NetworkEnabled) return;
  try {
    const rt::Ref<OnlineHub> hub = OnlineHub::Instance();
    const rt::String address = vmf::Config::OnlineBaseUrl;
    hub->SetUpFromStateFile(vmf::Config::VersionCode, address);
    // The typed requests' root too: the set-up gave them the fixed one of the build's kind.
    if (!rt::String::IsNullOrEmpty(address)) hub->SetServerRoot(address + "/");
    hub->StartSteps();
  } catch (...) {
    vmf::Log::Print(rt::String("online: the set-up failed: ") + rt::DescribeException(std::current_exception()));
  }
}

void AppManager::GetResourceKeys() {
  // Four words from the settings file, each laid out low byte first. The scrambling only hides
  // the files' layout from a casual look; it is no protection.
  rt::ByteArray file = vmf::ScrambleKeyFile::ReadSaveKey();
  if (file.IsNull() || file.Length() != 16)
    throw rt::InvalidOperationException(rt::String("the save scramble key must be 16 bytes"));
  int32_t words[4];
  for (int32_t w = 0; w < 4; ++w)
    words[w] = static_cast<int32_t>(static_cast<uint32_t>(file[w * 4]) | static_cast<uint32_t>(file[w * 4 + 1]) << 8 |
                                    static_cast<uint32_t>(file[w * 4 + 2]) << 16 |
                                    static_cast<uint32_t>(file[w * 4 + 3]) << 24);
  rt::ByteArray key(16);
  for (int32_t i = 0; i < 16; ++i)
    key[i] = static_cast<uint8_t>(static_cast<uint32_t>(words[i / 4]) >> (8 * (i % 4)));
  vmf::XorScrambler::SetKey(key);
  if (!KeyHolder) KeyHolder = rt::New<KeyBytes>(key.Clone());
}

bool AppManager::IsTopScene(const rt::Ref<vmf::Scene>& scene) {
  return ScreenManager::Instance()->GetTop().Get() == scene.Get();
}

bool AppManager::PushAboveActiveScene(const rt::Ref<vmf::Scene>& scene) {
  ScreenManager* stack = ScreenManager::Instance();
  stack->PushAbove(stack->GetActiveScene(), scene);
  return true;
}

bool AppManager::CloseModalPopups() {
  ScreenManager* stack = ScreenManager::Instance();
  for (int32_t i = stack->get_Count() - 1; i >= 0; --i) {
    const rt::Ref<vmf::Scene> scene = stack->GetScene(i);
    if (!scene || scene->get_Id() != 4) continue;
    const rt::Ref<PopupWindow> popup = scene.As<PopupWindow>();
    if (!popup) throw rt::InvalidCastException();
    if (popup->IsModal()) stack->FinishOnMainThread(scene);
  }
  return true;
}

void AppManager::ClearDownloadedData() {
  Settings->Ints[settings_slot::kFlags] = vmf::Flags::Clear(Settings->Ints[settings_slot::kFlags], 1);
  std::exception_ptr failure;
  try {
    const rt::Ref<vmf::SaveSlotStore> store = vmf::SaveSlotStore::Open(1);
    try {
      store->DeleteAll();
    } catch (...) {
      store->Close();
      throw;
    }
    store->Close();
  } catch (...) {
    failure = std::current_exception();
  }
  SaveSettings();
  if (failure) std::rethrow_exception(failure);
}

void AppManager::CollectGarbage() {
  vmf::SystemCalls::CollectGarbage();
  vmf::WorkerThread::Yield();
  try {
    vmf::WorkerThread::Sleep(100);
  } catch (...) {
  }
}

}  // namespace game
