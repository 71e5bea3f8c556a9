// A move left half done with a journal of any bytes (and its temporary marker) is finished, undone
// or refused; in every case the old folder's file is still in the old folder or in the new one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/folder_move.h"
#include "fuzz/scratch_folder.h"
#include "runtime/exceptions.h"

namespace {

namespace fs = std::filesystem;

std::string g_folder;

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out.flush()) std::abort();
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_folder = vmf_fuzz::MakeScratchFolder("folder_move");
  return 0;
}

// The first byte chooses what the earlier process left (a staged copy, the journal's temporary
// file, the journal); the rest is the journal, with "@" standing for the old folder's path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path root = fs::path(g_folder) / "run";
  fs::remove_all(root);
  const fs::path source = root / "cache" / "files", target = root / "data" / "files";
  fs::create_directories(source);
  fs::create_directories(target.parent_path());
  Write(source / "0000", "saved");
  const uint8_t left = size > 0 ? data[0] : 0;
  std::string journal = size > 1 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();
  for (size_t at; (at = journal.find('@')) != std::string::npos;) journal.replace(at, 1, source.string());
  if (left & 1) {
    fs::create_directories(target.string() + ".incoming");
    Write(target.string() + ".incoming/0000", "saved");
  } else if (left & 4) {
    // A journal without its staged copy: the copies were already renamed into the target.
    fs::create_directories(target);
    Write(target / "0000", "saved");
  }
  if (left & 2) Write(target.string() + ".incoming.done.tmp", journal);
  if (left & 4) Write(target.string() + ".incoming.done", journal);
  try {
    (void)engine::FolderMove::Resume(target.string(), source.string());
  } catch (const rt::IOException&) {
  }
  const bool kept = Read(source / "0000") == "saved" || Read(target / "0000") == "saved";
  if (!kept) std::abort();
  return 0;
}
