// The applications one host program runs, and the switch between them. Each application is
// registered explicitly (no run-time reflection): its name, its classes by name (the main
// component among them), its entry and host-entry factories, its scramble key and its resettable
// statics. A switch replaces the host object's main component; queries and save transfers borrow
// another application's storage base name and scramble key for their length. With shared
// preferences the statics of an application are snapshot at its first start and written back as
// fresh copies at every later start.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

// The dictionary an application's query answers.
class QueryResult : public rt::Object {
  RT_CLASS("vmf.QueryResult")

 public:
  std::map<rt::String, rt::Ref<rt::Object>> items;
};

// The entry object of a loadable application.
class AppEntry : public rt::Object {
  RT_CLASS("vmf.AppEntry")

 public:
  virtual rt::Ref<QueryResult> Query(int32_t argument) = 0;
  virtual rt::ByteArray GetScrambleKey() = 0;
};

// Implemented by one class of the home application; handed to callbacks as it is.
class HostEntry : public rt::Object {
  RT_CLASS("vmf.HostEntry")
};

// One resettable static of an application: where it lives, its declared type and kind, and boxed
// access. The copy function makes the value written back at a restart; by default arrays are
// copied at every level and other objects shared.
struct StaticField {
  rt::String typeName;
  rt::String name;
  rt::String declaredType;
  bool isConst = false;
  bool isReadOnly = false;
  std::function<rt::Ref<rt::Object>()> get;
  std::function<void(const rt::Ref<rt::Object>&)> set;
  std::function<rt::Ref<rt::Object>(const rt::Ref<rt::Object>&)> copy;

  template <class T>
  static StaticField Of(const rt::String& typeName, const rt::String& name, T* storage,
                        const rt::String& declaredType = rt::String::Empty());
};

class ApplicationInfo : public rt::Object {
  RT_CLASS("vmf.ApplicationInfo")

 public:
  using ComponentFactory = std::function<rt::Ref<engine::Component>()>;
  using ObjectFactory = std::function<rt::Ref<rt::Object>()>;

  explicit ApplicationInfo(const rt::String& name) : Name(name), FullName(name) {}

  rt::String Name;
  rt::String FullName;
  // Classes by name; the main component class is found among them.
  std::map<rt::String, ComponentFactory> Classes;
  ObjectFactory EntryFactory;      // the first non-abstract class implementing AppEntry
  ObjectFactory HostEntryFactory;  // the home application's HostEntry
  rt::String SettingsClass;
  std::vector<StaticField> Statics;
};

// What a switch asks for: an application by name (null or empty: the home application).
class Bootstrap : public rt::Object {
  RT_CLASS("vmf.Bootstrap")

 public:
  Bootstrap(const rt::String& name, int32_t flags, int32_t value) : Name(name), Flags(flags), Value(value) {}
  // Runs the switch on the calling (main) thread.
  void Run();

  rt::String Name;
  int32_t Flags;
  int32_t Value;
};

class ClassRegistry {
 public:
  static constexpr const char* kHomeAssemblyName = "HarbourGame";
  static constexpr const char* kHostObjectName = "AppHost";
  static constexpr const char* kHostObjectFallbackName = "AppRoot";
  static constexpr const char* kCurtainObjectName = "SwitchCurtain";
  static constexpr const char* kMainClassName = "AppMain";
  static constexpr const char* kMainClassSuffix = "_main";
  static constexpr const char* kBaseNameSuffix = "/";
  // Declared types whose statics stay out of snapshots unless on the device of platform 2.
  static constexpr const char* kExcludedTypeA = "engine.Texture2D";
  static constexpr const char* kExcludedTypeB = "vmf.PixelImage";

  // Steps of a switch that belong to other subsystems: the off-screen layers' disposal, the
  // release of sound players, sprite packs and images, and the resource loader's new index.
  struct SwitchHooks {
    std::function<void()> disposeLayers;
    std::function<void()> releaseSounds;
    std::function<void()> unloadSpritePacks;
    std::function<void()> releaseImages;
    std::function<void()> resetResourceIndex;
  };
  static SwitchHooks& Hooks();

  // Start-up registration; the home application registers under kHomeAssemblyName.
  static void RegisterApplication(const rt::Ref<ApplicationInfo>& app);
  static rt::Ref<ApplicationInfo> LoadAssembly(const rt::String& name);

  static rt::Ref<rt::Object> SwitchApplication(const rt::String& name, int32_t value, int32_t flags);
  static rt::Ref<rt::Object> SwitchApplication(const rt::String& name, int32_t flags) {
    return SwitchApplication(name, 0, flags);
  }
  static rt::Ref<QueryResult> QueryApplication(const rt::String& name, int32_t argument);
  static rt::ByteArray ExportSaves(const rt::String& name);
  static void ImportSaves(const rt::String& name, const rt::ByteArray& bytes);

  static rt::Ref<AppEntry> CreateEntry(const rt::String& name);
  static rt::Ref<AppEntry> BeginApplication(const rt::String& name);
  static void EndApplication();
  static rt::Ref<HostEntry> GetDefaultEntry();

  static void RegisterKey(const rt::String& name, const rt::ByteArray& key);
  static rt::ByteArray GetKey(const rt::String& name);
  static void CollectKey(const rt::String& name);
  static rt::String FindNameByKey(const rt::ByteArray& key);

  static bool HasSnapshot(const rt::Ref<ApplicationInfo>& assembly);
  static void TakeSnapshot(const rt::Ref<ApplicationInfo>& assembly);
  static void RestoreSnapshot(const rt::Ref<ApplicationInfo>& assembly);
  // What the core's awake does with shared preferences: restore when a snapshot exists, else take one.
  static void SnapshotOrRestore();
  static rt::Ref<rt::Object> DeepCopy(const rt::Ref<rt::Object>& value);
  static void ReleaseMedia();

  static bool IsHomeApplication();
  static rt::Ref<ApplicationInfo> get_LoadedAssembly();
  static rt::String get_AssemblyName();
  static int32_t get_LaunchValue();
  static int32_t get_LaunchFlags();
  static void ResetLaunchFlags();
  static rt::String get_HomeMainType();

  // Back to the start state, with no application registered (tests).
  static void ResetForTests();
  static void SetLoadedAssemblyForTests(const rt::Ref<ApplicationInfo>& app);

 private:
  friend class Bootstrap;
  static void RunSwitch(const Bootstrap& request);
  static bool IsSnapshotField(const StaticField& field);
};

namespace class_registry_detail {
template <class T>
struct Copier {
  static T Copy(const T& v) { return v; }
};
template <class E>
struct Copier<rt::Array<E>> {
  static rt::Array<E> Copy(const rt::Array<E>& a) {
    if (a.IsNull()) return a;
    rt::Array<E> out(a.Length());
    for (int32_t i = 0; i < a.Length(); ++i) out[i] = Copier<E>::Copy(a[i]);
    return out;
  }
};
}  // namespace class_registry_detail

template <class T>
StaticField StaticField::Of(const rt::String& typeName, const rt::String& name, T* storage,
                            const rt::String& declaredType) {
  StaticField f;
  f.typeName = typeName;
  f.name = name;
  f.declaredType = declaredType;
  if constexpr (std::is_same_v<T, rt::Ref<rt::Object>>) {
    f.get = [storage] { return *storage; };
    f.set = [storage](const rt::Ref<rt::Object>& v) { *storage = v; };
  } else {
    f.get = [storage] { return rt::BoxValue(*storage); };
    f.set = [storage](const rt::Ref<rt::Object>& v) { *storage = rt::Unbox<T>(v); };
  }
  f.copy = [](const rt::Ref<rt::Object>& v) -> rt::Ref<rt::Object> {
    if constexpr (std::is_same_v<T, rt::Ref<rt::Object>>) {
      return ClassRegistry::DeepCopy(v);
    } else {
      if (!v) return v;
      return rt::BoxValue(class_registry_detail::Copier<T>::Copy(rt::Unbox<T>(v)));
    }
  };
  return f;
}

}  // namespace vmf
