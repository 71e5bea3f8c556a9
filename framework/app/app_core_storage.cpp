// The storage folder chosen at awake: on the phone a product folder found through a marker file
// and migrated into the cache folder's durable twin; elsewhere the platform's own folder.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/folder_move.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "runtime/number.h"

namespace fs = std::filesystem;

namespace vmf {

namespace {

constexpr const char* kSeparator = "/";

void Note(const rt::String& text) {
  if (Config::LogEnabled) Log::Print(text);
}

bool IsDirectory(const rt::String& path) {
  std::error_code ec;
  return fs::is_directory(fs::path(path.ToUtf8()), ec);
}

// Subfolder paths in name order (listing order is not stable across file systems).
std::vector<rt::String> Subfolders(const rt::String& path) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(path.ToUtf8()), ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec)) names.push_back(it->path().string());
  std::sort(names.begin(), names.end());
  std::vector<rt::String> out;
  for (const auto& n : names) out.push_back(rt::String::FromUtf8(n));
  return out;
}

// The marker names one folder under the persistent path; anything else (a separator, "." or
// "..", nothing at all) would lead elsewhere, so such a marker counts as absent.
bool IsPlainFolderName(const std::string& text) {
  if (text.empty() || text == "." || text == "..") return false;
  for (char c : text)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

bool ReadMarker(const fs::path& marker, std::string& text) {
  std::error_code ec;
  if (!fs::is_regular_file(marker, ec)) return false;
  std::ifstream in(marker, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  return static_cast<bool>(in);
}

// Written beside the marker and renamed over it, so a failed write keeps the old marker.
void WriteMarker(const fs::path& marker, const std::string& text) {
  fs::path temp = marker;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
      Note(rt::String::FromUtf8("storage: cannot write the folder marker " + temp.string()));
      return;
    }
  }
  std::error_code ec;
  fs::rename(temp, marker, ec);
  if (ec) Note(rt::String::FromUtf8("storage: cannot replace the folder marker: " + ec.message()));
}

rt::String LastElement(const rt::String& path) {
  const int32_t i = path.LastIndexOf(u'/');
  return i < 0 ? path : path.Substring(i + 1);
}

}  // namespace

rt::String AppCore::ResolveDeviceStoragePath(const StorageInputs& in) {
  const rt::String persistent = in.persistentPath;
  rt::String product = persistent + kSeparator + in.productName;
  const rt::String cache = rt::String::IsNullOrEmpty(in.durablePath)
                               ? in.cachePath.Replace(kCacheReplaceFrom, kCacheReplaceTo)
                               : in.durablePath;

  if (Config::PathMarker == -1) {
    const fs::path marker = fs::path(persistent.ToUtf8()) / kMarkerFileName;
    std::string text;
    if (ReadMarker(marker, text)) {
      if (IsPlainFolderName(text)) {
        product = persistent + kSeparator + rt::String::FromUtf8(text);
        Note("storage: marker names " + product);
      } else {
        Note("storage: marker ignored, not a folder name");
      }
    }
    if (!IsDirectory(product)) {
      const auto folders = Subfolders(persistent);
      rt::String candidate = rt::String::Empty();
      for (const auto& f : folders)
        if (!f.EndsWith(kStaleFolderSuffix)) candidate = f;
      if (folders.size() == 2 && candidate.Length() > 0) {
        product = candidate;
        Note("storage: taking " + product);
      } else if (folders.size() == 1) {
        if (candidate.Length() > 0 && Config::FolderSuffix.Length() > 0 && candidate.EndsWith(Config::FolderSuffix))
          product = candidate;
        else
          product = persistent + kVersionFolderText + rt::ToText(Config::VersionCode);
        Note("storage: single folder, using " + product);
      }
      WriteMarker(marker, LastElement(product).ToUtf8());
    }
  }

  rt::String storage = cache;
  rt::String source = product;
  if (Config::AltDataFolder) std::swap(storage, source);
  // A move that an earlier start left unfinished is completed (or its half-made copy undone)
  // before the folders are looked at. The move copies and checks everything before it removes
  // anything, so a failure at any point leaves the data where the next start finds it; it raises,
  // and the start-up fails with the reason.
  if (engine::FolderMove::Resume(storage.ToUtf8(), source.ToUtf8())) Note("storage: finished an interrupted move into " + storage);
  if (IsDirectory(source) && !Subfolders(source).empty() && (!IsDirectory(storage) || Subfolders(storage).empty())) {
    engine::FolderMove::Move(source.ToUtf8(), storage.ToUtf8());
    Note("storage: moved " + source + " to " + storage);
  }
  Note("storage: " + storage);
  return storage;
}

void AppCore::ResolveStoragePath() {
  const auto& facts = engine::Application::Facts();
  if (!Config::OffDevice) {
    if (facts.platform == engine::RuntimePlatform::IPhonePlayer) {
      storagePath_ = ResolveDeviceStoragePath(
          {facts.persistentDataPath, facts.temporaryCachePath, facts.productName, facts.durableDataPath});
    } else if (facts.platform == engine::RuntimePlatform::WindowsPlayer) {
      storagePath_ = facts.dataPath;
    } else {
      storagePath_ = facts.persistentDataPath;
    }
    return;
  }
  storagePath_ = facts.persistentDataPath + kSeparator + facts.productName;
}

}  // namespace vmf
