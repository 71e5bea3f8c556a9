/*
 * Registers a set of static fields and methods with the runtime's reflection registry and records
 * how they are used. Field values live in one map keyed by "owner.name", which the getters and
 * setters reach through Load and Store; method calls are appended to one list. A single mutex
 * guards both, and TakeCalls, Value and Reset work on this same state.
 */
#include "engine/core/compat_members.h"

#include <map>
#include <mutex>

#include "runtime/registry.h"

namespace engine {

namespace {

namespace rr = rt::reflect;

std::mutex g_lock;
std::map<std::string, rt::Ref<rt::Object>> g_values;  // "owner.name" -> value
std::vector<CompatMembers::Call> g_calls;
// Where the newer mode call keeps its value for the mode query.
constexpr const char* kModeSlot = "engine.CompatSettings.(mode)";

std::string Key(const std::string& owner, const std::string& name) { return owner + "." + name; }

void Store(const std::string& key, const rt::Ref<rt::Object>& value) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_values[key] = value;
}

rt::Ref<rt::Object> Load(const std::string& key) {
  std::lock_guard<std::mutex> hold(g_lock);
  const auto it = g_values.find(key);
  // An unset key reads as a null reference and adds no entry to the map.
  return it == g_values.end() ? rt::Ref<rt::Object>() : it->second;
}

void AddField(const char* owner, const char* name, const char* typeName) {
  rr::FieldInfo f;
  f.owner = owner;
  f.name = name;
  f.typeName = typeName;
  // Both lambdas hold their own copy of the key, as they outlive this call. They ignore the
  // instance argument because the field is static.
  const std::string key = Key(owner, name);
  f.get = [key](const rt::Ref<rt::Object>&) { return Load(key); };
  f.set = [key](const rt::Ref<rt::Object>&, const rt::Ref<rt::Object>& v) { Store(key, v); };
  rr::Registry::Instance().AddField(std::move(f));
}

// A static method that notes its call; answer picks what it returns.
void AddMethod(const char* name, std::vector<rt::String> parameters,
               std::function<rt::Ref<rt::Object>(const rt::Array<rt::Ref<rt::Object>>&)> answer = nullptr) {
  rr::MethodInfo m;
  m.owner = CompatMembers::kSettings;
  m.name = name;
  m.parameterTypes = std::move(parameters);
  m.invoke = [name = std::string(name), answer](const rt::Ref<rt::Object>&, const rt::Array<rt::Ref<rt::Object>>& args) {
    {
      // The lock ends with this block, before answer runs: the answers of SetMode and GetMode take
      // the same non-recursive mutex in Store and Load and would otherwise deadlock.
      std::lock_guard<std::mutex> hold(g_lock);
      g_calls.push_back({name, args});
    }
    return answer ? answer(args) : rt::Ref<rt::Object>();
  };
  rr::Registry::Instance().AddMethod(std::move(m));
}

void RegisterAll() {
  rr::Registry& r = rr::Registry::Instance();
  for (const char* type : {CompatMembers::kSettings, CompatMembers::kFlags, CompatMembers::kInput})
    r.AddType(rr::TypeInfo{type, nullptr, nullptr});
  // The enumerations' numbers are the engine's; only those the framework names are listed.
  r.AddEnum({CompatMembers::kMode, {{"None", -1}, {"Tab", 4}, {"Return", 7}, {"Ampersand", 27}}});
  r.AddEnum({CompatMembers::kValue, {{"None", 0}}});
  r.AddEnum({CompatMembers::kChar, {{"None", 0}}});
  AddField(CompatMembers::kSettings, "ObjectA", "Object");
  AddField(CompatMembers::kSettings, "LegacyObjectA", "Object");
  AddField(CompatMembers::kFlags, "FlagB", "Boolean");
  AddField(CompatMembers::kSettings, "LegacyFlagB", "Boolean");
  AddField(CompatMembers::kSettings, "ModeC", "Int32");
  AddField(CompatMembers::kInput, "EnumE", CompatMembers::kMode);
  AddField(CompatMembers::kSettings, "TextG", "String");
  AddField(CompatMembers::kSettings, "EnumG", CompatMembers::kMode);
  AddMethod("SetMode", {CompatMembers::kMode, "Int32"}, [](const rt::Array<rt::Ref<rt::Object>>& a) {
    // The second argument is the Int32 value. It goes into one slot whichever mode the first
    // names, and GetMode reads that slot back.
    Store(kModeSlot, a[1]);
    return rt::Ref<rt::Object>();
  });
  AddMethod("GetMode", {CompatMembers::kMode}, [](const rt::Array<rt::Ref<rt::Object>>&) { return Load(kModeSlot); });
  // Without an answer the call is only noted and returns null.
  AddMethod("CallD", {CompatMembers::kMode, CompatMembers::kValue});
  AddMethod("LegacyCallD", {"String", "Int32", CompatMembers::kMode});
  AddMethod("CallF", {CompatMembers::kMode, CompatMembers::kChar});
  AddMethod("LegacyCallF", {"Char"});
  AddMethod("CallH", {CompatMembers::kMode, "Int32"});
}

}  // namespace

void CompatMembers::Register() {
  static std::once_flag once;
  // Callers on several threads wait until the first has finished registering, so the members are
  // complete when any of them returns.
  std::call_once(once, RegisterAll);
}

std::vector<CompatMembers::Call> CompatMembers::TakeCalls() {
  std::lock_guard<std::mutex> hold(g_lock);
  std::vector<Call> taken;
  // The swap hands over the calls and leaves an empty list, so each call is reported once.
  taken.swap(g_calls);
  return taken;
}

rt::Ref<rt::Object> CompatMembers::Value(const std::string& owner, const std::string& name) {
  return Load(Key(owner, name));
}

void CompatMembers::Reset() {
  // Only values and calls go; the registrations stay, since Register does not run them again.
  std::lock_guard<std::mutex> hold(g_lock);
  g_values.clear();
  g_calls.clear();
}

}  // namespace engine
