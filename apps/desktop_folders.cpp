/*
 * Builds the set of desktop folder paths, from the engine's defaults or below one directory, and
 * moves earlier data into them. Storage folders are handled first and the preferences last.
 * Whatever already exists at a destination wins: the old copy stays and a line is added to the
 * note.
 */
#include "apps/desktop_folders.h"

#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/folder_move.h"
#include "engine/core/player_prefs.h"
#include "framework/storage/file_storage.h"
#include "runtime/exceptions.h"

namespace vmf_apps {

namespace fs = std::filesystem;

DesktopFolders DesktopFolders::Xdg(const std::string& product) {
  using engine::Application;
  // The order must match the struct's fields: all are strings, so a swap would still compile.
  return {Application::DefaultPersistentPath(product), Application::DefaultConfigPath(product),
          Application::DefaultCachePath(product), Application::DefaultStatePath(product)};
}

DesktopFolders DesktopFolders::Under(const std::string& dir) {
  const fs::path d(dir);
  return {(d / "data").string(), (d / "config").string(), (d / "cache").string(), (d / "state").string()};
}

void MoveEarlierData(const DesktopFolders& f, std::string& note) {
  // The storage folders of both file kinds, from the cache into the data folder.
  for (const char* kind : {vmf::FileStorage::kFolderKind1, vmf::FileStorage::kFolderKind4}) {
    const std::string from = (fs::path(f.cache) / kind).string();
    const std::string to = (fs::path(f.data) / kind).string();
    // Comes before the test of `to`, where a half-finished move could otherwise pass for existing
    // data. Resume takes the destination first, Move the source.
    engine::FolderMove::Resume(to, from);
    std::error_code ec;
    if (!fs::is_directory(from, ec)) continue;
    if (fs::exists(to, ec)) {
      note += "earlier data kept in " + from + " (" + to + " exists); ";
      continue;
    }
    engine::FolderMove::Move(from, to);
  }
  // The binary preferences become the readable file; the old one goes once the new one is saved.
  const std::string oldPrefs = (fs::path(f.data) / "prefs.bin").string();
  const std::string newPrefs = (fs::path(f.config) / engine::Application::kPrefsFileName).string();
  std::error_code ec;
  if (!fs::exists(oldPrefs, ec)) return;
  if (fs::exists(newPrefs, ec)) {
    note += "earlier preferences kept in " + oldPrefs + " (" + newPrefs + " exists); ";
    return;
  }
  engine::PlayerPrefs::SetFilePath(newPrefs);
  if (!engine::PlayerPrefs::ImportLegacyFile(oldPrefs)) {
    note += "earlier preferences in " + oldPrefs + " are unreadable and kept; ";
    return;
  }
  if (!engine::PlayerPrefs::Save())
    throw rt::IOException(rt::String::FromUtf8("cannot write the preferences " + newPrefs));
  // Reached only after a successful save. If the removal fails, the next start finds both files
  // and just adds a note.
  fs::remove(oldPrefs, ec);
}

}  // namespace vmf_apps
