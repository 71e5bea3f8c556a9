/*
 * Enters the settings class in the reflection registry under the framework config as its base,
 * then adds its switches by name and address.
 */
#include "apps/game_settings.h"

#include "runtime/registry.h"

namespace vmf_apps {

void GameSettings::Register() {
  namespace reflect = rt::reflect;
  const rt::String name = StaticClassName();
  // A repeated call stops here, so the type and its fields are not registered twice.
  if (reflect::Registry::Instance().FindType(name)) return;
  reflect::RegisterType<GameSettings>(name, vmf::Config::StaticClassName());
  reflect::RegisterStaticField(name, "OffDevice", &OffDevice);
  reflect::RegisterStaticField(name, "DebugMode", &DebugMode);
  reflect::RegisterStaticField(name, "CountDraws", &CountDraws);
}

}  // namespace vmf_apps
