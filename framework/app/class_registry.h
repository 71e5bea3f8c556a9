// Stand-in until the application shell lands: only what the configuration and the storage-root call need.
#pragma once

#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class ClassRegistry {
 public:
  // Name of the application assembly the start-up component loaded by name; null when none.
  static inline rt::String LoadedAssemblyName;
  // True when no application assembly was loaded by name (no hosted start).
  static bool IsStandalone() { return LoadedAssemblyName.IsNull(); }
  // The application's service object, or null when none was found.
  static inline rt::Ref<rt::Object> Service;
  static rt::Ref<rt::Object> GetService() { return Service; }
};

}  // namespace vmf
