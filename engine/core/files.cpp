#include "engine/core/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "runtime/exceptions.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::mutex g_hookMu;
std::function<void(const std::string&)> g_writeHook;
std::atomic<uint64_t> g_tempCounter{0};

[[noreturn]] void Raise(const std::error_code& ec, const std::string& what, const std::string& path) {
  const std::string text = what + " '" + path + "': " + ec.message();
  if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
      ec == std::errc::read_only_file_system)
    throw rt::UnauthorizedAccessException(rt::String::FromUtf8(text));
  throw rt::IOException(rt::String::FromUtf8(text));
}

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

}  // namespace

bool Files::FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool Files::DirectoryExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

rt::ByteArray Files::ReadAllBytes(const std::string& path) {
  if (!FileExists(path)) return nullptr;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) Raise(LastError(), "cannot open", path);
  std::vector<uint8_t> data;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
  const bool failed = std::ferror(f) != 0;
  const std::error_code ec = LastError();
  std::fclose(f);
  if (failed) Raise(ec, "cannot read", path);
  return rt::ByteArray::FromVector(data);
}

namespace {

// Writes all of it, or fails with errno set.
bool WriteFully(int fd, const uint8_t* data, size_t length) {
  while (length > 0) {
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

}  // namespace

void Files::WriteAllBytes(const std::string& path, const rt::ByteArray& bytes) {
  const fs::path target(path);
  const std::string folder = target.parent_path().string();
  // The process id keeps two running programs from sharing one temporary file.
  const std::string temp = (target.parent_path() / ("." + target.filename().string() + ".tmp" +
                                                    std::to_string(::getpid()) + "-" + std::to_string(++g_tempCounter)))
                               .string();
  // A file of this name can only be left by a killed program that had the same process id.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Raise(LastError(), "cannot create", temp);
  const size_t length = bytes.IsNull() ? 0 : static_cast<size_t>(bytes.Length());
  const uint8_t* data = bytes.IsNull() ? nullptr : bytes.Data();
  auto fail = [&](const std::error_code& ec, const char* what) {
    ::close(fd);
    ::unlink(temp.c_str());
    Raise(ec, what, path);
  };
  const size_t half = length / 2;
  if (!WriteFully(fd, data, half)) fail(LastError(), "cannot write");
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMu);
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
  if (::close(fd) != 0) {
    const std::error_code ec = LastError();
    ::unlink(temp.c_str());
    Raise(ec, "cannot write", path);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const std::error_code ec = LastError();
    ::unlink(temp.c_str());
    Raise(ec, "cannot replace", path);
  }
  if (!SyncFolder(folder)) Raise(LastError(), "cannot flush the folder of", path);
}

rt::ByteArray Files::ReadNamedFile(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) throw rt::IOException(rt::String::FromUtf8("no such file: " + path));
  if (ec) Raise(ec, "cannot open", path);
  if (status.type() == fs::file_type::directory) throw rt::IOException(rt::String::FromUtf8(path + " is a folder"));
  if (status.type() != fs::file_type::regular)
    throw rt::IOException(rt::String::FromUtf8(path + " is not a regular file"));
  rt::ByteArray bytes = ReadAllBytes(path);
  if (bytes.IsNull()) throw rt::IOException(rt::String::FromUtf8("no such file: " + path));
  return bytes;
}

int64_t Files::Size(const std::string& path) {
  std::error_code ec;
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
  std::string base = folder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::error_code ec;
  fs::recursive_directory_iterator it(base, ec), end;
  if (ec) Raise(ec, "cannot list", folder);
  for (; it != end; it.increment(ec)) {
    if (ec) Raise(ec, "cannot list", folder);
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc)) continue;
    out.push_back(base + "/" + fs::relative(it->path(), base).generic_string());
  }
  if (ec) Raise(ec, "cannot list", folder);
  return out;
}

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
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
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
  std::sort(names.begin(), names.end());
  for (const auto& name : names) out.push_back(base + "/" + name);
  return out;
}

void Files::MoveFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) Raise(ec, "cannot move", from + " to " + to);
}

bool Files::DeleteFile(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  const bool removed = fs::remove(path, ec);
  if (ec) Raise(ec, "cannot delete", path);
  return removed;
}

bool Files::DeleteDirectory(const std::string& path) {
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return false;
  fs::remove_all(path, ec);
  if (ec) Raise(ec, "cannot delete the folder", path);
  return true;
}

void Files::SetWriteHookForTests(std::function<void(const std::string&)> hook) {
  std::lock_guard<std::mutex> lock(g_hookMu);
  g_writeHook = std::move(hook);
}

}  // namespace engine
