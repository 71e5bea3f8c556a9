// The game record of the fixture data, as the save readers' targets start from it.
#pragma once

#include "game/state/game_main.h"
#include "game/state/master_data.h"
#include "game/state/state_data.h"

inline void InstallFixtureRecord() {
  game::InstallStateData(game::BuiltInStateData());
  game::InstallMasterData(&game::FixtureMasterData());
  game::GameMain::InitializeRecord();
  game::GameMain::InitMasterData();
}
