// Reflection by name, replaced by explicit registries that code fills at start-up: types by full
// name with a factory, fields and properties with getter and setter, methods with an invoker,
// enumerations with their values. Registration is one line per entry.
#pragma once

#include <cstdint>
#include <functional>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "runtime/object.h"
#include "runtime/string.h"

namespace rt::reflect {

struct TypeInfo {
  String fullName;  // e.g. "vmf.SceneStack"; nested types use '+' as the managed runtime does
  String baseName;  // full name of the base type, null for none
  std::function<Ref<Object>()> factory;  // null for abstract or static types
};

struct FieldInfo {
  String owner;     // full name of the declaring type
  String name;
  String typeName;  // managed name of the value type, e.g. "Int32", "String", "Boolean"
  bool isStatic = true;
  bool isProperty = false;
  bool isPublic = true;
  // Values travel boxed; instance members receive their object, static ones a null reference.
  std::function<Ref<Object>(const Ref<Object>& self)> get;
  std::function<void(const Ref<Object>& self, const Ref<Object>& value)> set;  // null when read-only
};

struct MethodInfo {
  String owner;
  String name;
  bool isStatic = true;
  std::function<Ref<Object>(const Ref<Object>& self, const Array<Ref<Object>>& args)> invoke;
  // Class names of the parameters, for lookups by argument types; overloads differ in them.
  std::vector<String> parameterTypes = {};
};

struct EnumInfo {
  String fullName;
  std::vector<std::pair<String, int64_t>> values;  // in declaration order
};

class Registry {
 public:
  static Registry& Instance();

  void AddType(TypeInfo t);
  void AddField(FieldInfo f);
  void AddMethod(MethodInfo m);
  void AddEnum(EnumInfo e);

  const TypeInfo* FindType(const String& fullName) const;
  // Fields and properties declared by `owner`, in registration order.
  std::vector<const FieldInfo*> FieldsOf(const String& owner) const;
  const FieldInfo* FindField(const String& owner, const String& name) const;
  const MethodInfo* FindMethod(const String& owner, const String& name) const;
  // Methods declared by `owner`, overloads included, in registration order.
  std::vector<const MethodInfo*> MethodsOf(const String& owner) const;
  const EnumInfo* FindEnum(const String& fullName) const;
  std::vector<const TypeInfo*> Types() const;
  // True when `type` is `base` or derives from it through registered base names.
  bool IsSubclassOf(const String& type, const String& base) const;

  void ClearForTests();

 private:
  mutable std::mutex mu_;
  std::map<String, TypeInfo> types_;
  std::deque<FieldInfo> fields_;  // deque: entries keep their addresses
  std::deque<MethodInfo> methods_;
  std::map<String, EnumInfo> enums_;
};

// One-line registration helpers.
template <class T>
void RegisterType(const String& fullName, const String& baseName = nullptr) {
  TypeInfo t{fullName, baseName, nullptr};
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    t.factory = [] { return Ref<Object>(std::make_shared<T>()); };
  Registry::Instance().AddType(std::move(t));
}

// A static field of value type V reached through a pointer to its storage.
template <class V>
void RegisterStaticField(const String& owner, const String& name, V* storage, bool isPublic = true) {
  FieldInfo f;
  f.owner = owner;
  f.name = name;
  f.typeName = TypeName<V>::Get();
  f.isPublic = isPublic;
  f.get = [storage](const Ref<Object>&) { return BoxValue(*storage); };
  f.set = [storage](const Ref<Object>&, const Ref<Object>& v) { *storage = Unbox<V>(v); };
  Registry::Instance().AddField(std::move(f));
}

}  // namespace rt::reflect
