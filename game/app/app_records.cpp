// The settings record (file 0 of save slot store 0) and the game records (files 1 to 4: the manual
// saves of slots 0 and 1, then their autosaves). Nothing here catches: every failure reaches the
// caller after the store was closed.
#include "framework/app/config.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/storage/save_slot_store.h"
#include "game/app/app_manager.h"
#include "game/app/settings_slots.h"
#include "game/state/game_main.h"
#include "runtime/throw.h"

namespace game {

namespace {

constexpr int64_t kStartingMoney = 500000;
// The summary of an empty save position.
constexpr const char* kNoName = "-----";
constexpr const char* kNoMoney = "0";

rt::Ref<vmf::RecordTable> FromTemplate(int32_t ints, const rt::Array<int32_t>& intValues, int32_t longs,
                                       int64_t long0, const rt::Array<rt::String>& strings) {
  rt::Array<int32_t> i(ints);
  for (int32_t k = 0; k < ints && k < intValues.Length(); ++k) i[k] = intValues[k];
  rt::Array<int64_t> l(longs);
  l[0] = long0;
  rt::Array<rt::ByteArray> blobs(1);
  blobs[0] = rt::ByteArray(0);
  return rt::New<vmf::RecordTable>(rt::Array<rt::Ref<vmf::RecordTable>>(0), i, l, strings, blobs);
}

// The payload of a store 0 file, the store closed on every path.
rt::ByteArray ReadFile(int32_t index) {
  const rt::Ref<vmf::SaveSlotStore> store = vmf::SaveSlotStore::Open(0);
  try {
    rt::ByteArray bytes = store->LoadIndex(index);
    store->Close();
    return bytes.IsNull() ? rt::ByteArray(0) : bytes;
  } catch (...) {
    store->Close();
    throw;
  }
}

void WriteFile(int32_t index, const rt::ByteArray& bytes) {
  const rt::Ref<vmf::SaveSlotStore> store = vmf::SaveSlotStore::Open(0);
  try {
    store->SaveBytes(index, bytes);
    store->Close();
  } catch (...) {
    store->Close();
    throw;
  }
}

}  // namespace

rt::Ref<vmf::RecordTable> AppManager::NewSettingsFromTemplate() {
  // Ints: version stamp, flags, music and effect levels 3, boot countdown, spare, the four date
  // codes of empty positions, last slot, menu flag, orientation -1, money mode, frame mode, import.
  static const rt::Array<int32_t> ints({0, 0, 3, 3, 0, 0, -1, -1, -1, -1, 0, 0, -1, 0, 0, 0});
  rt::Array<rt::String> strings(11);
  for (int32_t k = 0; k < 10; ++k) strings[k] = rt::String((k >= 4 && k <= 5) || k >= 8 ? kNoMoney : kNoName);
  strings[10] = rt::String::Empty();
  return FromTemplate(16, ints, 4, 0, strings);
}

rt::Ref<vmf::RecordTable> AppManager::NewGameFromTemplate() {
  rt::Array<rt::String> strings(1);
  strings[0] = rt::String::Empty();
  return FromTemplate(10, rt::Array<int32_t>(10), 1, kStartingMoney, strings);
}

int32_t AppManager::DateCode(int32_t weeks) {
  const int32_t year = weeks / 48 + 1;
  const int32_t month = (weeks / 4) % 12 + 1;
  const int32_t week = weeks % 4 + 1;
  return year * 10000 + month * 100 + week;
}

void AppManager::CreateSettingsRecord() {
  Settings = NewSettingsFromTemplate();
  if (vmf::Config::MenuOption && !DeviceProperty.IsNull() && DeviceProperty.StartsWith(kQuietDevicePrefix))
    Settings->Ints[settings_slot::kEffectLevel] = 0;
}

bool AppManager::LoadSettings() {
  const rt::Ref<vmf::SaveSlotStore> store = vmf::SaveSlotStore::Open(0);
  try {
    if (store->NextGeneration() == 0) {
      store->Close();
      return false;
    }
    const rt::ByteArray payload = store->LoadIndex(0);
    CreateSettingsRecord();
    Settings->Load(payload.IsNull() ? rt::ByteArray(0) : payload);
    const auto in = rt::New<vmf::ByteArrayInput>(Settings->Blobs[settings_slot::kSystemData]);
    GameMain::ReadSystemData(in);
    in->Close();
    store->Close();
    return true;
  } catch (...) {
    store->Close();
    throw;
  }
}

void AppManager::SaveSettings() {
  const auto out = rt::New<vmf::ByteArrayOutput>();
  GameMain::WriteSystemData(out);
  Settings->Blobs[settings_slot::kSystemData] = out->ToArray();
  out->Close();
  WriteFile(0, Settings->ToBytes());
}

void AppManager::CreateGameRecord(const rt::String& name) {
  Game = NewGameFromTemplate();
  Game->Strings[0] = name;
  if (Settings->Longs[settings_slot::kBestMoney] < Game->Longs[0]) {
    Settings->Strings[settings_slot::kBestName] = Game->Strings[0];
    Settings->Longs[settings_slot::kBestMoney] = Game->Longs[0];
  }
}

void AppManager::LoadGame(int32_t slot, bool autosave) {
  CurrentSlot = slot;
  Settings->Ints[settings_slot::kLastSlot] = slot;
  SaveSettings();
  const rt::ByteArray payload = ReadFile(CurrentSlot + (autosave ? 3 : 1));
  Game = NewGameFromTemplate();
  Game->Load(payload);
  const auto in = rt::New<vmf::ByteArrayInput>(Game->Blobs[0]);
  try {
    GameMain::ReadGameData(in);
  } catch (...) {
    in->Close();
    throw;
  }
  in->Close();
  vmf::DeviceScreen::get_Instance()->SetOption(Game->Ints[3] == 1);
}

void AppManager::SaveGame(bool autosave) {
  // With no game loaded (a map started without a record, or one cleared by a failed load) there is
  // nothing to write into a slot: a clear failure, and the slot's file and summary stay as they are.
  if (!Game) rt::ThrowInvalidOperation("no game is loaded to save");
  Game->Ints[0] = 1;
  const auto out = rt::New<vmf::ByteArrayOutput>();
  try {
    GameMain::WriteGameData(out);
    Game->Blobs[0] = out->ToArray();
  } catch (...) {
    out->Close();
    throw;
  }
  out->Close();
  const int32_t weeks = GameMain::Week;
  Game->Ints[7] = weeks / 48 + 1;
  Game->Ints[8] = (weeks / 4) % 12 + 1;
  Game->Ints[9] = weeks % 4 + 1;
  Game->Longs[0] = static_cast<int64_t>(GameMain::Money);
  Game->Strings[0] = GameMain::ProgressField30.IsNull() ? rt::String::Empty() : GameMain::ProgressField30;
  WriteFile(CurrentSlot + (autosave ? 3 : 1), Game->ToBytes());
  const int32_t s = CurrentSlot;
  Settings->Ints[(autosave ? settings_slot::kAutoDate : settings_slot::kManualDate) + s] = Game->Ints[7] * 10000 + Game->Ints[8] * 100 + Game->Ints[9];
  Settings->Strings[(autosave ? settings_slot::kAutoMoney : settings_slot::kManualMoney) + s] = rt::String(std::to_string(Game->Longs[0]).c_str());
  Settings->Strings[(autosave ? settings_slot::kAutoName : settings_slot::kManualName) + s] = Game->Strings[0];
  SaveSettings();
}

}  // namespace game
