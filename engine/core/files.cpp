#include "engine/core/files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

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

void Files::WriteAllBytes(const std::string& path, const rt::ByteArray& bytes) {
  const fs::path target(path);
  const std::string temp =
      (target.parent_path() / ("." + target.filename().string() + ".tmp" + std::to_string(++g_tempCounter))).string();
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) Raise(LastError(), "cannot create", temp);
  const size_t length = bytes.IsNull() ? 0 : static_cast<size_t>(bytes.Length());
  const uint8_t* data = bytes.IsNull() ? nullptr : bytes.Data();
  auto fail = [&](const std::error_code& ec, const char* what) {
    std::fclose(f);
    std::remove(temp.c_str());
    Raise(ec, what, path);
  };
  const size_t half = length / 2;
  if (half > 0 && std::fwrite(data, 1, half, f) != half) fail(LastError(), "cannot write");
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMu);
    hook = g_writeHook;
  }
  if (hook) {
    try {
      std::fflush(f);
      hook(temp);
    } catch (...) {
      std::fclose(f);
      std::remove(temp.c_str());
      throw;
    }
  }
  if (length > half && std::fwrite(data + half, 1, length - half, f) != length - half)
    fail(LastError(), "cannot write");
  if (std::fflush(f) != 0) fail(LastError(), "cannot write");
  if (std::fclose(f) != 0) {
    const std::error_code ec = LastError();
    std::remove(temp.c_str());
    Raise(ec, "cannot write", path);
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    std::remove(temp.c_str());
    Raise(ec, "cannot replace", path);
  }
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
