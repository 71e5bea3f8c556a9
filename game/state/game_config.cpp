#include "game/state/game_config.h"

#include "game/state/state_texts.h"
#include "runtime/registry.h"

namespace game {
namespace {

// The settings do not follow the language: the base column.
rt::String SettingText(texts::Key key) { return rt::String(texts::Lookup(key, 0)); }

}  // namespace

// Defined in declaration order, so the derived switches read the values above them.
#define GAME_CONFIG_FIELD(type, name, value) type GameConfig::name = value;
#include "game/state/game_config_fields.inc"
#undef GAME_CONFIG_FIELD

void GameConfig::Register() {
  namespace reflect = rt::reflect;
  const rt::String owner = StaticClassName();
  if (reflect::Registry::Instance().FindType(owner)) return;
  reflect::RegisterType<GameConfig>(owner, vmf::Config::StaticClassName());
#define GAME_CONFIG_FIELD(type, name, value) reflect::RegisterStaticField(owner, #name, &GameConfig::name);
#include "game/state/game_config_fields.inc"
#undef GAME_CONFIG_FIELD
}

}  // namespace game
