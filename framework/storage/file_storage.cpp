#include "framework/storage/file_storage.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/corrupt_copy.h"
#include "engine/core/files.h"
#include "framework/media/resource_loader.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/storage_exception.h"
#include "framework/input/input_recorder.h"
#include "framework/platform/platform_bridge.h"
#include "runtime/exceptions.h"
#include "runtime/throw.h"

namespace vmf {

namespace {

struct TestStore {
  int32_t a = 0;
  int32_t b = 0;
  rt::String name;
  std::vector<rt::String> names;
  std::vector<rt::ByteArray> data;
};

TestStore& Tests() {
  static TestStore store;
  return store;
}

// The core's storage path; without a core (tools, tests) the engine's persistent folder.
rt::String StoragePath() {
  auto core = AppCore::get_Instance();
  if (core && !rt::String::IsNullOrEmpty(core->get_StoragePath())) return core->get_StoragePath();
  return engine::Application::PersistentDataPath();
}

// Folder part (before the last separator, empty when none) and file part of a path.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  if (cut == std::string::npos) return {std::string(), path};
  return {path.substr(0, cut), path.substr(cut + 1)};
}

// Refused access becomes the storage failure the game shows; everything else passes unchanged.
template <class F>
auto Guarded(F f) -> decltype(f()) {
  try {
    return f();
  } catch (const rt::UnauthorizedAccessException& e) {
    throw StorageException::Translated(0, e.Message(), std::current_exception());
  }
}

}  // namespace

FileStorage::FileStorage(const rt::String& folder, int32_t kind, bool mode, const rt::String& storeName)
    : kind_(kind), mode_(mode) {
  rt::String store = rt::String::IsNullOrEmpty(storeName) ? Config::DataFolderName : storeName;
  if (store.IsNull()) store = rt::String::Empty();
  store = store.Replace("/", "");
  const bool needsSeparator = !folder.IsNull() && !folder.EndsWith("/");
  root_ = rt::String::Concat(folder, needsSeparator ? rt::String("/") : rt::String::Empty()) + store;
}

FileStorage::FileStorage(const rt::String& folder, int32_t kind, bool mode)
    : FileStorage(folder, kind, mode, rt::String::Empty()) {}

FileStorage::FileStorage(std::nullptr_t, int32_t kind, bool mode) : kind_(kind), mode_(mode) {}

rt::Ref<FileStorage> FileStorage::Open(int32_t kind, bool mode, const rt::String& storeName) {
  if (kind < 1 || kind > 4) return nullptr;
  if (kind == 2 && !Config::AllowMemoryStore) throw rt::IOException(kTestStoreRefused);
  return rt::New<FileStorage>(GetFolderPath(kind), kind, mode, storeName);
}

rt::String FileStorage::GetFolderPath(int32_t kind) {
  if (kind != 1 && kind != 4) return nullptr;
  rt::String base = StoragePath();
  if (base.IsNull()) base = rt::String::Empty();
  if (!base.EndsWith("/")) base += "/";
  return base + (kind == 1 ? kFolderKind1 : kFolderKind4);
}

rt::ByteArray FileStorage::ReadExisting(int32_t kind, const rt::String& name) {
  rt::ByteArray bytes = ReadFile(kind, false, name);
  if (bytes.IsNull())
    throw rt::FileNotFoundException(rt::String(kind == 3 ? "The shipped file " : "The file ") + name + " is missing.");
  return bytes;
}

rt::ByteArray FileStorage::ReadFile(int32_t kind, bool mode, const rt::String& name) {
  rt::Ref<FileStorage> store = Open(kind, mode, nullptr);
  try {
    rt::ByteArray bytes = store->ReadAllBytes(name);
    store->Close();
    return bytes;
  } catch (...) {
    if (store) store->Close();
    throw;
  }
}

void FileStorage::WriteFile(int32_t kind, bool mode, const rt::String& name, const rt::ByteArray& bytes) {
  rt::Ref<FileStorage> store = Open(kind, mode, nullptr);
  try {
    store->WriteAllBytes(name, bytes);
    store->Close();
  } catch (...) {
    if (store) store->Close();
    throw;
  }
}

bool FileStorage::FileExists(int32_t kind, const rt::String& name) {
  rt::Ref<FileStorage> store = Open(kind, false, nullptr);
  try {
    const bool exists = store->Exists(name);
    store->Close();
    return exists;
  } catch (...) {
    if (store) store->Close();
    throw;
  }
}

void FileStorage::DeleteFile(int32_t kind, const rt::String& name) {
  rt::Ref<FileStorage> store = Open(kind, false, nullptr);
  try {
    store->Delete(name);
    store->Close();
  } catch (...) {
    if (store) store->Close();
    throw;
  }
}

void FileStorage::SetTestStore(int32_t a, int32_t b, const rt::String& name) {
  TestStore& t = Tests();
  t.a = a;
  t.b = b;
  t.name = (name.IsNull() || name.EndsWith("/")) ? name : name + "/";
}

bool FileStorage::IsShortFileName(const rt::String& name) {
  if (name.IsNull()) return false;
  const int32_t dot = name.LastIndexOf(u'.');
  if (dot < 0) return name.Length() >= 1 && name.Length() <= 8;
  const int32_t stem = dot;
  const int32_t ext = name.Length() - dot - 1;
  return stem >= 1 && stem <= 8 && ext <= 3;
}

int32_t FileStorage::FindTestEntry(const rt::String& name) {
  if (!Config::AllowMemoryStore) return -1;
  const auto& names = Tests().names;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int32_t>(i);
  return -1;
}

void FileStorage::InitStatics() { Tests() = TestStore(); }

bool FileStorage::UsesTestStore() const { return kind_ == 2 && Config::AllowMemoryStore; }

rt::String FileStorage::PrepareName(const rt::String& name) {
  if (name.IsNull()) rt::ThrowNullReference();
  rt::String local = Config::LocalizePlatformText(name);
  RequireInsideRoot(local);
  return local;
}

void FileStorage::RequireInsideRoot(const rt::String& name) {
  if (name.IsNull()) rt::ThrowNullReference();
  const bool complete = name.Contains(":");
  if (!complete && (name.StartsWith("/") || name.StartsWith("\\")))
    rt::ThrowArgument("The name must be relative to the store.");
  for (const rt::String& part : name.Replace(u'\\', u'/').Split(u'/'))
    if (part == "..") rt::ThrowArgument("The name must not leave the store.");
}

std::string FileStorage::FullPath(const rt::String& name) const {
  if (root_.IsNull()) rt::ThrowNullReference();
  std::string root = root_.ToUtf8();
  while (!root.empty() && root.back() == '/') root.pop_back();
  const std::string path = name.Contains(":") ? name.ToUtf8() : root + "/" + name.ToUtf8();
  // Whatever the name holds, the path it resolves to stays in this store's folder.
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::absolute(root, ec).lexically_normal();
  const std::filesystem::path full = std::filesystem::absolute(path, ec).lexically_normal();
  if (ec) rt::ThrowArgument("The name must not leave the store.");
  auto b = base.begin(), f = full.begin();
  for (; b != base.end() && !b->empty(); ++b, ++f)
    if (f == full.end() || *f != *b) rt::ThrowArgument("The name must not leave the store.");
  return path;
}

void FileStorage::WriteAllBytes(const rt::String& rawName, const rt::ByteArray& rawBytes) {
  Guarded([&] {
    if (kind_ == 3) return;
    const rt::String name = PrepareName(rawName);
    const rt::ByteArray bytes = rawBytes.IsNull() ? rt::ByteArray(0) : rawBytes;
    if (UsesTestStore()) {
      // The store keeps its own copy and hands out copies: a caller that changes the bytes it
      // wrote or read (a descramble in place) must not change the stored file.
      const int32_t at = FindTestEntry(name);
      if (at >= 0) {
        Tests().data[at] = bytes.Clone();
      } else {
        Tests().names.push_back(name);
        Tests().data.push_back(bytes.Clone());
      }
      return;
    }
    if (kind_ == 2) return;
    if (InputRecorder::ActiveMode != 0) return;
    const auto [dir, file] = SplitPath(FullPath(name));
    if (!dir.empty()) engine::Files::CreateDirectories(dir);
    if (!file.empty()) engine::Files::WriteAllBytes(FullPath(name), bytes);
    if (Config::NotifyFileWrites) PlatformBridge::NotifyFileWritten(name, bytes);
  });
}

rt::ByteArray FileStorage::ReadAllBytes(const rt::String& rawName) {
  return Guarded([&]() -> rt::ByteArray {
    const rt::String name = PrepareName(rawName);
    if (UsesTestStore()) {
      const int32_t at = FindTestEntry(name);
      return at >= 0 ? Tests().data[at].Clone() : rt::ByteArray();
    }
    if (kind_ == 2) return nullptr;
    if (kind_ == 3) return ResourceLoader::LoadBytes(name);
    if (!name.Contains(":") && !Exists(name)) return nullptr;
    return engine::Files::ReadAllBytes(FullPath(name));
  });
}

bool FileStorage::Exists(const rt::String& rawName) {
  return Guarded([&] {
    const rt::String name = PrepareName(rawName);
    if (UsesTestStore()) return FindTestEntry(name) >= 0;
    if (kind_ == 2) return false;
    if (kind_ == 3) return ResourceLoader::Exists(name);
    const auto [dir, file] = SplitPath(FullPath(name));
    if (!dir.empty() && !engine::Files::DirectoryExists(dir)) return false;
    return file.empty() || engine::Files::FileExists(FullPath(name));
  });
}

void FileStorage::Delete(const rt::String& rawName) {
  Guarded([&] {
    if (kind_ == 3) return;
    const rt::String name = PrepareName(rawName);
    if (UsesTestStore()) {
      const int32_t at = FindTestEntry(name);
      if (at >= 0) {
        Tests().names.erase(Tests().names.begin() + at);
        Tests().data.erase(Tests().data.begin() + at);
      }
      return;
    }
    if (kind_ == 2) return;
    const std::string full = FullPath(name);
    const auto [dir, file] = SplitPath(full);
    if (name.Contains(":")) {
      if (file.empty()) {
        engine::Files::DeleteDirectory(dir);
      } else {
        engine::Files::DeleteFile(full);
      }
      return;
    }
    if (!Exists(name)) return;
    if (file.empty()) {
      engine::Files::DeleteDirectory(full);
    } else {
      engine::Files::DeleteFile(full);
    }
  });
}

rt::String FileStorage::SetAside(const rt::String& rawName) {
  return Guarded([&]() -> rt::String {
    if (kind_ == 3) return nullptr;
    const rt::String name = PrepareName(rawName);
    if (UsesTestStore()) {
      const int32_t at = FindTestEntry(name);
      if (at < 0) return nullptr;
      const rt::String aside = name + ".corrupt";
      const rt::ByteArray bytes = Tests().data[at];
      Tests().names.erase(Tests().names.begin() + at);
      Tests().data.erase(Tests().data.begin() + at);
      WriteAllBytes(aside, bytes);
      return aside;
    }
    if (kind_ == 2 || InputRecorder::ActiveMode != 0) return nullptr;
    const std::string kept = engine::KeepCorruptCopy(FullPath(name));
    return kept.empty() ? rt::String() : rt::String::FromUtf8(kept);
  });
}

int32_t FileStorage::GetSize(const rt::String& rawName) {
  return Guarded([&]() -> int32_t {
    const rt::String name = PrepareName(rawName);
    if (UsesTestStore()) {
      const int32_t at = FindTestEntry(name);
      return at >= 0 ? Tests().data[at].Length() : -1;
    }
    if (kind_ == 2) return -1;
    if (kind_ == 3) {
      const rt::ByteArray bytes = ResourceLoader::LoadBytes(name);
      return bytes.IsNull() ? -1 : bytes.Length();
    }
    return static_cast<int32_t>(engine::Files::Size(FullPath(name)));
  });
}

rt::Array<rt::String> FileStorage::ListFiles() {
  return Guarded([&]() -> rt::Array<rt::String> {
    if (UsesTestStore()) return rt::Array<rt::String>::FromVector(Tests().names);
    if (kind_ == 2 || kind_ == 3) return nullptr;
    if (root_.IsNull()) rt::ThrowNullReference();
    const std::string root = root_.ToUtf8();
    std::vector<rt::String> names;
    for (const std::string& path : engine::Files::ListFilesRecursive(root)) {
      const size_t at = path.find(root);
      std::string rel = at == std::string::npos ? path : path.substr(at + root.size());
      size_t lead = 0;
      while (lead < rel.size() && (rel[lead] == '/' || rel[lead] == '\\')) ++lead;
      names.push_back(rt::String::FromUtf8(rel.substr(lead)));
    }
    return rt::Array<rt::String>::FromVector(names);
  });
}

void FileStorage::Close() { root_ = nullptr; }

}  // namespace vmf
