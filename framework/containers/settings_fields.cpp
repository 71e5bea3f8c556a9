/*
 * Keeps a list of classes with their registered fields and properties, searched linearly by owner
 * name. Add and SetBase create a missing class entry, so they may come in either order. Results
 * point into the vectors: don't hold them across a later Add, SetBase or ClearForTests.
 */
#include "framework/containers/settings_fields.h"

namespace vmf {

SettingsFields& SettingsFields::Instance() {
  static SettingsFields instance;
  return instance;
}

SettingsFields::Entry* SettingsFields::Find(const rt::String& owner) {
  for (auto& e : classes_)
    if (e.owner == owner) return &e;
  return nullptr;
}

const SettingsFields::Entry* SettingsFields::Find(const rt::String& owner) const {
  for (auto& e : classes_)
    if (e.owner == owner) return &e;
  return nullptr;
}

void SettingsFields::Add(const rt::String& owner, SettingField f) {
  Entry* e = Find(owner);
  if (!e) {
    classes_.push_back(Entry{owner, nullptr, {}});
    // Taken after the push, which may have moved the entries.
    e = &classes_.back();
  }
  e->fields.push_back(std::move(f));
}

void SettingsFields::SetBase(const rt::String& owner, const rt::String& base) {
  Entry* e = Find(owner);
  if (!e) {
    classes_.push_back(Entry{owner, base, {}});
    return;
  }
  e->base = base;
}

const std::vector<SettingField>& SettingsFields::Of(const rt::String& owner) const {
  static const std::vector<SettingField> none;
  const Entry* e = Find(owner);
  return e ? e->fields : none;
}

const SettingField* SettingsFields::FindPrivateField(const rt::String& owner, const rt::String& name) const {
  for (const auto& f : Of(owner))
    if (!f.isProperty && !f.isPublic && f.name == name) return &f;
  return nullptr;
}

const SettingField* SettingsFields::FindPublicProperty(const rt::String& owner, const rt::String& name) const {
  // Starts at the class itself, so its own property hides a base's of the same name. A null or
  // unregistered base ends the walk.
  for (const Entry* e = Find(owner); e; e = e->base.IsNull() ? nullptr : Find(e->base))
    for (const auto& f : e->fields)
      if (f.isProperty && f.isPublic && f.name == name) return &f;
  return nullptr;
}

void SettingsFields::ClearForTests() { classes_.clear(); }

}  // namespace vmf
