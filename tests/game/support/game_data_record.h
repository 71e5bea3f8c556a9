// A fresh record over the game's own compiled-in data (master tables, maps, constant tables),
// with a new game on one of its maps; the fixture tables come back afterwards.
#pragma once

#include "game/state/game_main.h"
#include "game/state/master_data.h"
#include "game/state/state_data.h"
#include "tests/game/support/fresh_record.h"

namespace game_test {

class GameDataRecord : public FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    game::InstallMasterData(nullptr);
    game::InstallStateData(game::GameStateData());
    Reset();
  }
  void TearDown() override {
    InstallFixtureTables();
    FreshRecord::TearDown();
  }
  // A new game on the map: the master data registered, then the map loaded.
  void NewGame(int32_t mapId) {
    Reset();
    game::GameMain::InitMasterData();
    game::GameMain::GameRunning = 1;
    game::GameMain::LoadMap(mapId);
  }
};

}  // namespace game_test
