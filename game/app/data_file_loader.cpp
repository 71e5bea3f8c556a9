/*
 * Answers key queries from the settings file through a separate record. Load gets that record from
 * ReadSettingsRecord and hands it to Parse, which walks the record's first blob in order and
 * builds the result. GetKeyHolder stands apart from this path.
 */
#include "game/app/data_file_loader.h"

#include "framework/base/byte_array_input.h"
#include "framework/storage/save_slot_store.h"
#include "framework/storage/serializer.h"
#include "runtime/exceptions.h"

namespace game {

rt::Ref<vmf::RecordTable> DataFileLoader::ReadSettingsRecord() {
  rt::ByteArray payload;
  try {
    payload = vmf::SaveSlotStore::Load(0, 0);
  } catch (...) {
    return nullptr;
  }
  if (payload.IsNull() || payload.Length() == 0) return nullptr;
  const rt::Ref<vmf::RecordTable> record = AppManager::NewSettingsFromTemplate();
  try {
    record->Load(payload);
  } catch (...) {
    return nullptr;
  }
  return record;
}

bool DataFileLoader::Load(const rt::Array<rt::String>& keys, Result& out) {
  const rt::Ref<vmf::RecordTable> record = ReadSettingsRecord();
  if (!record) return false;
  // Assigned only on success; when no record could be read, the caller's result is left as it was.
  out = Parse(record, keys);
  return true;
}

DataFileLoader::Result DataFileLoader::Parse(const rt::Ref<vmf::RecordTable>& record,
                                             const rt::Array<rt::String>& keys) {
  if (keys.IsNull()) rt::ThrowNullReference();
  Result result;
  for (const rt::String& key : keys) {
    // Other keys are passed over without an entry or an error.
    if (key != rt::String(ScoreKey)) continue;
    if (result.Contains(key)) throw rt::ArgumentException(rt::String("An item with the same key has already been added."));
    const auto in = rt::New<vmf::ByteArrayInput>(record->Blobs[0]);
    rt::Array<int64_t> slots(8);
    try {
      // These values are read only to move the stream forward to the slots.
      for (int32_t i = 0; i < 6; ++i) vmf::Serializer::ReadInt32(in);
      for (int32_t j = 0; j < 8; ++j) {
        vmf::Serializer::ReadString(in);
        slots[j] = vmf::Serializer::ReadInt64(in);
        vmf::Serializer::ReadInt8(in);
      }
    } catch (...) {
      in->Close();
      throw;
    }
    in->Close();
    rt::Array<rt::Array<int64_t>> pairs(5);
    // Eight slots are read but five answered; 900 in slot 2 becomes the pair {2, 900}.
    for (int32_t k = 0; k < 5; ++k) pairs[k] = rt::Array<int64_t>({k, slots[k]});
    result.Set(key, pairs);
  }
  return result;
}

rt::Ref<KeyBytes> DataFileLoader::GetKeyHolder() {
  // Called for its effect of filling KeyHolder.
  if (!AppManager::KeyHolder) AppManager::GetResourceKeys();
  return AppManager::KeyHolder;
}

}  // namespace game
