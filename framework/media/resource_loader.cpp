/*
 * Turns resource names into engine paths, loads their bytes as text assets and answers existence
 * tests from a name index read from a shipped list. Asset loading is sent to the main thread
 * through OnMainThread; a call already there runs directly, so the methods can nest. The device
 * values and the index share one State but have separate locks. GetCandidateNames orders the
 * variants of a name, and LoadBytes, LoadBytesIn and OpenStream take the first that loads, while
 * Exists and LoadBytesRaw deal with the one name given.
 */
#include "framework/media/resource_loader.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/app/class_registry.h"
#include "framework/app/config.h"
#include "framework/app/screen_density.h"
#include "framework/base/locale_id.h"
#include "framework/base/string_util.h"
#include "framework/media/media_texts.h"
#include "native/native_entries.h"
#include "framework/storage/xor_scrambler.h"
#include "framework/text/language.h"
#include "runtime/intmath.h"
#include "runtime/throw.h"

namespace vmf {

namespace {

namespace mt = media_texts;

using NameSet = std::set<rt::String>;

struct State {
  // Init may run on several threads at once (it is repeatable); its values change under a lock.
  std::mutex deviceMu;
  // Null means Init has not run yet, and EnsureInit tests this field alone. Init therefore stores
  // an empty string, not null, when no country is known.
  rt::String country;
  rt::String language;
  int32_t bucket = 0;
  rt::Array<int32_t> scrambleTable;
  std::atomic<bool> descramble{false};

  std::mutex indexMu;
  std::condition_variable indexReady;
  // kBuilding makes other workers wait, and kReady means index is set, though possibly empty.
  enum { kNone, kBuilding, kReady } indexState = kNone;
  // Readers hold their own reference to an unchanging set, so they can search it without the lock
  // even after the index is replaced.
  std::shared_ptr<const NameSet> index;
};
State& S() {
  static State s;
  return s;
}

bool OnMainThreadNow() {
  rt::Ref<AppCore> core = AppCore::get_Instance();
  // Without an application core, the calling thread counts as the main thread.
  return !core || core->IsMainThread();
}

// Engine work runs on the main thread; a worker waits for it and receives its failure.
template <class T, class F>
T OnMainThread(F&& work) {
  rt::Ref<AppCore> core = AppCore::get_Instance();
  if (!core || core->IsMainThread()) return work();
  T result{};
  // The lambda refers to this frame's locals, so the call must not return before it has run; the
  // last argument asks for that wait.
  core->RunOnMainThread([&] { result = work(); }, true);
  return result;
}

void EnsureInit() {
  bool initialised;
  {
    // The lock is released before Init, which takes the same non-recursive mutex. Two threads may
    // both find the field null and both run Init, which is repeatable.
    std::lock_guard<std::mutex> lock(S().deviceMu);
    initialised = !S().country.IsNull();
  }
  if (!initialised) ResourceLoader::Init();
}

int32_t Bucket() {
  std::lock_guard<std::mutex> lock(S().deviceMu);
  return S().bucket;
}

rt::String WithoutExtension(const rt::String& name) {
  const int32_t dot = name.LastIndexOf(u'.');
  return dot < 0 ? name : name.Substring(0, dot);
}

// The data folder is a folder also when its name lacks the trailing separator ("vmf" names
// "vmf/a.png", not "vmfa.png").
rt::String EnginePath(const rt::String& name) {
  // An empty or null folder adds no separator, so the name follows the prefix directly.
  rt::String folder = Config::DataFolderName.IsNull() ? rt::String::Empty() : Config::DataFolderName;
  if (folder.Length() > 0 && !folder.EndsWith("/")) folder = folder + "/";
  return rt::String(mt::kResourcePrefix) + folder + name;
}

// Refused paths, failed loads and dead assets all give null, so callers can simply try their next
// name. A live result is the caller's to unload.
rt::Ref<engine::TextAsset> TryLoad(const rt::String& path) {
  if (!engine::Resources::IsSafePath(path.ToUtf8())) return nullptr;
  try {
    rt::Ref<engine::TextAsset> asset = engine::Resources::Load(path);
    if (engine::Object::Alive(asset)) return asset;
  } catch (const std::exception&) {
  }
  return nullptr;
}

void BuildNameIndex(NameSet& index) {
  rt::Ref<engine::TextAsset> asset = TryLoad(EnginePath(mt::kIndexName));
  if (!asset) return;
  try {
    for (const rt::String& line : StringUtil::Split(asset->Text(), mt::kIndexSeparator)) {
      const rt::String name = line.Trim();
      // Blank lines must stay out: a single empty string would make the index non-empty and switch
      // off the loading fallback in ExistsCore.
      if (name.Length() == 0) continue;
      // Names are kept without their last extension, so "img/a.png" is listed as "img/a";
      // ExistsCore strips its argument the same way.
      index.insert(WithoutExtension(name));
    }
  } catch (...) {
    engine::Resources::UnloadAsset(asset);
    throw;
  }
  engine::Resources::UnloadAsset(asset);
}

// Built once; callers that come while it is built wait, except the main thread, which the
// builder may be waiting for and so builds its own equal copy.
std::shared_ptr<const NameSet> AcquireIndex() {
  State& s = S();
  std::unique_lock<std::mutex> lock(s.indexMu);
  if (s.indexState == State::kReady) return s.index;
  if (s.indexState == State::kBuilding && !OnMainThreadNow()) {
    s.indexReady.wait(lock, [&] { return s.indexState == State::kReady; });
    return s.index;
  }
  s.indexState = State::kBuilding;
  // The lock must be free during the build: a worker waits here for the main thread, which may
  // itself be calling AcquireIndex.
  lock.unlock();
  auto built = std::make_shared<NameSet>();
  try {
    // The bool is a dummy, as OnMainThread needs a result it can store.
    OnMainThread<bool>([&] {
      BuildNameIndex(*built);
      return true;
    });
  } catch (...) {
    // What was added before the failure stays.
  }
  lock.lock();
  // The first finished build wins and a later copy is dropped. An empty index installed during the
  // build is kept for the same reason.
  if (s.indexState != State::kReady) {
    s.index = std::move(built);
    s.indexState = State::kReady;
  }
  s.indexReady.notify_all();
  return s.index;
}

}  // namespace

void ResourceLoader::Init() {
  // Adding 0.5 rounds to the nearest whole dpi. A density of 1.0 gives 160 and bucket 1, 1.5 gives
  // 240 and bucket 2, and 1.15 gives 184, which changes nothing.
  const int32_t dpi = rt::SatToInt32(ScreenDensity::get_Density() * 160.0f + 0.5f);
  int32_t bucket = -1;  // 180..189: the bucket stays as it was
  if (dpi <= 139) {
    bucket = 0;
  } else if (dpi <= 179) {
    bucket = 1;
  } else if (dpi >= 190 && dpi <= 249) {
    bucket = 2;
  } else if (dpi >= 250) {
    bucket = 3;
  }
  // The device locale is asked on the main thread through the application core; tools and
  // tests that run without one read shipped data with the codes left empty.
  rt::String language = rt::String::Empty();
  rt::String country = rt::String::Empty();
  if (AppCore::get_Instance()) {
    rt::Ref<LocaleId> locale = LocaleId::Default();
    if (!locale->Language().IsNull()) language = locale->Language().ToLowerInvariant();
    if (!locale->Country().IsNull()) country = locale->Country().ToLowerInvariant();
  }
  // The lock is taken only after the locale is known. Held earlier, it could block a main thread
  // that wants the bucket while this thread waits for the main thread.
  std::lock_guard<std::mutex> lock(S().deviceMu);
  if (bucket >= 0) S().bucket = bucket;
  S().language = language;
  S().country = country;
}

// Builds folder, density, language and file in that order. For "img/a.png" with language "en" and
// no packs there are 2 prefixes, so 4 densities and the plain folder give 10 names, from the "en"
// variant in the current density folder down to "img/a.png".
rt::Array<rt::String> ResourceLoader::GetCandidateNames(const rt::String& name) {
  EnsureInit();
  const rt::Array<rt::String> parts = StringUtil::Split(Config::LocalizePlatformText(name), "/");
  // An empty name splits into no parts at all: the file name is then empty.
  const rt::String file = parts.Length() == 0 ? rt::String::Empty() : parts[parts.Length() - 1];
  rt::String dir = rt::String::Empty();
  for (int32_t i = 0; i + 1 < parts.Length(); ++i) dir = dir + parts[i] + "/";

  std::vector<rt::String> prefixes;
  const rt::Array<rt::String> packs = Language::GetPackTables();
  // Pack tables come before the current language, and only while the thread switch is on.
  if (!packs.IsNull() && Language::GetThreadSwitch())
    for (const rt::String& p : packs) prefixes.push_back(p + "/");
  prefixes.push_back(Language::GetCurrentName() + "/");
  prefixes.push_back(rt::String::Empty());

  std::vector<rt::String> out;
  auto density = [&](int32_t d) {
    for (const rt::String& p : prefixes) out.push_back(dir + mt::kDensityFolders[d] + "/" + p + file);
  };
  // One copy serves both loops, so an Init running meanwhile cannot make them skip or repeat a
  // density.
  const int32_t bucket = Bucket();
  // The device's own bucket comes first, then denser ones, then coarser ones from the nearest
  // down: bucket 1 gives 1, 2, 3, 0.
  for (int32_t d = bucket; d <= 3; ++d) density(d);
  for (int32_t d = bucket - 1; d >= 0; --d) density(d);
  for (const rt::String& p : prefixes) out.push_back(dir + p + file);
  return rt::Array<rt::String>::FromVector(out);
}

bool ResourceLoader::Exists(const rt::String& name) { return ExistsCore(name); }

bool ResourceLoader::ExistsCore(const rt::String& name) {
  const std::shared_ptr<const NameSet> index = AcquireIndex();
  if (name.IsNull()) return false;
  const rt::String n = Config::LocalizePlatformText(name).Trim();
  EnsureInit();
  // An empty index says nothing about what is shipped, so the asset is loaded as the test.
  if (index->empty()) return !LoadBytesRaw(n).IsNull();
  if (index->count(n)) return true;
  // The index holds no extensions, so "img/a.png" is found through "img/a" and the extension
  // itself is not compared.
  return n.IndexOf(u'.') >= 0 && index->count(WithoutExtension(n)) > 0;
}

// The full name is tried first, then the name without its extension; with no dot the second try
// would repeat the first. The caller must unload the asset.
rt::Ref<engine::TextAsset> ResourceLoader::LoadAsset(const rt::String& path) {
  return OnMainThread<rt::Ref<engine::TextAsset>>([&]() -> rt::Ref<engine::TextAsset> {
    const rt::String p = Config::LocalizePlatformText(path).Trim();
    if (rt::Ref<engine::TextAsset> asset = TryLoad(EnginePath(p))) return asset;
    if (p.LastIndexOf(u'.') < 0) return nullptr;
    return TryLoad(EnginePath(WithoutExtension(p)));
  });
}

rt::ByteArray ResourceLoader::LoadBytesRaw(const rt::String& path) {
  return OnMainThread<rt::ByteArray>([&]() -> rt::ByteArray {
    rt::Ref<engine::TextAsset> asset = LoadAsset(path);
    if (!asset) return nullptr;
    rt::ByteArray bytes;
    try {
      bytes = asset->Bytes();
    } catch (...) {
      engine::Resources::UnloadAsset(asset);
      throw;
    }
    // The asset is unloaded on both ways out, and only after its bytes have been fetched.
    engine::Resources::UnloadAsset(asset);
    return bytes;
  });
}

rt::ByteArray ResourceLoader::LoadBytes(const rt::String& name) {
  EnsureInit();
  // The whole search is one trip to the main thread; the nested calls then run directly.
  rt::ByteArray bytes = OnMainThread<rt::ByteArray>([&]() -> rt::ByteArray {
    for (const rt::String& c : GetCandidateNames(name)) {
      rt::ByteArray b = LoadBytesRaw(c);
      if (!b.IsNull()) return b;
    }
    return nullptr;
  });
  if (bytes.IsNull()) return bytes;
  if (Config::DebugMode && name == rt::String(mt::kDebugFileName)) return bytes;
  // Only archives named without a folder are descrambled. The tests look at the requested name,
  // not at the variant that was loaded.
  if (name.IndexOf(u'/') >= 0) return bytes;
  if (!name.EndsWith(mt::kArchiveExtension) && !name.EndsWith(mt::kArchiveAltExtension)) return bytes;
  if (!S().descramble) return bytes;
  return XorScrambler::Scramble(bytes);
}

rt::ByteArray ResourceLoader::LoadBytesIn(const rt::String& folder, const rt::String& name) {
  EnsureInit();
  return OnMainThread<rt::ByteArray>([&]() -> rt::ByteArray {
    for (const rt::String& c : GetCandidateNames(name)) {
      // The folder goes in front of the complete candidate, so density and language folders are
      // looked for inside it. Bytes are returned as loaded, without descrambling.
      rt::ByteArray b = LoadBytesRaw((folder + "/" + c).Replace(u'\\', u'/'));
      if (!b.IsNull()) return b;
    }
    return nullptr;
  });
}

// Reads through OpenRawStream, so an archive opened here is not descrambled, unlike one from
// OpenStreamIfExists.
rt::Ref<InputStreamBase> ResourceLoader::OpenStream(const rt::String& name) {
  return OnMainThread<rt::Ref<InputStreamBase>>([&]() -> rt::Ref<InputStreamBase> {
    for (const rt::String& c : GetCandidateNames(Config::LocalizePlatformText(name)))
      if (rt::Ref<ByteArrayInput> s = OpenRawStream(c)) return s;
    return nullptr;
  });
}

// The test is for the exact name, but LoadBytes then prefers variants: a listed plain name may
// yield its density or language version, while a name present only as a variant gives null.
rt::Ref<ByteArrayInput> ResourceLoader::OpenStreamIfExists(const rt::String& name) {
  if (!Exists(name)) return nullptr;
  const rt::ByteArray bytes = LoadBytes(name);
  return bytes.IsNull() ? nullptr : rt::New<ByteArrayInput>(bytes);
}

rt::Ref<ByteArrayInput> ResourceLoader::OpenRawStream(const rt::String& path) {
  const rt::ByteArray bytes = LoadBytesRaw(path);
  return bytes.IsNull() ? nullptr : rt::New<ByteArrayInput>(bytes);
}

void ResourceLoader::SetDescrambling(const rt::Array<int32_t>& table, bool on) {
  S().scrambleTable = table;
  S().descramble = on;
}

rt::ByteArray ResourceLoader::ReadUserDefaults(const rt::String& key) {
  if (key.IsNull()) rt::ThrowArgumentNull("key");
  uint8_t* buffer = nullptr;
  int32_t length = 0;
  const NativeEntries& native = native::Entries();
  native.UserDefaultsGetData(key.ToUtf8().c_str(), &buffer, &length);
  if (length <= 0 || buffer == nullptr) return nullptr;
  // The bytes are copied before the native buffer is released. An empty value and a missing one
  // both come back as null.
  rt::ByteArray bytes = rt::ByteArray::FromRange(buffer, buffer + length);
  native.FreeNativeBuffer(&buffer);
  return bytes;
}

void ResourceLoader::InstallEmptyIndex() {
  std::lock_guard<std::mutex> lock(S().indexMu);
  S().index = std::make_shared<NameSet>();
  // Marking the index ready, not kNone, keeps AcquireIndex from reading the shipped list again;
  // threads waiting for a build are woken with the empty set.
  S().indexState = State::kReady;
  S().indexReady.notify_all();
}

void ResourceLoader::Register() { ClassRegistry::Hooks().resetResourceIndex = [] { InstallEmptyIndex(); }; }

// This getter and the next do not start Init, so they return null until something else has.
rt::String ResourceLoader::get_DeviceCountry() {
  std::lock_guard<std::mutex> lock(S().deviceMu);
  return S().country;
}
rt::String ResourceLoader::get_DeviceLanguage() {
  std::lock_guard<std::mutex> lock(S().deviceMu);
  return S().language;
}
int32_t ResourceLoader::get_DensityBucket() { return Bucket(); }
bool ResourceLoader::get_Descramble() { return S().descramble; }
rt::Array<int32_t> ResourceLoader::get_ScrambleTable() { return S().scrambleTable; }

void ResourceLoader::ResetForTests() {
  State& s = S();
  {
    std::lock_guard<std::mutex> lock(s.deviceMu);
    // The null makes the next EnsureInit run Init again, as kNone below makes the next existence
    // test rebuild the index. The two locks are taken one after the other, not together.
    s.country = nullptr;
    s.language = nullptr;
    s.bucket = 0;
  }
  s.scrambleTable = nullptr;
  s.descramble = false;
  std::lock_guard<std::mutex> lock(s.indexMu);
  s.index = nullptr;
  s.indexState = State::kNone;
}

}  // namespace vmf
