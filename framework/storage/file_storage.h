// The single door to named files. A store is opened for a storage kind: 1 and 4 are folders under
// the application's storage path, 2 an in-memory table for tests, 3 the read-only data shipped with
// the application (read and tested through ResourceLoader, with its name variants and
// descrambling). Names are relative paths below the store's root; a name with a colon is a
// complete path the program built itself. No name may leave the root: a ".." segment, a leading
// "/" on a relative name, or a complete path outside the root raises the argument failure.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class FileStorage : public rt::Object {
  RT_CLASS("vmf.FileStorage")

 public:
  static constexpr const char* kFolderKind1 = "files";
  static constexpr const char* kFolderKind4 = "saves";
  static constexpr const char* kTestStoreRefused = "The in-memory test store is not allowed.";

  // (folder, kind, mode, store name); an empty store name takes Config::DataFolderName.
  FileStorage(const rt::String& folder, int32_t kind, bool mode, const rt::String& storeName);
  FileStorage(const rt::String& folder, int32_t kind, bool mode);
  // Root left unset.
  FileStorage(std::nullptr_t, int32_t kind, bool mode);

  // Null for a kind outside 1..4; kind 2 raises rt::IOException unless Config::AllowMemoryStore.
  static rt::Ref<FileStorage> Open(int32_t kind, bool mode, const rt::String& storeName);
  // Storage path, "/" when missing, the kind's folder; null for kinds other than 1 and 4.
  static rt::String GetFolderPath(int32_t kind);
  static rt::ByteArray ReadFile(int32_t kind, bool mode, const rt::String& name);
  // ReadFile of a file FileExists reported, which must be there: a missing one (say, a shipped
  // name index that lists a file the folder lacks) raises rt::FileNotFoundException naming it.
  static rt::ByteArray ReadExisting(int32_t kind, const rt::String& name);
  static void WriteFile(int32_t kind, bool mode, const rt::String& name, const rt::ByteArray& bytes);
  static bool FileExists(int32_t kind, const rt::String& name);
  static void DeleteFile(int32_t kind, const rt::String& name);
  static void SetTestStore(int32_t a, int32_t b, const rt::String& name);
  static bool IsShortFileName(const rt::String& name);
  static int32_t FindTestEntry(const rt::String& name);
  // Raises the argument failure for a name with a ".." segment or a relative one with a leading
  // separator (the check that needs no store; operations also check the resolved path).
  static void RequireInsideRoot(const rt::String& name);
  // Empties the test store and its parameters.
  static void InitStatics();

  void WriteAllBytes(const rt::String& name, const rt::ByteArray& bytes);
  rt::ByteArray ReadAllBytes(const rt::String& name);
  bool Exists(const rt::String& name);
  // A name ending in "/" deletes that folder with everything in it.
  void Delete(const rt::String& name);
  int32_t GetSize(const rt::String& name);
  // Moves what stands at the name (a damaged file, a folder, a FIFO, a link) aside as
  // "<name>.corrupt" (engine::Files::KeepCorrupt), so a rebuilt file can take its place; the kept
  // path, null when there was nothing to move or it could not be moved.
  rt::String SetAside(const rt::String& name);
  rt::Array<rt::String> ListFiles();
  void Close();

  rt::String get_Root() const { return root_; }
  int32_t get_Kind() const { return kind_; }
  bool get_Mode() const { return mode_; }

 private:
  bool UsesTestStore() const;
  // The name as the operation uses it: localised and checked.
  static rt::String PrepareName(const rt::String& name);
  std::string FullPath(const rt::String& name) const;

  rt::String root_;
  int32_t kind_;
  bool mode_;
};

}  // namespace vmf
