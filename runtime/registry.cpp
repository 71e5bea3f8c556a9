/*
 * Keeps one shared set of type, field, method and enum descriptions, looked up by name. Adding an
 * entry whose key exists replaces it, so registering twice leaves one. Lookups return pointers to
 * the stored entries, not copies, so ClearForTests ends the life of what they point to. The mutex
 * covers the lookup itself, not the later use of its result.
 */
#include "runtime/registry.h"

namespace rt::reflect {

Registry& Registry::Instance() {
  static Registry r;
  return r;
}

void Registry::AddType(TypeInfo t) {
  std::lock_guard<std::mutex> lock(mu_);
  // The key is copied first, because the move on the next line may empty t.fullName.
  String key = t.fullName;
  types_[key] = std::move(t);
}

void Registry::AddField(FieldInfo f) {
  std::lock_guard<std::mutex> lock(mu_);
  for (auto& e : fields_)
    if (e.owner == f.owner && e.name == f.name) {
      e = std::move(f);
      return;
    }
  fields_.push_back(std::move(f));
}

void Registry::AddMethod(MethodInfo m) {
  std::lock_guard<std::mutex> lock(mu_);
  // Overloads, and static and instance methods of one name, stay separate entries; only a full
  // match is replaced.
  for (auto& e : methods_)
    if (e.owner == m.owner && e.name == m.name && e.isStatic == m.isStatic && e.parameterTypes == m.parameterTypes) {
      e = std::move(m);
      return;
    }
  methods_.push_back(std::move(m));
}

void Registry::AddEnum(EnumInfo e) {
  std::lock_guard<std::mutex> lock(mu_);
  String key = e.fullName;
  enums_[key] = std::move(e);
}

const TypeInfo* Registry::FindType(const String& fullName) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = types_.find(fullName);
  return it == types_.end() ? nullptr : &it->second;
}

std::vector<const FieldInfo*> Registry::FieldsOf(const String& owner) const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<const FieldInfo*> r;
  for (auto& f : fields_)
    if (f.owner == owner) r.push_back(&f);
  return r;
}

const FieldInfo* Registry::FindField(const String& owner, const String& name) const {
  std::lock_guard<std::mutex> lock(mu_);
  for (auto& f : fields_)
    if (f.owner == owner && f.name == name) return &f;
  return nullptr;
}

const MethodInfo* Registry::FindMethod(const String& owner, const String& name) const {
  // With overloads the first one in the list wins; MethodsOf gives them all.
  std::lock_guard<std::mutex> lock(mu_);
  for (auto& m : methods_)
    if (m.owner == owner && m.name == name) return &m;
  return nullptr;
}

std::vector<const MethodInfo*> Registry::MethodsOf(const String& owner) const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<const MethodInfo*> r;
  for (auto& m : methods_)
    if (m.owner == owner) r.push_back(&m);
  return r;
}

const EnumInfo* Registry::FindEnum(const String& fullName) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = enums_.find(fullName);
  return it == enums_.end() ? nullptr : &it->second;
}

std::vector<const TypeInfo*> Registry::Types() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<const TypeInfo*> r;
  for (auto& [k, t] : types_) r.push_back(&t);
  return r;
}

// Takes no lock itself, since FindType locks the non-recursive mutex on each step. A type counts
// as its own subclass, even when unregistered, because the names are compared before the lookup.
bool Registry::IsSubclassOf(const String& type, const String& base) const {
  String cur = type;
  // The bound ends a chain of bases that loops. With C based on B and B on A, asking for A
  // succeeds at depth 2.
  for (int depth = 0; depth < 64 && !cur.IsNull(); ++depth) {
    if (cur == base) return true;
    const TypeInfo* t = FindType(cur);
    if (!t) return false;
    cur = t->baseName;
  }
  return false;
}

void Registry::ClearForTests() {
  std::lock_guard<std::mutex> lock(mu_);
  types_.clear();
  fields_.clear();
  methods_.clear();
  enums_.clear();
}

}  // namespace rt::reflect
