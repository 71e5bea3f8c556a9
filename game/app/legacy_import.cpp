// The legacy import procedure and the reader of the legacy system data.
#include "game/app/legacy_import.h"

#include <string>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/media/resource_loader.h"
#include "framework/storage/record_table.h"
#include "framework/storage/save_slot_store.h"
#include "framework/storage/serializer.h"
#include "game/app/app_manager.h"
#include "game/app/settings_slots.h"
#include "game/state/game_main.h"
#include "runtime/exceptions.h"

namespace game {
namespace legacy {

namespace {

using G = GameMain;
using S = vmf::Serializer;
using In = rt::Ref<vmf::InputStreamBase>;

void Log(const std::string& line) { vmf::Log::Print(rt::String::FromUtf8("legacy import: " + line)); }

std::string Utf8(const rt::String& s) { return s.IsNull() ? "null" : s.ToUtf8(); }

// Summary slots of each legacy slot in the settings: date int, name string, money string.
struct SummarySlots {
  int32_t dateInt, nameString, moneyString;
};
// Indexed by legacy slot. Slot 0 puts its date into Ints[8], its name into Strings[6] and its
// money into Strings[8]; the two 8s do not clash because Ints and Strings are separate arrays.
constexpr SummarySlots kSummaries[4] = {{8, 6, 8}, {6, 2, 4}, {9, 7, 9}, {7, 3, 5}};
// No two slots share an entry of kSummaries, so this order decides only the sequence of the
// writes, not what the settings hold afterwards.
constexpr int32_t kSummaryOrder[4] = {1, 3, 0, 2};

int32_t DateCode(int32_t weeks) { return AppManager::DateCode(weeks); }

// One 64-byte buffer serves every text field: a short read at the end keeps the rest of the
// previous text in it.
class Text64 {
 public:
  // Asks for a fixed 64 bytes however short the text is, so that the next field starts at the
  // right place. The whole buffer is decoded, not just the part the stream filled.
  rt::String Read(const In& in) {
    in->Read(buffer_, 0, 64);
    return DecodeTrimmed(buffer_, 64);
  }

 private:
  rt::ByteArray buffer_ = rt::ByteArray(64);
};

void Skip(const In& in, int64_t n) { in->Skip(n); }

}  // namespace

// Decodes first and trims afterwards, from the end only: the bytes A, B, NUL, C, NUL, NUL give
// four characters with the inner NUL kept. Nothing but NULs gives an empty string. The array must
// hold at least count bytes.
rt::String DecodeTrimmed(const rt::ByteArray& bytes, int32_t count) {
  std::string raw;
  raw.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) raw.push_back(static_cast<char>(bytes[i]));
  const rt::String text = rt::String::FromUtf8(raw);
  int32_t end = text.Length();
  while (end > 0 && text[end - 1] == u'\0') --end;
  return end == text.Length() ? text : text.Substring(0, end);
}

// The sequence of reads is the layout of the data. No field is looked up by offset, so adding,
// dropping or moving one read shifts every field after it. The four names, for example, start at
// byte 76 in the earlier variant and at byte 80 in the later one.
void ReadSystemData(const rt::ByteArray& data, bool later, const rt::Ref<vmf::RecordTable>& settings) {
  const In in = rt::New<vmf::ByteArrayInput>(data);
  Text64 text;
  Skip(in, 24);
  G::ProfileField10 = S::ReadInt32LE(in);
  settings->Ints[11] = G::ProfileField10;
  Skip(in, 12);
  // These values are dropped; the reads only move the stream on by 12 bytes.
  for (int32_t i = 0; i < 3; ++i) S::ReadInt32LE(in);
  G::ProfileField13 = S::ReadInt32LE(in);
  G::ProfileField14 = S::ReadInt32LE(in);
  // The four extra bytes of the later variant. This is the only place where the two variants are
  // read differently.
  if (later) Skip(in, 4);
  G::SystemInts[0] = S::ReadInt32LE(in);
  G::SystemInts[1] = S::ReadInt32LE(in);
  for (int32_t i = 0; i < 2; ++i) S::ReadInt32LE(in);
  rt::String names[4];
  int32_t weeks[4];
  int64_t money[4];
  int32_t used[4];
  // The slots are stored as columns, not as records: all four names, then all four week numbers,
  // then the money, then the used marks. The loops cannot be merged into one loop per slot.
  for (auto& name : names) name = text.Read(in);
  for (int32_t& w : weeks) w = S::ReadInt32LE(in);
  for (int64_t& m : money) m = S::ReadInt64LE(in);
  for (int32_t& u : used) u = S::ReadInt32LE(in);
  for (int32_t i = 0; i < 8; ++i) S::ReadUInt8(in);

  for (int32_t slot : kSummaryOrder) {
    // An unused slot leaves its three settings entries as they were instead of clearing them.
    if (used[slot] == 0) continue;
    const SummarySlots& s = kSummaries[slot];
    settings->Ints[s.dateInt] = DateCode(weeks[slot]);
    settings->Strings[s.nameString] = names[slot];
    settings->Strings[s.moneyString] = rt::String(std::to_string(money[slot]).c_str());
  }
  if (vmf::Config::DebugMode)
    for (int32_t slot = 0; slot < 4; ++slot)
      Log("slot " + std::to_string(slot) + " '" + Utf8(names[slot]) + "' money " + std::to_string(money[slot]) +
          " date " + std::to_string(DateCode(weeks[slot])));

  for (int32_t i = 0; i < 8; ++i) {
    const rt::String t = text.Read(in);
    // The text is read before the length is tested, so all eight fields are consumed even when
    // SystemTexts has fewer elements.
    if (i < G::SystemTexts.Length()) G::SystemTexts[i] = t;
  }
  for (int32_t i = 0; i < 8; ++i) {
    const int64_t v = S::ReadInt64LE(in);
    if (i < G::SystemArray800.Length()) G::SystemArray800[i] = v;
  }
  // Capacity700 also sets how many bytes are taken from the stream, so changing it would misplace
  // everything read after this point.
  for (int32_t i = 0; i < G::Capacity700; ++i) G::ProfileField16[i] = static_cast<int8_t>(S::ReadUInt8(in));
  G::TableCCount = S::ReadInt32LE(in);
  for (int32_t i = 0; i < 64; ++i) G::MapFlagsA[i] = static_cast<int8_t>(S::ReadUInt8(in));
  for (int32_t i = 0; i < 64; ++i) G::MapFlagsB[i] = static_cast<int8_t>(S::ReadUInt8(in));
  G::BuildingKindCount = S::ReadInt32LE(in);
  for (int32_t i = 0; i < 150; ++i) G::BuildingKindTableField04[i] = S::ReadInt32LE(in);
  for (int32_t i = 0; i < 150; ++i) G::BuildingKindLevel[i] = static_cast<int8_t>(S::ReadUInt8(in));
  for (int32_t i = 0; i < 150; ++i) G::BuildingKindTableField01[i] = static_cast<int8_t>(S::ReadUInt8(in));
  for (int32_t i = 0; i < 150; ++i) G::BuildingKindRank[i] = static_cast<int8_t>(S::ReadUInt8(in));
  for (auto* grid : {&G::BuildingKindParams, &G::BuildingKindExtras})
    for (int32_t i = 0; i < 150; ++i) {
      const rt::Array<int8_t> row = (*grid)[i];
      // The row length of each grid in the game state decides how many bytes belong to a kind. All
      // 150 rows of the first grid come before any row of the second.
      for (int32_t j = 0; j < row.Length(); ++j) row[j] = static_cast<int8_t>(S::ReadUInt8(in));
    }
  G::SelectionLong = text.Read(in);
  Skip(in, 2);
  for (int32_t* field : {&G::ProfileField01, &G::ProfileField02, &G::ProfileField03, &G::ProfileField04,
                         &G::ProfileField05, &G::ProfileField06})
    *field = S::ReadInt32LE(in);
  for (int32_t i = 0; i < 16; ++i) G::ProfileField07[i] = S::ReadInt32LE(in);
  for (int32_t i = 0; i < 4; ++i) G::ProfileField08[i] = S::ReadInt32LE(in);
  for (int32_t i = 0; i < 4; ++i) G::ProfileField09[i] = S::ReadInt32LE(in);
  in->Close();
}

}  // namespace legacy

namespace {

std::string Length(const rt::ByteArray& bytes) { return std::to_string(bytes.IsNull() ? 0 : bytes.Length()); }

rt::ByteArray UserDefault(const std::string& key) {
  return vmf::ResourceLoader::ReadUserDefaults(rt::String::FromUtf8(key));
}

}  // namespace

// Runs once per settings record unless forced. System data and the saved games go through the
// static game state, which is overwritten on the way. Failures inside the try block are logged and
// not passed on to the caller.
void AppManager::ImportLegacySave(bool force) {
  using legacy::Log;
  Log("start");
  if (!force && Settings->Ints[settings_slot::kLegacyImported] != 0) {
    Log("done before");
    return;
  }
  Log(force ? "forced" : "first run");
  // A failure puts back the settings as they were before the import, so a damaged legacy entry
  // costs the player none of the current options and summaries.
  const rt::ByteArray settingsBefore = Settings->ToBytes();
  try {
    const rt::ByteArray probe = UserDefault(legacy::kSystemKey);
    // An entry of 3957 bytes counts as earlier, one of 3958 as later. A missing entry also counts
    // as earlier here, which has no effect because it is turned away below.
    const bool later = !probe.IsNull() && probe.Length() >= legacy::kLaterVariantLength;
    Log("system data " + Length(probe) + " bytes, " + (later ? "later" : "earlier") + " variant");
    const rt::ByteArray system = UserDefault(legacy::kSystemKey);
    if (system.IsNull() || system.Length() == 0) {
      Log("no system data");
    } else {
      legacy::ReadSystemData(system, later, Settings);
      SaveSettings();
      LegacyImported = true;
    }
    // GameMain is the workspace for each slot: ReadSavedGame fills it and WriteGameData writes it
    // out again. A slot must therefore be finished before the next one is read.
    for (int32_t i = 0; i < 4; ++i) {
      const rt::ByteArray header = UserDefault(legacy::kSlotHeaderKey + std::to_string(i));
      const rt::ByteArray data = UserDefault(legacy::kSlotDataKey + std::to_string(i));
      Log("slot " + std::to_string(i) + ": header " + Length(header) + ", data " + Length(data));
      if (header.IsNull() || header.Length() == 0 || data.IsNull() || data.Length() == 0) continue;
      const auto headerIn = rt::New<vmf::ByteArrayInput>(header);
      headerIn->Skip(76);
      // The header holds the payload length as a little-endian number at byte 76.
      const int32_t n = vmf::Serializer::ReadInt32LE(headerIn);
      headerIn->Close();
      // A length equal to the data is accepted, and bytes beyond n are ignored. A bad length ends
      // the whole import: later slots are not tried, while files already written for earlier slots
      // stay.
      if (n < 0 || n > data.Length())
        throw rt::IndexOutOfRangeException(rt::String::FromUtf8(
            "slot " + std::to_string(i) + ": payload of " + std::to_string(n) + " bytes in " + Length(data)));
      const auto payload = rt::New<vmf::ByteArrayInput>(data, 0, n);
      try {
        legacy::ReadSavedGame(payload);
      } catch (...) {
        payload->Close();
        throw;
      }
      payload->Close();
      const rt::Ref<vmf::RecordTable> record = NewGameFromTemplate();
      const int32_t weeks = GameMain::Week;
      // The date counts 4 weeks to a month and 48 to a year, each part starting at 1. Week 100
      // gives year 3 (100 / 48 + 1), month 2 (25 % 12 + 1) and week 1 (100 % 4 + 1).
      record->Ints[7] = weeks / 48 + 1;
      record->Ints[8] = (weeks / 4) % 12 + 1;
      record->Ints[9] = weeks % 4 + 1;
      record->Longs[0] = GameMain::Money;
      record->Strings[0] = GameMain::ProgressField30;
      const auto out = rt::New<vmf::ByteArrayOutput>();
      try {
        GameMain::WriteGameData(out);
      } catch (...) {
        out->Close();
        throw;
      }
      record->Blobs[0] = out->ToArray();
      out->Close();
      const rt::Ref<vmf::SaveSlotStore> store = vmf::SaveSlotStore::Open(0);
      try {
        // The file number differs from the slot number: slot 0 goes to file 3, slot 1 to file 1,
        // slot 2 to file 4 and slot 3 to file 2.
        store->SaveBytes(legacy::kFileIndex[i], record->ToBytes());
      } catch (...) {
        store->Close();
        throw;
      }
      store->Close();
      Log("slot " + std::to_string(i) + " written to file " + std::to_string(legacy::kFileIndex[i]));
    }
    Log("slots done");
  } catch (...) {
    Log("failed: " + rt::DescribeException(std::current_exception()).ToUtf8());
    // The old bytes are loaded into a newly created record, so no summary written by
    // ReadSystemData remains. SaveSettings below then replaces what was stored after the system
    // data was read.
    CreateSettingsRecord();
    Settings->Load(settingsBefore);
  }
  Log("end");
  // Set after the catch block because restoring the old settings would also bring back the old
  // mark. It is set after a failure too, so a failed import is repeated only when forced.
  Settings->Ints[settings_slot::kLegacyImported] = 1;
  SaveSettings();
}

}  // namespace game
