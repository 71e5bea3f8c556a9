// The engine members that the framework reaches by name for operations whose form changed between
// engine versions. Both forms of each are registered: the newer one (a static of another type, a
// call with an enumeration) and the older one, and each keeps what it was given, so the form a
// caller chose can be read back.
#pragma once

#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace engine {

class CompatMembers {
 public:
  // The types, then the enumerations, by full name.
  static constexpr const char* kSettings = "engine.CompatSettings";
  static constexpr const char* kFlags = "engine.CompatFlags";
  static constexpr const char* kInput = "engine.CompatInput";
  static constexpr const char* kMode = "engine.CompatMode";
  static constexpr const char* kValue = "engine.CompatValue";
  static constexpr const char* kChar = "engine.CompatChar";

  struct Call {
    std::string method;
    rt::Array<rt::Ref<rt::Object>> args;
  };

  // Registers the members once; later calls return at once.
  static void Register();
  // The calls made since the last take, in order.
  static std::vector<Call> TakeCalls();
  // A member's value; null when unset.
  static rt::Ref<rt::Object> Value(const std::string& owner, const std::string& name);
  // Empties every member and the call list.
  static void Reset();
};

}  // namespace engine
