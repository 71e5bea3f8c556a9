// The game's module B: the texts of the current language over OnlineApi, and the accessors of the
// single instance kept in OnlineApi's slot.
#pragma once

#include "game/online/online_api.h"

namespace game {

class OnlineModuleB : public OnlineApi {
  RT_CLASS("game.OnlineModuleB")

 public:
  OnlineModuleB();

  // The module, made on first use; an object of another class in the slot raises the
  // invalid-cast failure.
  static rt::Ref<OnlineModuleB> Instance();
  // The slot's object without making one (null before first use).
  static rt::Ref<OnlineApi> Current() { return PeekInstance(); }
  // Plugs the module into the hub: its two state blocks, the notice flags' reset and its part of
  // the session step (the entry key, the minutes and merge, the entry fetch).
  static void AttachToHub();
};

}  // namespace game
