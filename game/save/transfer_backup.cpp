/*
 * Backs up and then replaces in two separate passes, so a failure while copying leaves before any
 * store file has been written. The first pass builds a list of kept files parallel to the input,
 * and entry k of it undoes write k of the second.
 */
#include "game/save/transfer_backup.h"

#include <string>

#include "framework/app/log.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/save_slot_store.h"
#include "runtime/exceptions.h"
#include "runtime/throw.h"

namespace game {

namespace {

struct Kept {
  int32_t index;
  rt::String name;
  rt::ByteArray stored;  // null: the file did not exist
};

rt::ByteArray Utf8(const std::string& s) { return rt::ByteArray::FromVector(std::vector<uint8_t>(s.begin(), s.end())); }

// Puts the kept files back; a file that did not exist is removed again.
void Restore(const rt::Ref<vmf::FileStorage>& storage, const std::vector<Kept>& kept, size_t count) {
  for (size_t k = 0; k < count; ++k) {
    try {
      if (kept[k].stored.IsNull()) {
        storage->Delete(kept[k].name);
      } else {
        // Goes through the storage, not SaveBytes, because these bytes are already in stored form.
        storage->WriteAllBytes(kept[k].name, kept[k].stored);
      }
    } catch (...) {
      // Swallowed so that the remaining files are still put back and the caller can rethrow the
      // failure that started the restore.
      vmf::Log::Print("transfer: could not put back " + kept[k].name + ", its copy stays in " +
                      TransferBackup::kFolder);
    }
  }
}

}  // namespace

void TransferBackup::ReplaceFiles(const std::vector<std::pair<int32_t, rt::ByteArray>>& files) {
  const rt::Ref<vmf::FileStorage> storage = vmf::SaveSlotStore::DefaultStorage();
  if (!storage) rt::ThrowInvalidOperation("the save store is not open");
  const rt::Ref<vmf::SaveSlotStore> store = vmf::SaveSlotStore::Open(0);

  // The previous set goes first, so the folder only ever holds one transfer's copies.
  for (const rt::String& name : storage->ListFiles())
    if (name.StartsWith(kFolder)) storage->Delete(name);
  std::vector<Kept> kept;
  std::string index;
  for (const auto& [i, payload] : files) {
    (void)payload;
    Kept k{i, vmf::SaveSlotStore::FileName(0, i), nullptr};
    // Read before any write, so an index given twice keeps the original bytes in both entries.
    k.stored = storage->ReadAllBytes(k.name);
    if (!k.stored.IsNull()) storage->WriteAllBytes(rt::String(kFolder) + k.name, k.stored);
    index += k.name.ToUtf8() + (k.stored.IsNull() ? " absent\n" : " kept\n");
    kept.push_back(k);
  }
  storage->WriteAllBytes(kIndexName, Utf8(index));

  for (size_t k = 0; k < files.size(); ++k) {
    try {
      // A null payload is written as an empty one, not skipped.
      store->SaveBytes(files[k].first, files[k].second.IsNull() ? rt::ByteArray(0) : files[k].second);
    } catch (...) {
      // The count includes the failed write: a failure at k = 2 restores entries 0, 1 and 2.
      Restore(storage, kept, k + 1);
      throw;
    }
  }
  store->Close();
}

}  // namespace game
