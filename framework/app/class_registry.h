// Stand-in until the application shell lands: only what the configuration needs.
#pragma once

#include "runtime/string.h"

namespace vmf {

class ClassRegistry {
 public:
  // Name of the application assembly the start-up component loaded by name; null when none.
  static inline rt::String LoadedAssemblyName;
  // True when no application assembly was loaded by name (no hosted start).
  static bool IsStandalone() { return LoadedAssemblyName.IsNull(); }
};

}  // namespace vmf
