// A fresh record with the fixture master data installed (game/state/master_fixture.cpp) and,
// for MasteredRecord, registered; the tile refreshes asked of the map input are recorded.
#pragma once

#include "game/build/terrain_decor.h"
#include "game/state/master_data.h"
#include "tests/game/support/fresh_record.h"

namespace game_test {

class FixtureSetRecord : public FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    game::InstallMasterData(&game::FixtureMasterData());
    game::TerrainDecorCalls::Tiles.clear();
  }
  void TearDown() override {
    game::InstallMasterData(nullptr);
    game::TerrainDecorCalls::Tiles.clear();
    FreshRecord::TearDown();
  }
};

class MasteredRecord : public FixtureSetRecord {
 protected:
  void SetUp() override {
    FixtureSetRecord::SetUp();
    game::GameMain::InitMasterData();
    game::GameMain::MapRows = 12;
    game::GameMain::MapCols = 12;
  }
  static int32_t KindRow(int32_t id) { return game::GameMain::BuildingKindRowOfId[id]; }
};

}  // namespace game_test
