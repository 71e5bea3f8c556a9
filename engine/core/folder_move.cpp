#include "engine/core/folder_move.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "runtime/exceptions.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what) { throw rt::IOException(rt::String::FromUtf8(what)); }

std::string Stage(const std::string& target) { return target + ".incoming"; }
std::string Journal(const std::string& target) { return target + ".incoming.done"; }

bool ReadAll(const fs::path& p, std::string& out) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return false;
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool SameBytes(const fs::path& a, const fs::path& b) {
  std::string x, y;
  return ReadAll(a, x) && ReadAll(b, y) && x == y;
}

// Copies `from` into the new folder `to`, checking every file against its copy.
void CopyChecked(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    const fs::path dst = to / entry.path().filename();
    if (entry.is_directory()) {
      CopyChecked(entry.path(), dst);
    } else {
      fs::copy_file(entry.path(), dst);
      if (!SameBytes(entry.path(), dst)) Fail("the copy of " + entry.path().string() + " differs from the original");
    }
  }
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
  for (const auto& entry : fs::recursive_directory_iterator(root)) Sync(entry.path());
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
      if (fs::exists(to)) Fail("cannot finish the move into " + target + ": it now holds " + to.filename().string());
      fs::rename(from, to);
    }
    Sync(target);
    fs::remove_all(stage);
  }
  if (!source.empty()) fs::remove_all(source);
  fs::remove(Journal(target));
}

}  // namespace

bool FolderMove::Resume(const std::string& target) {
  try {
    std::string source;
    if (fs::exists(Journal(target))) {
      if (!ReadAll(Journal(target), source)) Fail("cannot read " + Journal(target));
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
    Resume(target);
    if (fs::is_directory(target))
      for (const auto& entry : fs::directory_iterator(source))
        if (fs::exists(fs::path(target) / entry.path().filename()))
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
