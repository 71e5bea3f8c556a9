/*
 * Shares one list object through the framework's instance slot and empties it on demand.
 */
#include "game/online/account_settings_ex.h"

namespace game {

rt::Ref<AccountSettingsEx> AccountSettingsEx::Create() {
  if (!vmf::AccountSettings::Instance) vmf::AccountSettings::Instance = rt::New<AccountSettingsEx>();
  return vmf::AccountSettings::Instance.Cast<AccountSettingsEx>();
}

void AccountSettingsEx::ClearAll() {
  // Counting down keeps the lower indexes valid after each removal.
  for (int32_t n = Count() - 1; n >= 0; --n) {
    GetItem(n);
    RemoveItems(rt::Array<int32_t>({n}));
  }
}

}  // namespace game
