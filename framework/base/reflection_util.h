// Types, fields, properties and methods found by name in the explicit registry and used through
// it. Lookups take public static members first, then public instance members; every lookup
// failure is an error naming what was sought.
#pragma once

#include <cstdint>

#include "framework/base/result_conversion.h"
#include "runtime/registry.h"

namespace vmf {

// An enumeration value as the registry's invokers receive it: its class name is the enumeration's.
class EnumValue final : public rt::Object {
 public:
  EnumValue(rt::String type, int64_t v) : typeName(std::move(type)), value(v) {}
  rt::String GetClassName() const override { return typeName; }
  bool Equals(const rt::Ref<rt::Object>& o) const override {
    auto* e = dynamic_cast<const EnumValue*>(o.Get());
    return e && e->typeName == typeName && e->value == value;
  }
  rt::String typeName;
  int64_t value;
};

// A code assembly: the registered types whose full names begin with its name and a dot.
struct AssemblyRef {
  rt::String name;
};

class ReflectionUtil {
 public:
  // "assembly::Type.Name" names the assembly explicitly.
  static constexpr const char* kTypeNamePattern = "^([A-Za-z0-9_.]+)::(.+)$";
  static constexpr char16_t kNestedSeparator = u'+';
  // A type whose assembly is named in full, and the name that means the framework's own assembly.
  static constexpr const char* kSpecialTypeName = "vmf.Config";
  static constexpr const char* kSpecialAssembly = "vmf";
  static constexpr const char* kOwnAssemblyName = "framework";
  static constexpr const char* kOwnAssemblyType = "vmf.Config";

  static AssemblyRef FindAssembly(const rt::String& typeName);
  static const rt::reflect::TypeInfo* FindType(const rt::String& typeName);
  static const rt::reflect::FieldInfo* FindField(const rt::reflect::TypeInfo* type, const rt::String& name);
  static const rt::reflect::FieldInfo* FindProperty(const rt::reflect::TypeInfo* type, const rt::String& name);
  // A null argument list looks up by name alone; otherwise by name and the arguments' class names,
  // where a null argument matches no parameter. A signature written after the name is ignored.
  static const rt::reflect::MethodInfo* FindMethod(const rt::reflect::TypeInfo* type, const rt::String& name,
                                                   const rt::Array<rt::Ref<rt::Object>>& args);
  static const rt::reflect::FieldInfo* FindFieldByTypeName(const rt::String& typeName, const rt::String& name) {
    return FindField(FindType(typeName), name);
  }
  static const rt::reflect::FieldInfo* FindPropertyByTypeName(const rt::String& typeName, const rt::String& name) {
    return FindProperty(FindType(typeName), name);
  }
  static const rt::reflect::MethodInfo* FindMethodByTypeName(const rt::String& typeName, const rt::String& name,
                                                             const rt::Array<rt::Ref<rt::Object>>& args) {
    return FindMethod(FindType(typeName), name, args);
  }

  static rt::Ref<rt::Object> InvokeStatic(const rt::String& typeName, const rt::String& method,
                                          const rt::Array<rt::Ref<rt::Object>>& args);
  static rt::Ref<rt::Object> Invoke(const rt::Ref<rt::Object>& target, const rt::String& method,
                                    const rt::Array<rt::Ref<rt::Object>>& args);
  // The field, or when anything on the field path fails, the property of that name.
  static void SetStatic(const rt::String& typeName, const rt::String& member, const rt::Ref<rt::Object>& value);
  static void Set(const rt::Ref<rt::Object>& target, const rt::String& member, const rt::Ref<rt::Object>& value);
  static rt::Ref<rt::Object> ToEnum(const rt::String& typeName, int32_t value);

  template <class T>
  static T GetStaticValue(const rt::String& typeName, const rt::String& member) {
    return GetConverted<T>(nullptr, typeName, member);
  }
  template <class T>
  static T GetStaticRef(const rt::String& typeName, const rt::String& member) {
    return GetConverted<T>(nullptr, typeName, member);
  }
  template <class T>
  static T GetValue(const rt::Ref<rt::Object>& target, const rt::String& member) {
    return GetConverted<T>(target, TypeOf(target), member);
  }
  template <class T>
  static T CallMethod(const rt::Ref<rt::Object>& target, const rt::String& method,
                      const rt::Array<rt::Ref<rt::Object>>& args) {
    return ResultAs<T>::From(Invoke(target, method, args));
  }
  template <class T>
  static T CallMethodRef(const rt::Ref<rt::Object>& target, const rt::String& method,
                         const rt::Array<rt::Ref<rt::Object>>& args) {
    return CallMethod<T>(target, method, args);
  }
  template <class T>
  static T CallStatic(const rt::String& typeName, const rt::String& method,
                      const rt::Array<rt::Ref<rt::Object>>& args) {
    return ResultAs<T>::From(InvokeStatic(typeName, method, args));
  }
  template <class T>
  static T CallStaticRef(const rt::String& typeName, const rt::String& method,
                         const rt::Array<rt::Ref<rt::Object>>& args) {
    return CallStatic<T>(typeName, method, args);
  }

 private:
  static rt::String TypeOf(const rt::Ref<rt::Object>& target);
  static void SetMember(const rt::Ref<rt::Object>& target, const rt::String& typeName, const rt::String& member,
                        const rt::Ref<rt::Object>& value);
  template <class T>
  static T GetConverted(const rt::Ref<rt::Object>& target, const rt::String& typeName, const rt::String& member) {
    const rt::reflect::TypeInfo* type = FindType(typeName);
    try {
      return ResultAs<T>::From(FindField(type, member)->get(target));
    } catch (...) {
      // Any failure on the field path falls back to the property.
    }
    return ResultAs<T>::From(FindProperty(type, member)->get(target));
  }
};

}  // namespace vmf
