// Files and folders of the persistent data folder. Refused access raises
// rt::UnauthorizedAccessException; every other failure of the file system raises rt::IOException.
// Writes go to a temporary file in the same folder that is renamed over the target, so a write
// that fails part way leaves the earlier file whole.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/array.h"

namespace engine {

class Files {
 public:
  static bool FileExists(const std::string& path);
  static bool DirectoryExists(const std::string& path);
  // Null when the file does not exist.
  static rt::ByteArray ReadAllBytes(const std::string& path);
  static void WriteAllBytes(const std::string& path, const rt::ByteArray& bytes);
  // -1 when the file does not exist.
  static int64_t Size(const std::string& path);
  static void CreateDirectories(const std::string& path);
  // Every file below the folder, at any depth, as the folder path joined with the relative path
  // by "/"; empty when the folder does not exist.
  static std::vector<std::string> ListFilesRecursive(const std::string& folder);
  // False when there was nothing to delete.
  static bool DeleteFile(const std::string& path);
  static bool DeleteDirectory(const std::string& path);

  // Called by WriteAllBytes with the temporary path once half the bytes are written; a hook that
  // throws stands for a write failing at that point (tests). Null: no hook.
  static void SetWriteHookForTests(std::function<void(const std::string& tempPath)> hook);
};

}  // namespace engine
