// Base of engine components the process has one of, on an engine object named after the
// component's class. Nothing is cached: every static operation searches the live objects by name.
// Instances fill their private fields from a key=value settings resource once and push marked
// fields to same-named properties or registered setting entries.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "framework/app/app_core.h"
#include "framework/containers/settings_fields.h"
#include "runtime/array.h"
#include "runtime/delegate.h"
#include "runtime/object.h"

namespace vmf {

struct SettingEntry {
  rt::String name;
  rt::Ref<rt::Object> extra;  // carried along, not interpreted here
  rt::Delegate<void(const rt::Ref<rt::Object>&)> callback;
};

namespace singleton {

// The engine object name for a class: its short name matched against the name pattern.
rt::String ObjectName(const rt::String& fullClassName);
// Classes whose full name holds the group marker live under one group object.
bool NeedsGroup(const rt::String& fullClassName);
rt::Ref<engine::GameObject> FindOrCreateGroup();
// True when the object still carries a live behaviour.
bool HasLiveBehaviour(const rt::Ref<engine::GameObject>& host);
// Settings text of the class's resource; null when there is none or settings are not read.
void LoadSettingsInto(rt::Object& self, const rt::String& runtimeClassName);
void ApplyFields(rt::Object& self, const rt::String& runtimeClassName, bool phase,
                 const rt::Array<SettingEntry>& entries);

}  // namespace singleton

template <class T>
class SingletonComponent : public engine::Behaviour {
 public:
  static rt::Ref<AppCore> Core() { return AppCore::get_Instance(); }
  static rt::String GetName() { return singleton::ObjectName(T::StaticClassName()); }
  static bool Exists() { return !engine::GameObject::Find(GetName()).IsNull(); }
  static rt::Ref<T> Find() {
    auto host = engine::GameObject::Find(GetName());
    return host ? host->template GetComponent<T>() : nullptr;
  }
  static rt::Ref<engine::GameObject> GetOrCreateHost() {
    rt::Ref<engine::GameObject> group;
    if (singleton::NeedsGroup(T::StaticClassName())) group = singleton::FindOrCreateGroup();
    auto host = engine::GameObject::Find(GetName());
    if (!host) {
      host = engine::GameObject::Create(GetName());
      if (group) host->transform()->SetParent(group->transform(), true);
      host->template AddComponent<T>();
      return host;
    }
    if (!singleton::HasLiveBehaviour(host)) host->template AddComponent<T>();
    return host;
  }

  // Once per instance; off the device the fields keep their configured values.
  void LoadSettings() {
    if (loaded_) return;
    loaded_ = true;
    singleton::LoadSettingsInto(*this, GetClassName());
    OnSettingsLoaded();
  }
  void Apply(bool phase) { singleton::ApplyFields(*this, GetClassName(), phase, GetEntries()); }
  void ApplyOn() { Apply(true); }
  void ApplyOff() { Apply(false); }
  void AddEntry(const rt::String& name, const rt::Ref<rt::Object>& extra,
                rt::Delegate<void(const rt::Ref<rt::Object>&)> callback) {
    entries_.push_back(SettingEntry{name, extra, std::move(callback)});
  }
  rt::Array<SettingEntry> GetEntries() {
    entries_.clear();
    RegisterEntries();
    return rt::Array<SettingEntry>::FromVector(entries_);
  }

 protected:
  virtual void OnSettingsLoaded() {}
  virtual void RegisterEntries() {}

 private:
  bool loaded_ = false;
  std::vector<SettingEntry> entries_;
};

}  // namespace vmf
