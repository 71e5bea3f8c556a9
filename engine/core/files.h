// Files and folders of the persistent data folder. Refused access raises
// rt::UnauthorizedAccessException; every other failure of the file system raises rt::IOException.
// Writes go to a temporary file in the same folder (named per process) that is flushed to disk and
// renamed over the target, and the folder is flushed after the rename: a write that fails part way,
// a killed program or a power cut leaves the earlier file or the new one whole.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/array.h"

namespace engine {

class Files {
 public:
  static bool FileExists(const std::string& path);
  static bool DirectoryExists(const std::string& path);
  // The one way a file is opened to be read whole. Anything but a regular file (a folder, a FIFO, a
  // device, a link to one) and a file larger than maxBytes raise rt::IOException naming the file
  // before a byte is kept, so a FIFO never blocks the read and a link to /dev/zero never fills
  // memory; a file that grows past maxBytes while it is read is refused too. Empty when the path
  // does not exist. Each caller states the cap that fits its data beside its call.
  static std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path, int64_t maxBytes);
  // Null when the file does not exist. Read through ReadWhole's checks, up to MaxReadBytes().
  static rt::ByteArray ReadAllBytes(const std::string& path);
  static rt::ByteArray ReadAllBytes(const std::string& path, int64_t maxBytes);
  // The cap of ReadAllBytes without one: saves, archives and recordings of the data folder.
  // Default kDefaultMaxReadBytes (512 MiB, far above any shipped archive); a setting for hosts.
  static constexpr int64_t kDefaultMaxReadBytes = int64_t{512} << 20;
  static int64_t MaxReadBytes();
  static void SetMaxReadBytes(int64_t maxBytes);
  // A target that exists and is not a regular file (a device, a FIFO, a folder, a link to one) is
  // refused with rt::IOException naming it: the rename would replace it, not write into it.
  static void WriteAllBytes(const std::string& path, const rt::ByteArray& bytes);
  // The same with the file's permission bits (0600: owner-only); the bytes are never readable
  // under wider ones, the temporary file included.
  static void WriteAllBytes(const std::string& path, const rt::ByteArray& bytes, unsigned permissions);
  // Removes what killed writes left in the folder (and below it when `recursive`): only regular
  // files named as WriteAllBytes names its temporary files, ".<name>.tmp<pid>-<n>", whose process
  // is gone. Called at start-up; returns how many were removed.
  static int RemoveStaleTemporaries(const std::string& folder, bool recursive);
  // A file a user named (programs' arguments): a missing path, a folder or anything but a regular
  // file raises rt::IOException saying which; an unreadable one raises as ReadAllBytes does.
  static rt::ByteArray ReadNamedFile(const std::string& path);
  static rt::ByteArray ReadNamedFile(const std::string& path, int64_t maxBytes);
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
