// The profile snapshot: character row 0 and its walker copied into the profile fields, then saved.
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/exceptions.h"

namespace game {

bool GameMain::SaveProfileSnapshot(int32_t item) {
  SelectedItem = item;
  int32_t a = -1;
  for (int32_t i = 0; i < ActorHighWater; ++i)
    if (ActorActive[i] == 1 && ActorCharacter[i] == 0) a = i;
  if (a >= 0) {
    ProfileName = CharacterName[0];
    ProfileField01 = CharacterValue[0];
    ProfileField02 = CharacterIcon[0];
    ProfileField03 = BuildingKindId[BuildingKind[ActorsField13[a]]];
    ProfileField04 = CharacterFlag[0];
    ProfileField05 = ActorsField40[a];
    ProfileField06 = CharacterBaseValue[0];
    for (int32_t k = 0; k < ActorsField36[a].Length(); ++k) ProfileField07[k] = ActorsField36[a][k];
    for (int32_t k = 0; k < 4; ++k) {
      ProfileField08[k] = CharacterBaseParams[0][k];
      ProfileField09[k] = CharacterParams[0][k];
    }
  }
  ProfileField13 = 1;
  DataVersion = 105;
  try {
    AppRef->SaveGameDefault();
    if (vmf::Config::LogEnabled) vmf::Log::Print("profile snapshot saved");
    return true;
  } catch (const rt::Exception& e) {
    vmf::Log::Print(rt::String("profile snapshot save failed: ") + e.ToString());
    // The player must learn that the save did not happen; callers still go on normally.
    OpenMessage(1, -1, Text(texts::SaveFailed), 0);
    return false;
  }
}

}  // namespace game
