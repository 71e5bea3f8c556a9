/*
 * Finds named assets in three places behind one mutex: tables of compiled-in bytes, a folder on
 * disk, and templates built on first request. Byte, text and audio loads all pass through
 * LoadBytes, which checks the path and then searches the tables before the folder. LoadObject
 * tries the templates first and falls back to Load, so a template hides a file of the same name.
 * Loaded bytes are copied anew on each call; only a built template is kept and handed out again.
 */
#include "engine/core/resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "engine/core/audio.h"
#include "engine/core/game_object.h"
#include "runtime/error_log.h"
#include "runtime/throw.h"

namespace engine {

namespace {

// `made` is null until LoadObject first needs the template. Once the object it holds is no longer
// alive, the next LoadObject runs `build` again.
struct Template {
  std::string name;
  std::function<rt::Ref<GameObject>()> build;
  rt::Ref<GameObject> made;
};

struct State {
  std::mutex mu;
  std::string folder;
  std::vector<EmbeddedResource> embedded;
  std::vector<Template> templates;
};
State& S() {
  static State s;
  return s;
}

// Cuts the last extension, but only in the final path part: "ui/icon.png" gives "ui/icon", while
// "v1.2/readme" stays whole because its dot belongs to the folder.
std::string Stem(const std::string& name) {
  size_t slash = name.rfind('/');
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
  return name.substr(0, dot);
}

// Zero bytes give an empty array, not a null one, so callers can tell an empty resource from a
// missing one.
rt::Array<uint8_t> ToArray(const unsigned char* data, size_t n) {
  rt::Array<uint8_t> a(static_cast<int32_t>(n));
  if (n) std::copy(data, data + n, a.Data());
  return a;
}

rt::Array<uint8_t> ReadFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return nullptr;
  std::stringstream buf;
  buf << f.rdbuf();
  std::string s = buf.str();
  return ToArray(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

// Returns null when nothing matches. The caller must have checked the path, since it is joined to
// the folder as it stands.
rt::Array<uint8_t> Find(const std::string& path) {
  std::lock_guard<std::mutex> l(S().mu);
  // Compiled-in first: an exact name, then a name whose extension was left out.
  for (const auto& e : S().embedded)
    if (path == e.name) return ToArray(e.data, e.size);
  // A separate pass, so an exact name anywhere in the tables beats a shortened one. Among entries
  // with the same stem, the one added first wins.
  for (const auto& e : S().embedded)
    if (path == Stem(e.name)) return ToArray(e.data, e.size);
  if (S().folder.empty()) return nullptr;
  namespace fs = std::filesystem;
  // Taking an error code makes a missing file or folder end in a null result instead of a thrown
  // exception.
  std::error_code ec;
  fs::path full = fs::path(S().folder) / path;
  if (fs::is_regular_file(full, ec)) return ReadFile(full);
  // No file has the exact name, so look for one whose extension was left out: "ui/icon" searches
  // the folder "ui" for files with the stem "icon".
  fs::path dir = full.parent_path();
  std::string want = full.filename().string();
  std::vector<fs::path> matches;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().stem().string() == want) matches.push_back(it->path());
  if (matches.empty()) return nullptr;
  std::sort(matches.begin(), matches.end());  // several extensions: the first name wins, every run
  return ReadFile(matches.front());
}

}  // namespace

// Drops a leading UTF-8 byte order mark, which would otherwise become an invisible first character
// of the text. Missing bytes give a null text.
rt::String TextAsset::Text() const {
  if (bytes_.IsNull()) return nullptr;
  std::string_view v(reinterpret_cast<const char*>(bytes_.Data()), static_cast<size_t>(bytes_.Length()));
  if (v.size() >= 3 && v.substr(0, 3) == "\xEF\xBB\xBF") v.remove_prefix(3);
  return rt::String::FromUtf8(v);
}

// Accepts relative paths with forward slashes only. A part is refused only when it is exactly
// "..": "a/../b" fails, "a..b/c" passes.
bool Resources::IsSafePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
  size_t start = 0;
  // The bound includes size() so that the part after a trailing slash is visited too; it is empty
  // there, and comparing at that position is still valid.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

// A null or refused path throws, while a well-formed path that matches nothing returns null.
rt::Array<uint8_t> Resources::LoadBytes(const rt::String& path) {
  if (path.IsNull()) rt::ThrowArgumentNull("path");
  std::string p = path.ToUtf8();
  if (!IsSafePath(p)) rt::ThrowArgument(("resource path refused: \"" + p + "\"").c_str());
  return Find(p);
}

rt::String Resources::LoadText(const rt::String& path) {
  auto asset = Load(path);
  return asset ? asset->Text() : rt::String();
}

// The asset is named after the path that was asked for, not after the file or entry that matched.
rt::Ref<TextAsset> Resources::Load(const rt::String& path) {
  auto bytes = LoadBytes(path);
  if (bytes.IsNull()) return nullptr;
  auto asset = rt::New<TextAsset>(bytes);
  asset->SetName(path);
  return asset;
}

// Adding a name again replaces the builder and forgets the object built before, so the next
// LoadObject builds from the new one.
void Resources::AddTemplate(const rt::String& name, std::function<rt::Ref<GameObject>()> build) {
  if (name.IsNull()) rt::ThrowArgumentNull("name");
  if (!build) rt::ThrowArgumentNull("build");
  const std::string n = name.ToUtf8();
  if (!IsSafePath(n)) rt::ThrowArgument(("resource path refused: \"" + n + "\"").c_str());
  std::lock_guard<std::mutex> l(S().mu);
  for (auto& t : S().templates)
    if (t.name == n) {
      t = {n, std::move(build), nullptr};
      return;
    }
  S().templates.push_back({n, std::move(build), nullptr});
}

rt::Ref<Object> Resources::LoadObject(const rt::String& path) {
  if (path.IsNull()) rt::ThrowArgumentNull("path");
  const std::string p = path.ToUtf8();
  if (!IsSafePath(p)) rt::ThrowArgument(("resource path refused: \"" + p + "\"").c_str());
  // A copy of the builder, so it can run after the lock is released. It stays empty when no
  // template has this name, which leads to Load.
  std::function<rt::Ref<GameObject>()> build;
  {
    std::lock_guard<std::mutex> l(S().mu);
    for (auto& t : S().templates)
      if (t.name == p) {
        if (Object::Alive(t.made)) return t.made;
        build = t.build;
      }
  }
  if (!build) return Load(path);
  // Built outside the lock: the builder makes engine objects and may load resources itself.
  auto made = build();
  // Thrown before anything is stored, so a later call tries the builder again.
  if (!made || !made->IsTemplate())
    rt::ThrowInvalidOperation(("the template \"" + p + "\" is not a template object").c_str());
  // Look the entry up again: the list may have changed while the lock was free. If two threads
  // built at once, the first to store wins and both callers get that object.
  std::lock_guard<std::mutex> l(S().mu);
  for (auto& t : S().templates)
    if (t.name == p) {
      if (Object::Alive(t.made)) return t.made;  // another thread built it first
      t.made = made;
    }
  return made;
}

// A missing clip is logged here, unlike in the other loads, and still returns null.
rt::Ref<AudioClip> Resources::LoadAudioClip(const rt::String& path) {
  auto bytes = LoadBytes(path);
  if (bytes.IsNull()) {
    rt::ErrorLog(rt::String::FromUtf8("audio clip not found: " + path.ToUtf8()));
    return nullptr;
  }
  auto clip = AudioClip::FromWav(path, bytes);
  clip->SetName(path);
  return clip;
}

void Resources::UnloadAsset(const rt::Ref<Object>& asset) {
  // Assets only: a scene's objects go with Destroy.
  if (asset && !asset.Is<GameObject>() && !asset.Is<Component>()) Object::DestroyImmediate(asset);
}

// An empty folder turns the disk search off and leaves only the compiled-in entries.
void Resources::SetFolder(const std::string& folder) {
  std::lock_guard<std::mutex> l(S().mu);
  S().folder = folder;
}
std::string Resources::Folder() {
  std::lock_guard<std::mutex> l(S().mu);
  return S().folder;
}
void Resources::AddEmbedded(const EmbeddedResource* table, size_t count) {
  std::lock_guard<std::mutex> l(S().mu);
  // Copies the entries but not the bytes they point to, so those bytes must stay valid while the
  // entries are listed.
  S().embedded.insert(S().embedded.end(), table, table + count);
}
rt::Array<rt::String> Resources::EmbeddedNames() {
  std::lock_guard<std::mutex> l(S().mu);
  rt::Array<rt::String> names(static_cast<int32_t>(S().embedded.size()));
  for (size_t i = 0; i < S().embedded.size(); ++i) names[static_cast<int32_t>(i)] = rt::String::FromUtf8(S().embedded[i].name);
  return names;
}
// Matches the full name only, extension included; a null or unknown name gives null.
rt::Ref<rt::Stream> Resources::OpenEmbedded(const rt::String& name) {
  if (name.IsNull()) return nullptr;
  const std::string want = name.ToUtf8();
  std::lock_guard<std::mutex> l(S().mu);
  for (const auto& e : S().embedded)
    if (want == e.name) return rt::New<rt::MemoryStream>(ToArray(e.data, e.size));
  return nullptr;
}
void Resources::ClearEmbeddedForTests() {
  std::lock_guard<std::mutex> l(S().mu);
  S().embedded.clear();
}

}  // namespace engine
