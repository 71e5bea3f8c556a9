/*
 * Keeps numbered generations of save data per slot, each file holding a checksum and payload under
 * an XOR scramble. A store object binds a slot number to a file storage and an optional key, while
 * the mode flag sends its reads and writes either to that storage or to the platform's native
 * files. Slot 1 turns into a read-only set of named files once fixed names are registered, which
 * is why most methods test for that first. The default storage has to be initialised before stores
 * without a name are opened. Further routines move files between the two back ends and pack a slot
 * into one block.
 */
#include "framework/storage/save_slot_store.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/message_box.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/platform/platform_bridge.h"
#include "framework/storage/corrupt_data_exception.h"
#include "framework/storage/crc32.h"
#include "framework/storage/huffman_codec.h"
#include "framework/storage/serializer.h"
#include "framework/storage/xor_scrambler.h"
#include "runtime/throw.h"

namespace vmf {

namespace {

// Process-wide state behind the static methods. A store takes its own reference to the default
// storage when it is constructed, so replacing the default later does not redirect stores already
// open.
struct Statics {
  rt::Ref<rt::Object> handler;
  rt::Array<rt::String> fixedNames;
  rt::Ref<FileStorage> defaultStorage;
};

Statics& S() {
  static Statics s;
  return s;
}

void LogFailure(std::exception_ptr e) { Log::PrintObject(rt::BoxValue(rt::DescribeException(e))); }

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A name of at least four characters that is a decimal int32 (the native store's generation files).
bool ParseNumberedName(const rt::String& name, int32_t& number) {
  // Four characters are the shortest name FileName builds from numbers: a slot digit and three
  // index digits.
  if (name.IsNull() || name.Length() < 4) return false;
  int64_t value = 0;
  for (int32_t i = 0; i < name.Length(); ++i) {
    if (!IsDigit(name[i])) return false;
    value = value * 10 + (name[i] - u'0');
    // Tested after each digit, so the 64-bit value cannot overflow however long the name is.
    if (value > INT32_MAX) return false;
  }
  number = static_cast<int32_t>(value);
  return true;
}

bool SameBytes(const rt::ByteArray& a, const rt::ByteArray& b) {
  // Null equals only null; a missing file and an empty one count as different.
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  return a.Length() == b.Length() && std::equal(a.begin(), a.end(), b.begin());
}

// The native question of a debug build: No (8) and Yes (4).
int32_t AskYesNo(const rt::String& title, const rt::String& text) {
  return engine::MessageBox::Show(title, text, {{"No", 8}, {"Yes", 4}});
}

}  // namespace

SaveSlotStore::SaveSlotStore(int32_t slot, const rt::String& storeName, const rt::ByteArray& key)
    : slot_(slot), key_(key) {
  storage_ = rt::String::IsNullOrEmpty(storeName) ? S().defaultStorage : FileStorage::Open(4, true, storeName);
  // Needs storage_ to be set, because the offer first looks for existing generations in it.
  OfferTestPackage();
}

// Neither sets a key nor offers the test package, so ImportNativeFiles can create stores in a loop
// without raising a question.
SaveSlotStore::SaveSlotStore(int32_t slot) : slot_(slot), storage_(S().defaultStorage) {}

rt::Ref<SaveSlotStore> SaveSlotStore::Open(int32_t slot) { return rt::New<SaveSlotStore>(slot, nullptr, nullptr); }

rt::Ref<SaveSlotStore> SaveSlotStore::OpenWithKey(int32_t slot, const rt::String& storeName, const rt::ByteArray& key) {
  return rt::New<SaveSlotStore>(slot, storeName, key);
}

void SaveSlotStore::Save(int32_t slot, int32_t index, const rt::ByteArray& bytes) {
  auto store = Open(slot);
  store->SaveBytes(index, bytes);
  store->Close();
}

rt::ByteArray SaveSlotStore::Load(int32_t slot, int32_t index) {
  auto store = Open(slot);
  rt::ByteArray bytes = store->LoadIndex(index);
  store->Close();
  return bytes;
}

bool SaveSlotStore::InitDefaultStorage() {
  S().defaultStorage = FileStorage::Open(DefaultStorageKind, true, nullptr);
  return true;
}

rt::Ref<FileStorage> SaveSlotStore::DefaultStorage() { return S().defaultStorage; }
void SaveSlotStore::SetHandler(const rt::Ref<rt::Object>& handler) { S().handler = handler; }
rt::Ref<rt::Object> SaveSlotStore::GetHandler() { return S().handler; }
void SaveSlotStore::SetFixedNames(const rt::Array<rt::String>& names) { S().fixedNames = names; }

int32_t SaveSlotStore::AddFixedName(const rt::String& name) {
  auto& names = S().fixedNames;
  const int32_t at = names.IsNull() ? 0 : names.Length();
  SetFixedName(at, name);
  return at;
}

void SaveSlotStore::SetFixedName(int32_t position, const rt::String& name) {
  auto& names = S().fixedNames;
  if (names.IsNull()) names = rt::Array<rt::String>(0);
  if (position >= names.Length()) {
    // Positions skipped by the growth stay null: setting position 5 in an array of 2 gives length
    // 6 with entries 2..4 null. DeleteAll allows for such gaps.
    rt::Array<rt::String> grown(position + 1);
    std::copy(names.begin(), names.end(), grown.begin());
    names = grown;
  }
  names[position] = name;
}

rt::String SaveSlotStore::GetFixedName(int32_t position) {
  const auto& names = S().fixedNames;
  if (names.IsNull() || position < 0 || position >= names.Length()) return nullptr;
  return names[position];
}

void SaveSlotStore::UseFileStore() { NativeStoreMode = false; }

void SaveSlotStore::ResetStatics() {
  // Drops the handler, the fixed names and the default storage together; InitDefaultStorage has to
  // run again before a store can use the default.
  S() = Statics();
  NativeStoreMode = false;
  ImportAttempted = false;
}

// Builds the name that NextGeneration and the native transfer later take apart. Slot 2 and index 7
// give "2007"; the padding to three digits is what lets them split off the index as the number
// modulo 1000.
rt::String SaveSlotStore::FileName(int32_t slot, int32_t index) {
  if (slot == 1 && !S().fixedNames.IsNull()) {
    const rt::String name = S().fixedNames[index];
    return name.EndsWith(kFixedNameSuffix) ? name : name + kFixedNameSuffix;
  }
  std::string number = std::to_string(index);
  if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
  return rt::String::FromUtf8(std::to_string(slot) + number);
}

// Accepts the slot digit followed by digits up to the end or to a point. For slot 2, "2007" and
// "2007.bak" match, "2notes" and "sub/2007" do not. The comparison is with a single character, so
// only slots 0..9 have a digit to match.
bool SaveSlotStore::IsGenerationName(const rt::String& name, int32_t slot) {
  if (name.IsNull() || name.Length() < 2 || name[0] != static_cast<char16_t>(u'0' + slot)) return false;
  if (name.Contains("/") || name.Contains("\\")) return false;
  int32_t i = 1;
  while (i < name.Length() && IsDigit(name[i])) ++i;
  return i == name.Length() || name[i] == u'.';
}

// Evaluated at each call, so registering fixed names also changes slot 1 stores that are already
// open.
bool SaveSlotStore::IsFixedSlot() const { return slot_ == 1 && !S().fixedNames.IsNull(); }

rt::ByteArray SaveSlotStore::Scramble(const rt::ByteArray& data) const {
  // Both variants work in place, and applying the same one again restores the data; DecodeSlotFile
  // relies on that.
  return key_.IsNull() ? XorScrambler::Scramble(data) : XorScrambler::XorWithKey(data, key_);
}

// Gives one more than the highest index present, so gaps are not reused: "2000" and "2004" give 5.
// An empty slot gives 0.
int32_t SaveSlotStore::NextGeneration() {
  if (IsFixedSlot()) return 0;
  const rt::Array<rt::String> names = NativeStoreMode ? PlatformBridge::ListNativeFiles() : storage_->ListFiles();
  int32_t result = 0;
  for (const rt::String& name : names) {
    // Only generation files count: another store's files (in subfolders of the home store) and
    // stray files such as "0notes.txt" are skipped.
    if (!IsGenerationName(name, slot_)) continue;
    int32_t n = 0;
    // The slot digit is read along with the rest and falls out through the modulo: "2007" runs
    // through 2, 20 and 200 to 7. Reducing at each step also keeps long digit runs from
    // overflowing.
    for (int32_t i = 0; i < name.Length() && IsDigit(name[i]); ++i) n = (n * 10 + (name[i] - u'0')) % 1000;
    if (n >= result) result = n + 1;
  }
  return result;
}

// An empty file is enough to claim the number, since NextGeneration looks at names only. Loading
// such a file gives an empty array, not a checksum failure.
void SaveSlotStore::Reserve(int32_t index) {
  const rt::String name = FileName(slot_, index);
  if (NativeStoreMode) {
    PlatformBridge::WriteNativeFile(name, rt::ByteArray(0));
  } else {
    storage_->WriteAllBytes(name, rt::ByteArray(0));
  }
}

int32_t SaveSlotStore::NextName() {
  if (IsFixedSlot()) return -1;
  const int32_t n = NextGeneration();
  Reserve(n);
  return n;
}

int32_t SaveSlotStore::SaveNext(const rt::ByteArray& bytes) {
  if (IsFixedSlot()) return -1;
  // The generation is written in one replacing write instead of an empty reservation first: a
  // failed write or a killed program then never leaves an empty newest generation behind.
  const int32_t n = NextGeneration();
  SaveBytes(n, bytes);
  return n;
}

void SaveSlotStore::SaveBytes(int32_t index, const rt::ByteArray& bytes) { WriteSlotFile(index, bytes); }

// Builds the file in a new array, so the caller's payload is not scrambled. An empty payload still
// makes a file of 8 bytes, which tells it apart from a reservation of 0 bytes.
void SaveSlotStore::WriteSlotFile(int32_t index, const rt::ByteArray& payload) {
  if (IsFixedSlot()) return;
  const rt::String name = FileName(slot_, index);
  if (payload.IsNull()) rt::ThrowNullReference();
  rt::ByteArray file(payload.Length() + 8);
  // Computed over the plain payload, before scrambling; DecodeSlotFile therefore has to unscramble
  // before it compares.
  const uint64_t crc = static_cast<uint64_t>(Crc32::Compute(payload));
  for (int i = 0; i < 8; ++i) file[i] = static_cast<uint8_t>(crc >> (56 - 8 * i));
  std::copy(payload.begin(), payload.end(), file.begin() + 8);
  // Covers the checksum as well as the payload, so the key position of a payload byte includes the
  // 8 header bytes.
  Scramble(file);
  if (NativeStoreMode) {
    PlatformBridge::WriteNativeFile(name, file);
  } else {
    storage_->WriteAllBytes(name, file);
  }
}

rt::ByteArray SaveSlotStore::LoadIndex(int32_t index) {
  // Fixed files are returned as they are read: they carry neither checksum nor scrambling.
  if (IsFixedSlot()) return FileStorage::ReadFile(3, false, FileName(1, index));
  const rt::String name = FileName(slot_, index);
  rt::ByteArray data = NativeStoreMode ? PlatformBridge::ReadNativeFile(name) : storage_->ReadAllBytes(name);
  // A native file that does not exist loads as an empty array, just like a reserved one.
  if (data.IsNull()) data = rt::ByteArray(0);
  return DecodeSlotFile(data, key_);
}

// Unscrambles the given array in place, so the caller's bytes are changed afterwards and must not
// be passed in a second time.
rt::ByteArray SaveSlotStore::DecodeSlotFile(const rt::ByteArray& file, const rt::ByteArray& key) {
  if (file.IsNull()) rt::ThrowNullReference();
  // A reservation has no header to check and is returned as it is.
  if (file.Length() == 0) return file;
  if (key.IsNull()) {
    XorScrambler::Scramble(file);
  } else {
    XorScrambler::XorWithKey(file, key);
  }
  if (file.Length() < 8) rt::ThrowArgument("The save file is shorter than its header.");
  uint64_t stored = 0;
  for (int i = 0; i < 8; ++i) stored = (stored << 8) | file[i];
  rt::ByteArray payload(file.Length() - 8);
  std::copy(file.begin() + 8, file.end(), payload.begin());
  // Damaged bytes and a wrong key both end up here, as either changes the checksum or the payload
  // it is compared with.
  if (static_cast<int64_t>(stored) != Crc32::Compute(payload)) throw CorruptDataException();
  return payload;
}

bool SaveSlotStore::Exists(int32_t index) {
  // Reports true without looking for the file, so a true result for a fixed slot does not prove
  // that the file is there.
  if (IsFixedSlot()) return true;
  const rt::String name = FileName(slot_, index);
  if (NativeStoreMode) return !PlatformBridge::ReadNativeFile(name).IsNull();
  return storage_->Exists(name);
}

rt::String SaveSlotStore::SetAside(int32_t index) {
  if (IsFixedSlot() || NativeStoreMode) return nullptr;
  return storage_->SetAside(FileName(slot_, index));
}

// Gives the stored size, so a saved generation counts its 8 header bytes and a reservation gives
// 0. In native mode a missing file gives -1.
int32_t SaveSlotStore::GetSize(int32_t index) {
  if (IsFixedSlot()) return 0;
  const rt::String name = FileName(slot_, index);
  if (NativeStoreMode) {
    const rt::ByteArray data = PlatformBridge::ReadNativeFile(name);
    return data.IsNull() ? -1 : data.Length();
  }
  return storage_->GetSize(name);
}

void SaveSlotStore::DeleteLatest() {
  if (IsFixedSlot()) return;
  // The last generation is the one below the next free number. Once it is gone, NextGeneration can
  // hand out its number again.
  const int32_t n = NextGeneration();
  if (n == 0) return;
  const rt::String name = FileName(slot_, n - 1);
  if (NativeStoreMode) {
    PlatformBridge::DeleteNativeFile(name);
  } else {
    storage_->Delete(name);
  }
}

void SaveSlotStore::DeleteAll() {
  // Unlike DeleteLatest, this also acts on a fixed slot. Fixed names need not begin with the slot
  // digit, so they are compared one by one in the form FileName gives them, suffix included.
  const bool fixed = IsFixedSlot();
  const auto ours = [&](const rt::String& name) {
    if (IsGenerationName(name, slot_)) return true;
    if (!fixed || name.IsNull()) return false;
    for (int32_t i = 0; i < S().fixedNames.Length(); ++i)
      if (!S().fixedNames[i].IsNull() && name == FileName(slot_, i)) return true;
    return false;
  };
  if (NativeStoreMode) {
    for (const rt::String& name : PlatformBridge::ListNativeFiles())
      if (ours(name)) PlatformBridge::DeleteNativeFile(name);
    return;
  }
  for (const rt::String& name : storage_->ListFiles())
    if (ours(name)) storage_->Delete(name);
}

void SaveSlotStore::OfferTestPackage() {
  // Asked only in a debug build on the device, for slot 0, and once until ResetStatics runs.
  if (!Config::DebugMode || slot_ != 0 || Config::OffDevice || ImportAttempted) return;
  if (NextGeneration() != 0) return;
  // Set before the package is read and the question shown, so a missing package, a refusal or a
  // failure is not repeated by the next store that opens.
  ImportAttempted = true;
  const rt::ByteArray data = FileStorage::ReadFile(3, false, kTestPackageName);
  if (data.IsNull() || data.Length() <= 3) return;
  if (data.Length() < 4 || data[0] != 'T' || data[1] != 'E' || data[2] != 'S' || data[3] != 'T') return;
  if (AskYesNo(kImportTitle, kImportText) != 4) return;
  // After the four marker bytes come an int32 count and then that many pairs of name and byte
  // block.
  auto in = rt::New<ByteArrayInput>(data, 4, data.Length() - 4);
  const int32_t count = Serializer::ReadInt32(in);
  std::vector<std::pair<rt::String, rt::ByteArray>> entries;
  for (int32_t i = 0; i < count; ++i) {
    rt::String name = Serializer::ReadString(in);
    rt::ByteArray bytes = Serializer::ReadBytes(in, true);
    FileStorage::RequireInsideRoot(name);  // the whole package is checked before anything is written
    entries.emplace_back(std::move(name), std::move(bytes));
  }
  // Trailing slashes are removed so that the join below puts exactly one between folder and name.
  rt::String folder = FileStorage::GetFolderPath(4);
  while (folder.EndsWith("/")) folder = folder.Substring(0, folder.Length() - 1);
  for (const auto& [name, bytes] : entries) {
    if (NativeStoreMode) {
      PlatformBridge::WriteNativeFile(name, bytes);
      continue;
    }
    const std::string path = (folder + "/" + name).ToUtf8();
    // The join guarantees a slash, so the search always finds one. Names may contain folders,
    // which are created before the file is written.
    const size_t cut = path.find_last_of('/');
    if (cut + 1 == path.size()) continue;  // no file part
    engine::Files::CreateDirectories(path.substr(0, cut));
    engine::Files::WriteAllBytes(path, bytes);
  }
}

// Runs only in file mode, because the Exists call below would otherwise look into the native store
// itself.
void SaveSlotStore::ImportNativeFiles() {
  if (NativeStoreMode) return;
  // Names and contents are gathered first, so the deletions below happen after the native listing
  // has been walked.
  std::vector<std::pair<int32_t, std::pair<rt::String, rt::ByteArray>>> kept;
  for (const rt::String& name : PlatformBridge::ListNativeFiles()) {
    int32_t number;
    if (ParseNumberedName(name, number)) kept.push_back({number, {name, PlatformBridge::ReadNativeFile(name)}});
  }
  for (const auto& [number, entry] : kept) {
    const auto& [name, bytes] = entry;
    try {
      // Reverses FileName: 2007 gives slot 2 and index 7.
      const int32_t slot = number / 1000;
      const int32_t index = number % 1000;
      const rt::String fileName = FileName(slot, index);
      auto target = rt::New<SaveSlotStore>(slot);
      bool held = false;
      // A file already present is not overwritten. It is only compared, and if it differs both
      // copies stay.
      if (!target->Exists(index) && !bytes.IsNull() && bytes.Length() > 0) {
        S().defaultStorage->WriteAllBytes(fileName, bytes);
        // Read back instead of trusting the write, since the native original is deleted on the
        // strength of this comparison.
        held = SameBytes(S().defaultStorage->ReadAllBytes(fileName), bytes);
      } else {
        held = SameBytes(S().defaultStorage->ReadAllBytes(fileName), bytes.IsNull() ? rt::ByteArray(0) : bytes);
      }
      // A native file goes only once the file store holds its bytes.
      if (held) {
        PlatformBridge::DeleteNativeFile(name);
      } else {
        Log::Print("Native save kept, the file store differs: " + name);
      }
    } catch (...) {
      // Caught per file, so one failure does not keep the remaining files from being moved.
      LogFailure(std::current_exception());
    }
  }
}

// The counterpart of ImportNativeFiles, for native mode. Files move under the same name with their
// bytes still scrambled, and names that are not pure numbers, such as "2007.bak", stay where they
// are.
void SaveSlotStore::ExportToNativeStore() {
  if (!NativeStoreMode) return;
  for (const rt::String& name : S().defaultStorage->ListFiles()) {
    int32_t number;
    if (!ParseNumberedName(name, number)) continue;
    try {
      const rt::ByteArray bytes = S().defaultStorage->ReadAllBytes(name);
      // An existing native file is left alone; the comparison below then decides whether the file
      // store's copy may go.
      if (PlatformBridge::ReadNativeFile(name).IsNull()) PlatformBridge::WriteNativeFile(name, bytes);
      if (SameBytes(PlatformBridge::ReadNativeFile(name), bytes)) {
        S().defaultStorage->Delete(name);
      } else {
        Log::Print("Save kept, the native store differs: " + name);
      }
    } catch (...) {
      LogFailure(std::current_exception());
    }
  }
}

// Works on the slot this store was opened for. Payloads are written decoded, so the block does not
// depend on the store's key and can be imported into a store with another one.
rt::ByteArray SaveSlotStore::ExportSlot0(const rt::Array<int32_t>& excluded, bool compress) {
  auto out = rt::New<ByteArrayOutput>();
  const int32_t n = NextGeneration();
  for (int32_t i = 0; i < n; ++i) {
    if (!excluded.IsNull() && std::find(excluded.begin(), excluded.end(), i) != excluded.end()) continue;
    Serializer::WriteInt32(out, i);
    Serializer::WriteBytes(out, LoadIndex(i), true);
  }
  rt::ByteArray records = out->ToArray();
  if (compress) records = HuffmanCodec::Compress(records);
  rt::ByteArray block(records.Length() + 1);
  // The flag byte stays outside the compressed part, as ImportSlot0 must read it before it knows
  // how to treat the rest.
  block[0] = compress ? 1 : 0;
  std::copy(records.begin(), records.end(), block.begin() + 1);
  return block;
}

void SaveSlotStore::ImportSlot0(const rt::ByteArray& block) {
  if (block.IsNull()) rt::ThrowNullReference();
  if (block.Length() == 0) rt::ThrowArgument("The slot block is empty.");
  rt::ByteArray records(block.Length() - 1);
  std::copy(block.begin() + 1, block.end(), records.begin());
  // Any flag other than 1 is read as uncompressed records.
  if (block[0] == 1) records = HuffmanCodec::Decompress(records);
  auto in = rt::New<ByteArrayInput>(records);
  // There is no record count, so the end of the data ends the loop. Records are saved as they are
  // read: if a later one fails, the earlier ones remain.
  while (in->Available() > 0) {
    const int32_t index = Serializer::ReadInt32(in);
    const rt::ByteArray payload = Serializer::ReadBytes(in, true);
    // Generation numbers are counted modulo 1000, so a larger index could never be reserved.
    if (index < 0 || index >= 1000) rt::ThrowFormat("The slot block names a generation outside 0..999.");
    // Reserved by index: while writes are skipped (input recording) nothing appears on disk, and
    // waiting for the files would never end.
    for (int32_t g = NextGeneration(); g < index; ++g) Reserve(g);
    SaveBytes(index, payload);
  }
}

}  // namespace vmf
