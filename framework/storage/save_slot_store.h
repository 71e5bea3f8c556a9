// Numbered save slots, each holding numbered generations of one payload. A generation is one file
// named from the slot digit and the generation number: an 8-byte big-endian checksum of the
// payload, then the payload, the whole file XORed with the store's key (or the current scramble
// key). Earlier copies of the system wrote these files, so names, header and scrambling are fixed.
#pragma once

#include <cstdint>

#include "framework/storage/file_storage.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class SaveSlotStore : public rt::Object {
  RT_CLASS("vmf.SaveSlotStore")

 public:
  // Suffix of the shipped files behind slot 1's fixed names.
  static constexpr const char* kFixedNameSuffix = ".dat";
  // The shipped test package offered once per debug run, and its question.
  static constexpr const char* kTestPackageName = "debug/test_saves.bin";
  static constexpr const char* kImportTitle = "Test saves";
  static constexpr const char* kImportText = "Copy the bundled test saves into this device's storage?";

  // Default storage, or a kind-4 store of that name; then the debug import check.
  SaveSlotStore(int32_t slot, const rt::String& storeName, const rt::ByteArray& key);
  // Default storage, no key, no import check.
  explicit SaveSlotStore(int32_t slot);

  static rt::Ref<SaveSlotStore> Open(int32_t slot);
  static rt::Ref<SaveSlotStore> OpenWithKey(int32_t slot, const rt::String& storeName, const rt::ByteArray& key);
  static void Save(int32_t slot, int32_t index, const rt::ByteArray& bytes);
  static rt::ByteArray Load(int32_t slot, int32_t index);
  static bool InitDefaultStorage();
  static rt::Ref<FileStorage> DefaultStorage();
  static void SetHandler(const rt::Ref<rt::Object>& handler);
  static rt::Ref<rt::Object> GetHandler();
  static void SetFixedNames(const rt::Array<rt::String>& names);
  static int32_t AddFixedName(const rt::String& name);
  static void SetFixedName(int32_t position, const rt::String& name);
  static rt::String GetFixedName(int32_t position);
  static void UseFileStore();
  static rt::String FileName(int32_t slot, int32_t index);
  static void ImportNativeFiles();
  static void ExportToNativeStore();
  // Back to the start state (tests).
  static void ResetStatics();

  // The storage kind InitDefaultStorage opens: 4 the save folder; 2 the in-memory test store
  // (tests and headless runs, with Config::AllowMemoryStore).
  static inline int32_t DefaultStorageKind = 4;
  static inline bool NativeStoreMode = false;
  static inline bool ImportAttempted = false;

  int32_t NextGeneration();
  int32_t NextName();
  int32_t SaveNext(const rt::ByteArray& bytes);
  void SaveBytes(int32_t index, const rt::ByteArray& bytes);
  rt::ByteArray LoadIndex(int32_t index);
  bool Exists(int32_t index);
  int32_t GetSize(int32_t index);
  // Moves a generation file that cannot be read aside (FileStorage::SetAside); the kept path, or
  // null (the native store, nothing there, or the move failed).
  rt::String SetAside(int32_t index);
  void DeleteLatest();
  // Deletes this slot's files of this store's own folder, and nothing else: its generation files
  // and, for the fixed slot, the files under its fixed names (the shipped data is read-only).
  void DeleteAll();
  void Close() {}

  // Slot 0 as one block: a compression byte, then (generation, payload block) records.
  rt::ByteArray ExportSlot0(const rt::Array<int32_t>& excluded, bool compress);
  void ImportSlot0(const rt::ByteArray& block);

  static int32_t MaxFileSize() { return 1048576; }
  static int32_t MaxTotalSize() { return 1048576; }
  static int32_t UsedSize() { return 0; }
  static int32_t MaxFiles() { return 33; }
  static int32_t StoredSize(int32_t payloadSize) { return payloadSize + 9; }
  // The external store this platform does not have.
  static int32_t Hook(int32_t, int32_t) { return 0; }
  static rt::ByteArray HookA(int32_t, int32_t, int32_t) { return nullptr; }
  static void HookB(int32_t, int32_t, const rt::ByteArray&) {}

  int32_t get_Slot() const { return slot_; }
  rt::Ref<FileStorage> get_Storage() const { return storage_; }

  // The payload of a stored generation file, descrambled in place with the key (null: the current
  // key). An empty file is an empty payload; a damaged one raises CorruptDataException.
  static rt::ByteArray DecodeSlotFile(const rt::ByteArray& file, const rt::ByteArray& key);
  // Whether the name is a generation file of the slot: its digit, then digits, an optional
  // extension, no folder part.
  static bool IsGenerationName(const rt::String& name, int32_t slot);

 private:
  bool IsFixedSlot() const;
  rt::ByteArray Scramble(const rt::ByteArray& data) const;
  void WriteSlotFile(int32_t index, const rt::ByteArray& payload);
  // Writes the empty file of a reserved generation.
  void Reserve(int32_t index);
  void OfferTestPackage();

  int32_t slot_;
  rt::Ref<FileStorage> storage_;
  rt::ByteArray key_;
};

}  // namespace vmf
