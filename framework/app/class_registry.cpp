/*
 * Holds one process-wide state and uses it to move the host object between applications and to
 * work briefly inside another one. A switch runs through OnMain into RunSwitch, which records the
 * launch values, destroys the old AppCore, releases media and adds the new main component. Queries
 * and save transfers go through WithApplication, which brackets their work with BeginApplication
 * and EndApplication so that the folder name and scramble key are put back. The folder name is
 * saved in a single slot, so these brackets must not nest. Applications have to be registered
 * before any of this, since lookups read just the map.
 */
#include "framework/app/class_registry.h"

#include <algorithm>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/storage/corrupt_data_exception.h"
#include "framework/storage/save_slot_store.h"
#include "framework/storage/serializer.h"
#include "framework/storage/xor_scrambler.h"
#include "runtime/exceptions.h"
#include "runtime/throw.h"

namespace vmf {

namespace {

// The name goes between two pieces: for "Chess" the text is "Application Chess cannot be loaded."
constexpr const char* kErrorPrefix = "Application ";
constexpr const char* kNotLoadable = " cannot be loaded.";
constexpr const char* kNoMainClass = " has no main class.";
constexpr const char* kNoHost = "The host object of the applications is missing.";
constexpr const char* kEntryLoadFailed = "No entry for application ";
constexpr const char* kEntryMissing = "No entry class in application ";
constexpr const char* kEntryWrongType = "The entry class is not an application entry: ";
constexpr const char* kHostLoadFailed = "No host entry for application ";
constexpr const char* kHostMissing = "No host entry class in application ";
constexpr const char* kHostWrongType = "The host entry class is not a host entry: ";

using TypeSnapshot = std::map<rt::String, rt::Ref<rt::Object>>;  // field name -> value
using AssemblySnapshot = std::map<rt::String, TypeSnapshot>;     // type name -> fields

// A null loadedAssembly means the home application is current. The members have no lock, which is
// why switches and transfers are passed to the main thread.
struct State {
  std::map<rt::String, rt::Ref<ApplicationInfo>> apps;
  rt::String homeMainType;
  rt::Ref<ApplicationInfo> loadedAssembly;
  rt::String assemblyName = ClassRegistry::kHomeAssemblyName;
  int32_t launchValue = 0;
  int32_t launchFlags = 0;
  rt::Ref<HostEntry> defaultEntry;
  rt::String savedBaseName = rt::String::Empty();
  std::vector<std::pair<rt::String, rt::ByteArray>> keys;  // in registration order
  std::map<rt::String, AssemblySnapshot> snapshots;
  ClassRegistry::SwitchHooks hooks;
};

// The local static is built on the first call, so a registration made during static initialisation
// already finds a constructed state.
State& S() {
  static State s;
  return s;
}

void LogFailure(std::exception_ptr e) { Log::PrintObject(rt::BoxValue(rt::DescribeException(e))); }

// The null test comes first so that Trim is not called on a null string. A name of spaces alone
// counts as blank.
bool IsBlank(const rt::String& s) { return s.IsNull() || s.Trim().IsEmpty(); }

// Calling an empty std::function throws, so a hook nobody has set is skipped here.
void Call(const std::function<void()>& f) {
  if (f) f();
}

// Can still return null, when the home application has not been registered; callers have to test
// for it.
rt::Ref<ApplicationInfo> OrHome(const rt::Ref<ApplicationInfo>& assembly) {
  return assembly ? assembly : ClassRegistry::LoadAssembly(ClassRegistry::kHomeAssemblyName);
}

// Runs on the main thread through the core when there is one.
void OnMain(const std::function<void()>& body) {
  auto core = AppCore::get_Instance();
  if (core) {
    // Callers capture locals by reference and read the result straight afterwards, so body must
    // have finished when this returns.
    core->RunOnMainThread(body, true);
  } else {
    body();
  }
}

// The body must return a value, because the result is held while EndApplication runs. If no entry
// can be made, the body is skipped and a default R comes back, with no exception: an import then
// stores nothing and a query gives null.
template <class F>
auto WithApplication(const rt::String& name, F body) -> decltype(body(rt::Ref<AppEntry>())) {
  using R = decltype(body(rt::Ref<AppEntry>()));
  auto entry = ClassRegistry::BeginApplication(name);
  if (!entry) return R();
  try {
    R result = body(entry);
    ClassRegistry::EndApplication();
    return result;
  } catch (...) {
    // BeginApplication has succeeded by now, so the borrowed folder and key must be given back
    // before the exception goes on.
    ClassRegistry::EndApplication();
    throw;
  }
}

}  // namespace

ClassRegistry::SwitchHooks& ClassRegistry::Hooks() { return S().hooks; }

// A second registration under the same name replaces the first.
void ClassRegistry::RegisterApplication(const rt::Ref<ApplicationInfo>& app) {
  if (!app) rt::ThrowArgumentNull("app");
  S().apps[app->Name] = app;
}

rt::Ref<ApplicationInfo> ClassRegistry::LoadAssembly(const rt::String& name) {
  auto it = S().apps.find(name);
  return it == S().apps.end() ? nullptr : it->second;
}

void Bootstrap::Run() { ClassRegistry::RunSwitch(*this); }

void ClassRegistry::RunSwitch(const Bootstrap& request) {
  State& s = S();
  rt::Ref<engine::GameObject> host = engine::GameObject::Find(kHostObjectName);
  if (!host) host = engine::GameObject::Find(kHostObjectFallbackName);
  if (!host) throw rt::InvalidOperationException(kNoHost);

  int32_t flags = request.Flags;
  const bool toHome = rt::String::IsNullOrEmpty(request.Name);
  // The home request is marked in the recorded flags: 1 becomes 0x21. Code that reads the launch
  // flags sees this bit even if the caller did not pass it.
  if (toHome) flags |= 0x20;
  s.launchValue = request.Value;
  s.launchFlags = flags;

  Call(s.hooks.disposeLayers);
  if (auto curtain = engine::GameObject::Find(kCurtainObjectName)) engine::Object::Destroy(curtain);

  if (!toHome) {
    auto assembly = LoadAssembly(request.Name);
    if (!assembly) throw rt::InvalidOperationException(kErrorPrefix + request.Name + kNotLoadable);
    auto main = host->GetComponent<AppCore>();
    // Recorded only while still null, so it keeps the main type seen at the first switch away. On
    // a later switch from one application to another, the component found here is no longer the
    // home one. It has to be read before the component is destroyed.
    if (s.homeMainType.IsNull() && main) s.homeMainType = main->GetClassName();
    if (main) engine::Object::Destroy(main);
    ReleaseMedia();
    Config::DataFolderName = request.Name + kBaseNameSuffix;
    s.loadedAssembly = assembly;
    s.assemblyName = request.Name;
    // The fixed name "AppMain" wins; otherwise the lower-cased application name is tried, so
    // "Chess" looks for "chess_main". A class registered with an empty factory is treated like a
    // missing one.
    auto cls = assembly->Classes.find(kMainClassName);
    if (cls == assembly->Classes.end())
      cls = assembly->Classes.find(request.Name.ToLowerInvariant() + kMainClassSuffix);
    if (cls == assembly->Classes.end() || !cls->second)
      throw rt::InvalidOperationException(kErrorPrefix + request.Name + kNoMainClass);
    host->AddComponent(cls->second());
    Config::NetworkEnabled = false;
    // Bits 2 and 4 are independent: flags of 6 set both host flags, flags of 2 only the first.
    Config::HostFlagA = (flags & 2) == 2;
    Config::HostFlagB = (flags & 4) == 4;
  } else {
    // With no recorded type, no switch away has replaced a home main component, so there is
    // nothing to bring back. The layers and curtain are already gone at this point, but the
    // resource index is not reset.
    if (s.homeMainType.IsNull()) return;
    if (auto main = host->GetComponent<AppCore>()) engine::Object::Destroy(main);
    ReleaseMedia();
    Config::DataFolderName = rt::String::Empty();
    s.loadedAssembly = nullptr;
    s.assemblyName = kHomeAssemblyName;
    Config::HostFlagA = false;
    auto home = LoadAssembly(kHomeAssemblyName);
    // The lookup uses the name GetClassName gave, so the home application must register its main
    // class under exactly that name. Without a home application the iterator is a placeholder, and
    // the test of home first keeps it from being compared.
    auto cls = home ? home->Classes.find(s.homeMainType) : decltype(home->Classes.end())();
    if (!home || cls == home->Classes.end() || !cls->second)
      throw rt::InvalidOperationException(kErrorPrefix + rt::String(kHomeAssemblyName) + kNoMainClass);
    host->AddComponent(cls->second());
  }
  Call(s.hooks.resetResourceIndex);
}

// Bootstrap takes flags before value, the reverse of the order here. The lambda holds its own
// reference to the request, which is also what the caller gets back.
rt::Ref<rt::Object> ClassRegistry::SwitchApplication(const rt::String& name, int32_t value, int32_t flags) {
  auto request = rt::New<Bootstrap>(name, flags, value);
  OnMain([request] { request->Run(); });
  return request;
}

rt::Ref<QueryResult> ClassRegistry::QueryApplication(const rt::String& name, int32_t argument) {
  rt::Ref<QueryResult> result;
  OnMain(
      [&] { result = WithApplication(name, [&](const rt::Ref<AppEntry>& entry) { return entry->Query(argument); }); });
  return result;
}

// The blob is a count followed by that many blocks in index order: if NextGeneration gives 3, it
// holds 3 and then the payloads of 0, 1 and 2. ImportSaves reads the same layout, so both must
// change together.
rt::ByteArray ClassRegistry::ExportSaves(const rt::String& name) {
  rt::ByteArray result;
  OnMain([&] {
    result = WithApplication(name, [&](const rt::Ref<AppEntry>&) {
      auto store = SaveSlotStore::OpenWithKey(0, name, GetKey(name));
      auto out = rt::New<ByteArrayOutput>();
      const int32_t n = store->NextGeneration();
      Serializer::WriteInt32(out, n);
      for (int32_t i = 0; i < n; ++i) {
        const rt::ByteArray payload = store->LoadIndex(i);
        // A gap stops the export, because ImportSaves rejects a blob with a null block.
        if (payload.IsNull()) throw CorruptDataException();
        Serializer::WriteBytes(out, payload, true);
      }
      store->Close();
      return out->ToArray();
    });
  });
  return result;
}

void ClassRegistry::ImportSaves(const rt::String& name, const rt::ByteArray& bytes) {
  OnMain([&] {
    WithApplication(name, [&](const rt::Ref<AppEntry>&) {
      // Every block is read and checked before the first is stored, so a damaged blob changes no save.
      std::vector<rt::ByteArray> blocks;
      try {
        auto in = rt::New<ByteArrayInput>(bytes);
        const int32_t count = Serializer::ReadInt32(in);
        if (count < 0) throw CorruptDataException();
        for (int32_t i = 0; i < count; ++i) {
          blocks.push_back(Serializer::ReadBytes(in, true));
          if (blocks.back().IsNull()) throw CorruptDataException();  // a save cannot be missing
        }
      } catch (const CorruptDataException&) {
        // Handlers are tried in order, so this one and the next must stand before the general one,
        // which turns other runtime exceptions into corrupt data.
        throw;
      } catch (const rt::NullReferenceException&) {
        throw;  // no blob at all
      } catch (const rt::Exception&) {
        throw CorruptDataException();  // cut short
      }
      const int32_t n = static_cast<int32_t>(blocks.size());
      auto store = SaveSlotStore::OpenWithKey(0, name, GetKey(name));
      // Blocks go to the indices they were exported from, starting at 0. Two blocks write 0 and 1;
      // higher indices are not written here.
      for (int32_t i = 0; i < n; ++i) store->SaveBytes(i, blocks[static_cast<size_t>(i)]);
      store->Close();
      return 0;
    });
  });
}

// Each failure is logged and answered with null, so callers test the result instead of catching.
// Only an unregistered application also notifies; the factory is called anew each time.
rt::Ref<AppEntry> ClassRegistry::CreateEntry(const rt::String& name) {
  auto assembly = LoadAssembly(name);
  if (!assembly) {
    Log::PrintAndNotify(kEntryLoadFailed + name);
    return nullptr;
  }
  if (!assembly->EntryFactory) {
    Log::Print(kEntryMissing + name);
    return nullptr;
  }
  rt::Ref<rt::Object> made = assembly->EntryFactory();
  if (!made || !made.Is<AppEntry>()) {
    Log::Print(kEntryWrongType + name);
    return nullptr;
  }
  return made.As<AppEntry>();
}

// On null nothing has been changed and EndApplication must not be called; after any other result
// it must be called once.
rt::Ref<AppEntry> ClassRegistry::BeginApplication(const rt::String& name) {
  auto entry = CreateEntry(name);
  if (!entry) return nullptr;
  S().savedBaseName = Config::DataFolderName;
  // The home application uses the empty folder name, while "Chess" gives "Chess/". The name is set
  // before the storage is initialised, in the same order as in EndApplication.
  Config::DataFolderName = (IsBlank(name) || name == kHomeAssemblyName) ? rt::String::Empty() : name + kBaseNameSuffix;
  SaveSlotStore::InitDefaultStorage();
  XorScrambler::SaveKey();
  rt::ByteArray key = GetKey(name);
  // A registered key takes precedence; the entry is asked only when GetKey finds none. SaveKey has
  // to come before this, or RestoreKey would have no earlier key to return to.
  XorScrambler::SetKey(key.IsNull() ? entry->GetScrambleKey() : key);
  return entry;
}

void ClassRegistry::EndApplication() {
  Config::DataFolderName = S().savedBaseName;
  SaveSlotStore::InitDefaultStorage();
  XorScrambler::RestoreKey();
}

// Only a success is cached, so a failed call is tried again next time, and a home application
// registered later does not replace an entry already made.
rt::Ref<HostEntry> ClassRegistry::GetDefaultEntry() {
  State& s = S();
  if (s.defaultEntry) return s.defaultEntry;
  auto assembly = LoadAssembly(kHomeAssemblyName);
  if (!assembly) {
    Log::PrintAndNotify(rt::String(kHostLoadFailed) + kHomeAssemblyName);
    return nullptr;
  }
  if (!assembly->HostEntryFactory) {
    Log::Print(rt::String(kHostMissing) + kHomeAssemblyName);
    return nullptr;
  }
  rt::Ref<rt::Object> made = assembly->HostEntryFactory();
  if (!made || !made.Is<HostEntry>()) {
    Log::Print(rt::String(kHostWrongType) + kHomeAssemblyName);
    s.defaultEntry = nullptr;
    return nullptr;
  }
  s.defaultEntry = made.As<HostEntry>();
  return s.defaultEntry;
}

void ClassRegistry::RegisterKey(const rt::String& name, const rt::ByteArray& key) {
  if (IsBlank(name) || !GetKey(name).IsNull()) return;
  // GetKey gives null both for an unknown name and for one registered with a null key. This loop
  // catches the second case, so the first registration stands even if its key was null.
  for (const auto& entry : S().keys)
    if (entry.first == name) return;
  S().keys.emplace_back(name, key);
}

rt::ByteArray ClassRegistry::GetKey(const rt::String& name) {
  for (const auto& [n, key] : S().keys)
    if (n == name) return key;
  return nullptr;
}

void ClassRegistry::CollectKey(const rt::String& name) {
  if (IsBlank(name)) return;
  for (const auto& entry : S().keys)
    if (entry.first == name) return;
  auto entry = CreateEntry(name);
  if (!entry) return;
  // GetScrambleKey is the entry's own code and may change the current key, so the key is put back
  // whether the call returns or throws.
  const rt::ByteArray remembered = XorScrambler::CurrentKey();
  try {
    S().keys.emplace_back(name, entry->GetScrambleKey());
  } catch (...) {
    XorScrambler::SetKey(remembered);
    throw;
  }
  XorScrambler::SetKey(remembered);
}

// Returns the earliest registered name when several share a key, and null when none matches. A
// null key matches only a null key.
rt::String ClassRegistry::FindNameByKey(const rt::ByteArray& key) {
  for (const auto& [name, k] : S().keys) {
    if (k.IsNull() || key.IsNull()) {
      if (k.IsNull() && key.IsNull()) return name;
      continue;
    }
    // The length test must come first, since std::equal reads as many bytes from key as k has.
    if (k.Length() == key.Length() && std::equal(k.begin(), k.end(), key.begin())) return name;
  }
  return nullptr;
}

// Also asked again on restore, so a field is written back only if it qualifies under the
// configuration of that moment.
bool ClassRegistry::IsSnapshotField(const StaticField& field) {
  if (field.isConst || field.isReadOnly) return false;
  const bool deviceOfPlatform2 = Config::PlatformCode == 2 && !Config::OffDevice;
  if (!deviceOfPlatform2 && (field.declaredType == kExcludedTypeA || field.declaredType == kExcludedTypeB))
    return false;
  return true;
}

bool ClassRegistry::HasSnapshot(const rt::Ref<ApplicationInfo>& assembly) {
  auto app = OrHome(assembly);
  return app && S().snapshots.count(app->FullName) > 0;
}

void ClassRegistry::TakeSnapshot(const rt::Ref<ApplicationInfo>& assembly) {
  auto app = OrHome(assembly);
  if (!app) rt::ThrowNullReference();
  AssemblySnapshot snapshot;
  for (const StaticField& field : app->Statics) {
    // The type gets an entry even if all its fields are skipped. A field that is skipped or fails
    // to read has no saved value, and RestoreSnapshot leaves it as it is.
    TypeSnapshot& type = snapshot[field.typeName];
    if (!IsSnapshotField(field)) continue;
    try {
      const rt::Ref<rt::Object> value = field.get();
      type[field.name] = field.copy ? field.copy(value) : DeepCopy(value);
    } catch (const rt::Exception&) {
      LogFailure(std::current_exception());
    }
  }
  S().snapshots[app->FullName] = std::move(snapshot);
}

void ClassRegistry::RestoreSnapshot(const rt::Ref<ApplicationInfo>& assembly) {
  auto app = OrHome(assembly);
  if (!app) return;
  auto found = S().snapshots.find(app->FullName);
  if (found == S().snapshots.end()) return;
  const AssemblySnapshot& snapshot = found->second;
  for (const StaticField& field : app->Statics) {
    auto type = snapshot.find(field.typeName);
    if (type == snapshot.end() || !IsSnapshotField(field)) continue;
    auto saved = type->second.find(field.name);
    if (saved == type->second.end()) continue;
    try {
      // Copied a second time so that the running application never holds the saved array itself.
      // If a static {1, 2} is restored and its first element then changed, the snapshot still has
      // {1, 2} for the next start.
      field.set(field.copy ? field.copy(saved->second) : DeepCopy(saved->second));
    } catch (const rt::Exception&) {
      LogFailure(std::current_exception());
    }
  }
}

// A null loaded application stands for home in both calls. If home is not registered, no snapshot
// is found and TakeSnapshot throws.
void ClassRegistry::SnapshotOrRestore() {
  auto loaded = get_LoadedAssembly();
  if (HasSnapshot(loaded)) {
    RestoreSnapshot(loaded);
  } else {
    TakeSnapshot(loaded);
  }
}

rt::Ref<rt::Object> ClassRegistry::DeepCopy(const rt::Ref<rt::Object>& value) {
  using class_registry_detail::Copier;
  if (!value) return value;
    // The array kinds statics hold; any other object is shared.
#define VMF_COPY_ARRAY(E) \
  if (rt::IsBoxed<rt::Array<E>>(value)) return rt::BoxValue(Copier<rt::Array<E>>::Copy(rt::Unbox<rt::Array<E>>(value)));
  // Nested arrays listed here are copied at both levels. An array of object references gets a new
  // array with the same objects in it, even where such an object is itself a boxed array. A kind
  // not listed is shared, so a static of a new array type needs a line here unless its own copy
  // function handles it.
  VMF_COPY_ARRAY(bool)
  VMF_COPY_ARRAY(uint8_t)
  VMF_COPY_ARRAY(int16_t)
  VMF_COPY_ARRAY(int32_t)
  VMF_COPY_ARRAY(int64_t)
  VMF_COPY_ARRAY(float)
  VMF_COPY_ARRAY(double)
  VMF_COPY_ARRAY(rt::String)
  VMF_COPY_ARRAY(rt::Ref<rt::Object>)
  VMF_COPY_ARRAY(rt::Array<int32_t>)
  VMF_COPY_ARRAY(rt::Array<uint8_t>)
  VMF_COPY_ARRAY(rt::Array<rt::String>)
#undef VMF_COPY_ARRAY
  return value;
}

void ClassRegistry::ReleaseMedia() {
  Call(S().hooks.releaseSounds);
  Call(S().hooks.unloadSpritePacks);
  Call(S().hooks.releaseImages);
}

bool ClassRegistry::IsHomeApplication() { return !S().loadedAssembly; }
rt::Ref<ApplicationInfo> ClassRegistry::get_LoadedAssembly() { return S().loadedAssembly; }
rt::String ClassRegistry::get_AssemblyName() { return S().assemblyName; }
int32_t ClassRegistry::get_LaunchValue() { return S().launchValue; }
int32_t ClassRegistry::get_LaunchFlags() { return S().launchFlags; }
// Sets the flags to 1, not to the initial 0, and leaves the launch value alone.
void ClassRegistry::ResetLaunchFlags() { S().launchFlags = 1; }
rt::String ClassRegistry::get_HomeMainType() { return S().homeMainType; }

// Replaces the whole state, so hooks, keys, snapshots and the cached host entry go too and must be
// set up again.
void ClassRegistry::ResetForTests() { S() = State(); }
// Changes what IsHomeApplication answers but not get_AssemblyName, which keeps its earlier value.
void ClassRegistry::SetLoadedAssemblyForTests(const rt::Ref<ApplicationInfo>& app) { S().loadedAssembly = app; }

}  // namespace vmf
