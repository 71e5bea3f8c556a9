/*
 * Reads, writes, lists, moves and deletes files for the engine, turning system errors into runtime
 * exceptions through Raise. Reads go through OpenWhole, which checks type and size on the open
 * descriptor, and then allow for a file that changes length meanwhile. Writes build a temporary
 * file beside the target and rename it into place; RemoveStaleTemporaries recognises those names
 * and clears the ones whose process has ended. KeepCorruptCopy numbers the damaged files it sets
 * aside and drops the oldest.
 */
#include "engine/core/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/corrupt_copy.h"
#include "runtime/exceptions.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::mutex g_hookMu;
std::function<void(const std::string&)> g_writeHook;
// Part of each temporary name, so two writes within one process, even to the same target, do not
// share a file.
std::atomic<uint64_t> g_tempCounter{0};

[[noreturn]] void Raise(const std::error_code& ec, const std::string& what, const std::string& path) {
  const std::string text = what + " '" + path + "': " + ec.message();
  // Refusals by permission or a read-only file system get their own exception type, so callers can
  // tell them from other input and output failures.
  if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
      ec == std::errc::read_only_file_system)
    throw rt::UnauthorizedAccessException(rt::String::FromUtf8(text));
  throw rt::IOException(rt::String::FromUtf8(text));
}

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

}  // namespace

bool Files::FileExists(const std::string& path) {
  // The error code overload does not throw; a path that cannot be examined counts as no file.
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool Files::DirectoryExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

namespace {

std::atomic<int64_t> g_maxReadBytes{Files::kDefaultMaxReadBytes};

[[noreturn]] void RaiseTooLarge(const std::string& path, int64_t maxBytes) {
  throw rt::IOException(
      rt::String::FromUtf8(path + " is larger than the " + std::to_string(maxBytes) + " bytes it may hold"));
}

// Opens a file for a whole read and returns its descriptor and size; -1 when it does not exist.
// The open does not wait (a FIFO without a writer would hold it for ever) and the type is taken
// from the opened descriptor, so nothing can be swapped in between the check and the read.
int OpenWhole(const std::string& path, int64_t maxBytes, int64_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist either and
    // counts as missing, not as a failure.
    if (errno == ENOENT || errno == ENOTDIR) return -1;
    Raise(LastError(), "cannot open", path);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Taken before close, which may change errno.
    const std::error_code ec = LastError();
    ::close(fd);
    Raise(ec, "cannot open", path);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw rt::IOException(rt::String::FromUtf8(path + (S_ISDIR(st.st_mode) ? " is a folder" : " is not a regular file")));
  }
  if (st.st_size > maxBytes) {
    ::close(fd);
    RaiseTooLarge(path, maxBytes);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  // Non-blocking mode was only needed for the open; the descriptor is now known to be a regular
  // file.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  size = static_cast<int64_t>(st.st_size);
  return fd;
}

// Reads up to length bytes; fewer only at the end of the file. Closes fd and raises on failure.
size_t ReadUpTo(int fd, const std::string& path, uint8_t* into, size_t length) {
  size_t got = 0;
  while (got < length) {
    // A read may deliver less than asked without being at the end, so the loop goes on until the
    // buffer is full or read returns 0.
    const ssize_t n = ::read(fd, into + got, length - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::error_code ec = LastError();
      ::close(fd);
      Raise(ec, "cannot read", path);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

// Appends the rest of the file to out, refusing it once it passes maxBytes; closes fd.
void ReadRest(int fd, const std::string& path, int64_t maxBytes, std::vector<uint8_t>& out) {
  uint8_t buf[65536];
  while (true) {
    const size_t n = ReadUpTo(fd, path, buf, sizeof buf);
    if (n == 0) break;
    // Checked before appending, so out does not grow past the limit even when the file keeps
    // growing.
    if (static_cast<int64_t>(out.size() + n) > maxBytes) {
      ::close(fd);
      RaiseTooLarge(path, maxBytes);
    }
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
}

}  // namespace

std::optional<std::vector<uint8_t>> Files::ReadWhole(const std::string& path, int64_t maxBytes) {
  int64_t size = 0;
  const int fd = OpenWhole(path, maxBytes, size);
  if (fd < 0) return std::nullopt;
  std::vector<uint8_t> out(static_cast<size_t>(size));
  // Cuts the buffer down if the file shrank since its size was taken; ReadRest then picks up
  // whatever lies beyond that size. A file that reports size 0 but has content, as those under
  // /proc do, is read wholly by ReadRest.
  out.resize(ReadUpTo(fd, path, out.data(), out.size()));
  ReadRest(fd, path, maxBytes, out);
  return out;
}

rt::ByteArray Files::ReadAllBytes(const std::string& path) { return ReadAllBytes(path, MaxReadBytes()); }

// The limit is capped at INT32_MAX because an array's length is an int32_t. A missing file gives a
// null array, an empty one an array of length 0.
rt::ByteArray Files::ReadAllBytes(const std::string& path, int64_t maxBytes) {
  // Read straight into the array when the size holds, so a large archive is in memory once.
  maxBytes = std::min<int64_t>(maxBytes, INT32_MAX);
  int64_t size = 0;
  const int fd = OpenWhole(path, maxBytes, size);
  if (fd < 0) return nullptr;
  rt::ByteArray bytes(static_cast<int32_t>(size));
  const size_t got = ReadUpTo(fd, path, bytes.Data(), static_cast<size_t>(size));
  uint8_t probe;
  // One more byte is asked for to see whether the file really ends here: with size 100, 100 bytes
  // and then nothing means the array is complete.
  if (got == static_cast<size_t>(size) && ReadUpTo(fd, path, &probe, 1) == 0) {
    ::close(fd);
    return bytes;
  }
  // The file changed size while it was read.
  std::vector<uint8_t> out(bytes.Data(), bytes.Data() + got);
  // Getting here with the full size read means that the probe did deliver a byte; it is already
  // consumed from the descriptor and would be lost if not added.
  if (got == static_cast<size_t>(size)) out.push_back(probe);
  // The probe byte can exceed the limit by one: a 100-byte file under a limit of 100 that grew now
  // holds 101.
  if (static_cast<int64_t>(out.size()) > maxBytes) {
    ::close(fd);
    RaiseTooLarge(path, maxBytes);
  }
  ReadRest(fd, path, maxBytes, out);
  return rt::ByteArray::FromVector(out);
}

int64_t Files::MaxReadBytes() { return g_maxReadBytes.load(std::memory_order_relaxed); }

void Files::SetMaxReadBytes(int64_t maxBytes) { g_maxReadBytes.store(maxBytes, std::memory_order_relaxed); }

namespace {

// Writes all of it, or fails with errno set.
bool WriteFully(int fd, const uint8_t* data, size_t length) {
  while (length > 0) {
    // A write may accept only part of the data, so the rest is offered again.
    const ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

// A rename is durable only once the folder holding the entry is flushed too.
bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot flush folders
  ::close(fd);
  return ok;
}

// exact: the file gets these bits whatever the creation mask says (a temporary file a killed run
// left would keep its own bits otherwise).
void WriteReplacing(const std::string& path, const rt::ByteArray& bytes, mode_t mode, bool exact) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    throw rt::IOException(rt::String::FromUtf8(path + " is not a regular file; it is not replaced"));
  const fs::path target(path);
  // The temporary file goes in the target's own folder, because a rename cannot cross file
  // systems.
  const std::string folder = target.parent_path().string();
  // The process id keeps two running programs from sharing one temporary file.
  const std::string temp = (target.parent_path() / ("." + target.filename().string() + ".tmp" +
                                                    std::to_string(::getpid()) + "-" + std::to_string(++g_tempCounter)))
                               .string();
  // A file of this name can only be left by a killed program that had the same process id.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) Raise(LastError(), "cannot create", temp);
  // The creation mask can remove bits from the mode given to open, but not from fchmod.
  if (exact && ::fchmod(fd, mode) != 0) {
    const std::error_code ec = LastError();
    ::close(fd);
    ::unlink(temp.c_str());
    Raise(ec, "cannot set the permissions of", temp);
  }
  const size_t length = bytes.IsNull() ? 0 : static_cast<size_t>(bytes.Length());
  const uint8_t* data = bytes.IsNull() ? nullptr : bytes.Data();
  // The error code is an argument, so it is built from errno before close and unlink can overwrite
  // it. Raise throws, so control does not return to the write.
  auto fail = [&](const std::error_code& ec, const char* what) {
    ::close(fd);
    ::unlink(temp.c_str());
    Raise(ec, what, path);
  };
  // Two halves with the hook in between let a test interrupt a half-done write; 5 bytes are
  // written as 2 and then 3.
  const size_t half = length / 2;
  if (!WriteFully(fd, data, half)) fail(LastError(), "cannot write");
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMu);
    // Copied so that the hook runs without the lock and may replace itself.
    hook = g_writeHook;
  }
  if (hook) {
    try {
      hook(temp);
    } catch (...) {
      ::close(fd);
      ::unlink(temp.c_str());
      throw;
    }
  }
  if (!WriteFully(fd, data + half, length - half)) fail(LastError(), "cannot write");
  // The new bytes reach the disk before the name points at them, so a power cut leaves the old
  // file or the new one, never an empty one.
  if (::fsync(fd) != 0) fail(LastError(), "cannot write");
  // After a failed close the descriptor is not closed again, as its number may already belong to
  // another file; only the temporary is removed.
  if (::close(fd) != 0) {
    const std::error_code ec = LastError();
    ::unlink(temp.c_str());
    Raise(ec, "cannot write", path);
  }
  // The rename swaps the target in one step, so a reader sees the whole old file or the whole new
  // one.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const std::error_code ec = LastError();
    ::unlink(temp.c_str());
    Raise(ec, "cannot replace", path);
  }
  // The new file is already in place here; this failure says only that the rename may not survive
  // a power cut.
  if (!SyncFolder(folder)) Raise(LastError(), "cannot flush the folder of", path);
}

}  // namespace

void Files::WriteAllBytes(const std::string& path, const rt::ByteArray& bytes) { WriteReplacing(path, bytes, 0644, false); }

void Files::WriteAllBytes(const std::string& path, const rt::ByteArray& bytes, unsigned permissions) {
  WriteReplacing(path, bytes, static_cast<mode_t>(permissions), true);
}

namespace {

// The process id of a name WriteAllBytes gives its temporary files, ".<name>.tmp<pid>-<n>"; 0 when
// the name is not one of those.
pid_t TemporaryOwner(const std::string& name) {
  if (name.size() < 8 || name[0] != '.') return 0;
  // The last ".tmp" counts, since the target's own name may contain one too.
  const size_t tmp = name.rfind(".tmp");
  if (tmp == std::string::npos || tmp < 2) return 0;
  size_t i = tmp + 4, pidStart = i;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
  // At most nine digits, so the number fits a pid_t without overflow.
  if (i == pidStart || i - pidStart > 9 || i >= name.size() || name[i] != '-') return 0;
  const size_t countStart = ++i;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
  if (i == countStart || i != name.size()) return 0;
  // For ".save.tmp123-4", pidStart is 9 and countStart 13, so the three characters "123" are
  // taken.
  return static_cast<pid_t>(std::stol(name.substr(pidStart, countStart - 1 - pidStart)));
}

// Signal 0 delivers nothing and only checks for the process. EPERM means that it exists under
// another user, so ESRCH alone counts as gone.
bool ProcessGone(pid_t pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

int Files::RemoveStaleTemporaries(const std::string& folder, bool recursive) {
  int removed = 0;
  std::error_code ec;
  // symlink_status looks at the path itself, so a folder given as a link is not searched and gives
  // 0.
  if (!fs::is_directory(fs::symlink_status(folder, ec))) return 0;
  auto consider = [&](const fs::directory_entry& entry) {
    std::error_code typeEc;
    // is_regular_file follows links, so a link to a file has to be ruled out separately.
    if (!entry.is_regular_file(typeEc) || entry.is_symlink(typeEc)) return;
    const pid_t owner = TemporaryOwner(entry.path().filename().string());
    // A file of this process or of another running one may belong to a write in progress, so it
    // stays.
    if (owner == 0 || owner == ::getpid() || !ProcessGone(owner)) return;
    if (fs::remove(entry.path(), typeEc)) ++removed;
  };
  // Links to folders are not followed: only what is below the folder itself is looked at.
  if (recursive) {
    // An error ends the scan quietly, and the count so far is returned.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) consider(*it);
  } else {
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) consider(*it);
  }
  return removed;
}

rt::ByteArray Files::ReadNamedFile(const std::string& path) { return ReadNamedFile(path, MaxReadBytes()); }

rt::ByteArray Files::ReadNamedFile(const std::string& path, int64_t maxBytes) {
  rt::ByteArray bytes = ReadAllBytes(path, maxBytes);
  // Unlike ReadAllBytes, a missing file is a failure here, so callers need no null check.
  if (bytes.IsNull()) throw rt::IOException(rt::String::FromUtf8("no such file: " + path));
  return bytes;
}

int64_t Files::Size(const std::string& path) {
  std::error_code ec;
  // A missing path and one that is not a regular file both give -1; only a failure to read the
  // size throws.
  if (!fs::is_regular_file(path, ec)) return -1;
  const auto size = fs::file_size(path, ec);
  if (ec) Raise(ec, "cannot read the size of", path);
  return static_cast<int64_t>(size);
}

void Files::CreateDirectories(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return;
  fs::create_directories(path, ec);
  if (ec) Raise(ec, "cannot create the folder", path);
}

std::vector<std::string> Files::ListFilesRecursive(const std::string& folder) {
  std::vector<std::string> out;
  if (!DirectoryExists(folder)) return out;
  // Trailing slashes go so that "data/" gives "data/a" and not "data//a"; a lone "/" stays.
  std::string base = folder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::error_code ec;
  fs::recursive_directory_iterator it(base, ec), end;
  if (ec) Raise(ec, "cannot list", folder);
  for (; it != end; it.increment(ec)) {
    if (ec) Raise(ec, "cannot list", folder);
    std::error_code typeEc;
    // The type check has its own error code, so an entry that vanishes meanwhile is skipped and
    // does not fail the listing.
    if (!it->is_regular_file(typeEc)) continue;
    out.push_back(base + "/" + fs::relative(it->path(), base).generic_string());
  }
  // A failed increment turns the iterator into the end iterator, which leaves the loop before the
  // check inside it; this one reports the error.
  if (ec) Raise(ec, "cannot list", folder);
  return out;
}

// For "a1.txt" against "*.txt", the star first takes nothing, then "a", then "a1", after which
// ".txt" matches to the end.
bool Files::MatchesWildcard(const std::string& name, const std::string& pattern) {
  // Greedy match with one backtrack point for the last '*'.
  size_t n = 0, p = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      // On a mismatch the last star takes one more character and matching resumes just after it.
      // Earlier stars need no retry, since the last one can absorb whatever they would have taken.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Stars left over match nothing, so "save*" accepts "save"; any other pattern text left over
  // means no match.
  return p == pattern.size();
}

std::vector<std::string> Files::ListFiles(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> out;
  if (!DirectoryExists(folder)) return out;
  std::string base = folder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::error_code ec;
  fs::directory_iterator it(base, ec), end;
  if (ec) Raise(ec, "cannot list", folder);
  std::vector<std::string> names;
  for (; it != end; it.increment(ec)) {
    if (ec) Raise(ec, "cannot list", folder);
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc)) continue;
    const std::string name = it->path().filename().string();
    if (MatchesWildcard(name, pattern)) names.push_back(name);
  }
  // Directory order is unspecified, so sorting by name gives callers a stable result.
  std::sort(names.begin(), names.end());
  for (const auto& name : names) out.push_back(base + "/" + name);
  return out;
}

void Files::MoveFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  // An existing file at the destination is replaced; a move to another file system fails.
  fs::rename(from, to, ec);
  if (ec) Raise(ec, "cannot move", from + " to " + to);
}

bool Files::DeleteFile(const std::string& path) {
  std::error_code ec;
  // Folders and missing paths give false and are left alone.
  if (!fs::is_regular_file(path, ec)) return false;
  const bool removed = fs::remove(path, ec);
  if (ec) Raise(ec, "cannot delete", path);
  return removed;
}

std::string KeepCorruptCopy(const std::string& path) {
  constexpr int kKeptCorrupt = 5;
  const std::string base = path + ".corrupt";
  const fs::path folder = fs::path(path).has_parent_path() ? fs::path(path).parent_path() : fs::path(".");
  const std::string stem = fs::path(base).filename().string();
  // Gives the copy's number: 1 for the plain ".corrupt" name, n for ".corrupt.n", and 0 for names
  // that are no such copy.
  auto number = [&](const std::string& name) -> long {
    if (name == stem) return 1;
    if (name.size() <= stem.size() + 1 || name.compare(0, stem.size() + 1, stem + ".") != 0) return 0;
    const std::string digits = name.substr(stem.size() + 1);
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stol(digits);
  };
  std::map<long, fs::path> kept;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (const long n = number(it->path().filename().string()); n > 0) kept[n] = it->path();
  // One above the highest number, so gaps are not refilled and a higher number is always a newer
  // copy. With 1, 2 and 5 present, the next is 6.
  const long next = kept.empty() ? 1 : kept.rbegin()->first + 1;
  const std::string aside = next == 1 ? base : base + "." + std::to_string(next);
  std::filesystem::rename(path, aside, ec);
  // The old copies are pruned only after the move has worked, so a failed one costs none of them.
  if (ec) return std::string();
  // With next at 6, numbers up to 1 are removed, which leaves 2, 5 and the new 6.
  for (const auto& [n, p] : kept)
    if (n <= next - kKeptCorrupt) fs::remove(p, ec);
  return aside;
}

bool Files::DeleteDirectory(const std::string& path) {
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return false;
  // Removes the folder with everything below it; links inside are removed without touching what
  // they point to.
  fs::remove_all(path, ec);
  if (ec) Raise(ec, "cannot delete the folder", path);
  return true;
}

void Files::SetWriteHookForTests(std::function<void(const std::string&)> hook) {
  std::lock_guard<std::mutex> lock(g_hookMu);
  // An empty function switches the hook off, as WriteReplacing tests it before the call.
  g_writeHook = std::move(hook);
}

}  // namespace engine
