// Files and folders of the persistent data folder. Refused access raises
// rt::UnauthorizedAccessException; every other failure of the file system raises rt::IOException.
// Writes go to a temporary file in the same folder (named per process) that is flushed to disk and
// renamed over the target, and the folder is flushed after the rename: a write that fails part way,
// a killed program or a power cut leaves the earlier file or the new one whole.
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
  // A file a user named (programs' arguments): a missing path, a folder or anything but a regular
  // file raises rt::IOException saying which; an unreadable one raises as ReadAllBytes does.
  static rt::ByteArray ReadNamedFile(const std::string& path);
  // -1 when the file does not exist.
  static int64_t Size(const std::string& path);
  static void CreateDirectories(const std::string& path);
  // Every file below the folder, at any depth, as the folder path joined with the relative path
  // by "/"; empty when the folder does not exist.
  static std::vector<std::string> ListFilesRecursive(const std::string& folder);
  // The regular files directly in the folder whose names match the wildcard ('*' any run, '?' one
  // character), as folder + "/" + name, sorted by name; empty when the folder does not exist.
  static std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern);
  static bool MatchesWildcard(const std::string& name, const std::string& pattern);
  // Renames the file, replacing the target; a failure raises rt::IOException naming the paths.
  static void MoveFile(const std::string& from, const std::string& to);
  // False when there was nothing to delete.
  static bool DeleteFile(const std::string& path);
  static bool DeleteDirectory(const std::string& path);

  // Called by WriteAllBytes with the temporary path once half the bytes are written; a hook that
  // throws stands for a write failing at that point (tests). Null: no hook.
  static void SetWriteHookForTests(std::function<void(const std::string& tempPath)> hook);
};

}  // namespace engine
