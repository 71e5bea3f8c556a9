// The game's account settings list: the framework's list, which drops every text the platform
// reports once it has been stored and acknowledged.
#pragma once

#include "framework/storage/account_settings.h"

namespace game {

class AccountSettingsEx : public vmf::AccountSettings {
  RT_CLASS("game.AccountSettingsEx")

 public:
  AccountSettingsEx() = default;

  // The object in the framework's slot, made first when the slot is empty; a plain list already in
  // the slot is the invalid-cast failure.
  static rt::Ref<AccountSettingsEx> Create();

  // Removes the items from the last to the first, one removal (and one save) at a time.
  void ClearAll();

  void OnLeave() override {}
  void OnItemsAdded() override { ClearAll(); }
};

}  // namespace game
