#include "framework/base/reflection_util.h"

#include "runtime/exceptions.h"
#include "runtime/regex.h"

namespace vmf {

namespace {

using rt::reflect::FieldInfo;
using rt::reflect::MethodInfo;
using rt::reflect::Registry;
using rt::reflect::TypeInfo;

const rt::Regex& TypeNamePattern() {
  static const rt::Regex pattern(ReflectionUtil::kTypeNamePattern);
  return pattern;
}

bool AssemblyExists(const rt::String& name) {
  const rt::String prefix = name + ".";
  for (const TypeInfo* t : Registry::Instance().Types())
    if (t->fullName.StartsWith(prefix)) return true;
  return false;
}

const FieldInfo* FindMember(const TypeInfo* type, const rt::String& name, bool property, const char* what) {
  if (!type) rt::ThrowArgumentNull("type");
  if (name.IsNull()) rt::ThrowArgumentNull("name");
  const FieldInfo* instance = nullptr;
  for (const FieldInfo* f : Registry::Instance().FieldsOf(type->fullName)) {
    if (f->name != name || f->isProperty != property || !f->isPublic) continue;
    if (f->isStatic) return f;
    if (!instance) instance = f;
  }
  if (instance) return instance;
  throw rt::Exception(rt::String(what) + " not found: " + type->fullName + "." + name);
}

}  // namespace

AssemblyRef ReflectionUtil::FindAssembly(const rt::String& typeName) {
  const int32_t dot = typeName.IndexOf(u'.');
  if (dot < 0) throw rt::Exception("Assembly not found for type name: " + typeName);
  rt::String assembly = typeName.Substring(0, dot);
  if (typeName == kSpecialTypeName) return {kSpecialAssembly};
  const rt::RegexMatch m = TypeNamePattern().Match(typeName);
  if (m.success) assembly = m.Group(1);
  if (assembly == kOwnAssemblyName) {
    const rt::String own = kOwnAssemblyType;
    return {own.Substring(0, own.IndexOf(u'.'))};
  }
  if (!AssemblyExists(assembly)) throw rt::Exception("Assembly not found: " + assembly);
  return {assembly};
}

// The registered name a type name stands for, trying A.B.C as A.B+C and then A+B+C: nested
// types are registered with the separator.
template <class Find>
auto ResolveTypeName(const rt::String& typeName, Find find) {
  ReflectionUtil::FindAssembly(typeName);
  const rt::RegexMatch m = TypeNamePattern().Match(typeName);
  std::u16string current = (m.success ? m.Group(2) : typeName).Units();
  while (true) {
    if (auto* found = find(rt::String(current))) return found;
    const size_t dot = current.rfind(u'.');
    if (dot == std::u16string::npos) throw rt::Exception("Type not found: " + typeName);
    current[dot] = ReflectionUtil::kNestedSeparator;
  }
}

const TypeInfo* ReflectionUtil::FindType(const rt::String& typeName) {
  return ResolveTypeName(typeName, [](const rt::String& n) { return Registry::Instance().FindType(n); });
}

const FieldInfo* ReflectionUtil::FindField(const TypeInfo* type, const rt::String& name) {
  return FindMember(type, name, false, "Field");
}

const FieldInfo* ReflectionUtil::FindProperty(const TypeInfo* type, const rt::String& name) {
  return FindMember(type, name, true, "Property");
}

const MethodInfo* ReflectionUtil::FindMethod(const TypeInfo* type, const rt::String& name,
                                             const rt::Array<rt::Ref<rt::Object>>& args) {
  if (!type) rt::ThrowArgumentNull("type");
  if (name.IsNull()) rt::ThrowArgumentNull("name");
  std::vector<rt::String> argTypes;
  if (!args.IsNull())
    for (const rt::Ref<rt::Object>& a : args) argTypes.push_back(a ? a->GetClassName() : rt::String());
  const int32_t paren = name.LastIndexOf(u'(');
  const rt::String bare = paren >= 0 ? name.Substring(0, paren) : name;
  const MethodInfo* instance = nullptr;
  for (const MethodInfo* m : Registry::Instance().MethodsOf(type->fullName)) {
    if (m->name != bare) continue;
    if (!args.IsNull()) {
      if (m->parameterTypes.size() != argTypes.size()) continue;
      bool match = true;
      for (size_t i = 0; i < argTypes.size() && match; ++i)
        match = !argTypes[i].IsNull() && argTypes[i] == m->parameterTypes[i];
      if (!match) continue;
    }
    if (m->isStatic) return m;
    if (!instance) instance = m;
  }
  if (instance) return instance;
  throw rt::Exception("Method not found: " + type->fullName + "." + bare);
}

rt::String ReflectionUtil::TypeOf(const rt::Ref<rt::Object>& target) {
  if (!target) rt::ThrowNullReference();
  return target->GetClassName();
}

rt::Ref<rt::Object> ReflectionUtil::InvokeStatic(const rt::String& typeName, const rt::String& method,
                                                 const rt::Array<rt::Ref<rt::Object>>& args) {
  return FindMethod(FindType(typeName), method, args)->invoke(nullptr, args);
}

rt::Ref<rt::Object> ReflectionUtil::Invoke(const rt::Ref<rt::Object>& target, const rt::String& method,
                                           const rt::Array<rt::Ref<rt::Object>>& args) {
  return FindMethod(FindType(TypeOf(target)), method, args)->invoke(target, args);
}

void ReflectionUtil::SetMember(const rt::Ref<rt::Object>& target, const rt::String& typeName, const rt::String& member,
                               const rt::Ref<rt::Object>& value) {
  const TypeInfo* type = FindType(typeName);
  try {
    const FieldInfo* f = FindField(type, member);
    if (!f->set) throw rt::Exception("Field is read-only: " + member);
    f->set(target, value);
    return;
  } catch (...) {
    // Any failure on the field path falls back to the property.
  }
  const FieldInfo* p = FindProperty(type, member);
  if (!p->set) throw rt::Exception("Property is read-only: " + typeName + "." + member);
  p->set(target, value);
}

void ReflectionUtil::SetStatic(const rt::String& typeName, const rt::String& member, const rt::Ref<rt::Object>& value) {
  SetMember(nullptr, typeName, member, value);
}

void ReflectionUtil::Set(const rt::Ref<rt::Object>& target, const rt::String& member,
                         const rt::Ref<rt::Object>& value) {
  SetMember(target, TypeOf(target), member, value);
}

rt::Ref<rt::Object> ReflectionUtil::ToEnum(const rt::String& typeName, int32_t value) {
  const rt::reflect::EnumInfo* e =
      ResolveTypeName(typeName, [](const rt::String& n) { return Registry::Instance().FindEnum(n); });
  return rt::New<EnumValue>(e->fullName, value);
}

}  // namespace vmf
