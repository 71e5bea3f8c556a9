#include "engine/core/folder_move.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/core/files.h"
#include "runtime/error_log.h"
#include "runtime/exceptions.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what) { throw rt::IOException(rt::String::FromUtf8(what)); }

std::string Stage(const std::string& target) { return target + ".incoming"; }
std::string Journal(const std::string& target) { return target + ".incoming.done"; }

// A journal holds one path; 64 KiB is far past any.
constexpr int64_t kMaxJournalBytes = int64_t{64} << 10;

bool ReadJournal(const fs::path& p, std::string& out) {
  try {
    const auto bytes = Files::ReadWhole(p.string(), kMaxJournalBytes);
    if (!bytes) return false;
    out.assign(bytes->begin(), bytes->end());
    return true;
  } catch (const rt::Exception&) {
    return false;
  }
}

// Compared a block at a time: a file of any size is checked in bounded memory.
bool SameBytes(const fs::path& a, const fs::path& b) {
  using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
  File x(std::fopen(a.c_str(), "rb"), &std::fclose), y(std::fopen(b.c_str(), "rb"), &std::fclose);
  if (!x || !y) return false;
  std::vector<char> bx(65536), by(65536);
  while (true) {
    const size_t nx = std::fread(bx.data(), 1, bx.size(), x.get());
    const size_t ny = std::fread(by.data(), 1, by.size(), y.get());
    if (nx != ny || std::ferror(x.get()) || std::ferror(y.get())) return false;
    if (nx == 0) return true;
    if (!std::equal(bx.begin(), bx.begin() + static_cast<long>(nx), by.begin())) return false;
  }
}

// Copies `from` into the new folder `to`, checking every file against its copy. Links are copied
// as links: following one would pull its target, wherever it is, into the data folder.
void CopyChecked(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    const fs::path dst = to / entry.path().filename();
    const fs::file_status status = entry.symlink_status();
    if (fs::is_symlink(status)) {
      fs::copy_symlink(entry.path(), dst);
      if (fs::read_symlink(dst) != fs::read_symlink(entry.path()))
        Fail("the copy of the link " + entry.path().string() + " differs from the original");
    } else if (fs::is_directory(status)) {
      CopyChecked(entry.path(), dst);
    } else if (fs::is_regular_file(status)) {
      fs::copy_file(entry.path(), dst);
      if (!SameBytes(entry.path(), dst)) Fail("the copy of " + entry.path().string() + " differs from the original");
    } else {
      // A FIFO would hold the copy for ever; a device is no data of ours.
      Fail("cannot move " + entry.path().string() + ": not a file, folder or link");
    }
  }
}

// The journal's path, or "inside" it: both made absolute, links in the existing part resolved.
bool Within(const std::string& path, const std::string& root) {
  if (path.empty() || root.empty()) return false;
  std::error_code ec1, ec2;
  const fs::path p = fs::weakly_canonical(fs::absolute(path), ec1);
  const fs::path r = fs::weakly_canonical(fs::absolute(root), ec2);
  if (ec1 || ec2) return false;
  auto pi = p.begin();
  for (auto ri = r.begin(); ri != r.end(); ++ri, ++pi) {
    if (ri->empty()) continue;  // a trailing separator
    if (pi == p.end() || *pi != *ri) return false;
  }
  return true;
}

// Puts a file's or folder's contents on the disk, so a power loss after the source is gone
// cannot take the copies with it.
void Sync(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open " + p.string() + " to flush it");
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) Fail("cannot flush " + p.string() + " to the disk");
}

void SyncTree(const fs::path& root) {
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (!entry.is_symlink()) Sync(entry.path());  // a link's target is not ours to open
  Sync(root);
}

void WriteJournal(const std::string& path, const std::string& source) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << source;
    out.flush();
    if (!out) Fail("cannot write " + temp);
  }
  Sync(temp);
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) Fail("cannot write " + path + ": " + ec.message());
  const fs::path folder = fs::path(path).parent_path();
  Sync(folder.empty() ? fs::path(".") : folder);
}

// The second half: the checked copies into the target, then the source away.
void Finish(const std::string& target, const std::string& source) {
  const fs::path stage(Stage(target));
  fs::create_directories(target);
  if (fs::is_directory(stage)) {
    std::vector<fs::path> entries;  // listed first: the folder changes under the renames
    for (const auto& entry : fs::directory_iterator(stage)) entries.push_back(entry.path());
    for (const fs::path& from : entries) {
      const fs::path to = fs::path(target) / from.filename();
      // Something that arrived since the check is never replaced; the next start tries again.
      if (fs::exists(fs::symlink_status(to))) Fail("cannot finish the move into " + target + ": it now holds " + to.filename().string());
      fs::rename(from, to);
    }
    Sync(target);
    fs::remove_all(stage);
  }
  if (!source.empty()) fs::remove_all(source);
  fs::remove(Journal(target));
}

}  // namespace

bool FolderMove::Resume(const std::string& target) { return Resume(target, std::string()); }

bool FolderMove::Resume(const std::string& target, const std::string& expectedSource) {
  try {
    std::string source;
    if (fs::exists(Journal(target))) {
      if (!ReadJournal(Journal(target), source)) Fail("cannot read " + Journal(target));
      if (!Within(source, expectedSource)) {
        rt::ErrorLog(rt::String::FromUtf8("folder move: " + Journal(target) + " names " + source +
                                          ", not the old data folder" +
                                          (expectedSource.empty() ? std::string() : " " + expectedSource) +
                                          "; the move is not finished and nothing is removed"));
        return false;
      }
      Finish(target, source);
      return true;
    }
    fs::remove(Journal(target) + ".tmp");
    if (fs::exists(Stage(target))) {
      fs::remove_all(Stage(target));
      return true;
    }
    return false;
  } catch (const fs::filesystem_error& e) {
    Fail("cannot finish the move into " + target + ": " + e.code().message());
  }
}

void FolderMove::Move(const std::string& source, const std::string& target) {
  const fs::path stage(Stage(target));
  try {
    Resume(target, source);
    if (fs::exists(Journal(target)))
      Fail("cannot move " + source + " to " + target + ": " + Journal(target) + " is left by another move");
    if (fs::is_directory(target))
      for (const auto& entry : fs::directory_iterator(source))
        if (fs::exists(fs::symlink_status(fs::path(target) / entry.path().filename())))
          Fail("cannot move " + source + " to " + target + ": both hold " + entry.path().filename().string());
    try {
      CopyChecked(source, stage);
    } catch (...) {
      std::error_code ec;
      fs::remove_all(stage, ec);
      throw;
    }
    SyncTree(stage);
    WriteJournal(Journal(target), source);
    Finish(target, source);
  } catch (const fs::filesystem_error& e) {
    std::error_code ec;
    if (!fs::exists(Journal(target), ec)) fs::remove_all(stage, ec);
    Fail("cannot move " + source + " to " + target + ": " + e.code().message());
  }
}

}  // namespace engine
