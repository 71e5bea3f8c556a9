/*
 * Hands process exit to std::exit and memory questions to EngineCompat; used memory is total minus
 * free, read in two separate calls.
 */
#include "framework/base/runtime_info.h"

#include <cstdlib>

#include "framework/base/engine_compat.h"

namespace vmf {

rt::Ref<RuntimeInfo> RuntimeInfo::Instance() {
  static const rt::Ref<RuntimeInfo> instance = rt::New<RuntimeInfo>();
  return instance;
}

void RuntimeInfo::Exit(int32_t code) { std::exit(code); }

int64_t RuntimeInfo::UsedMemory() { return EngineCompat::TotalMemory() - EngineCompat::FreeMemory(); }

int64_t RuntimeInfo::TotalMemory() { return EngineCompat::TotalMemory(); }

}  // namespace vmf
