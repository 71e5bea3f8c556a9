// A registered fixture record on an open 12 x 12 map at level 0 with the map edit kinds added:
// road kinds 120 to 123 (class 10), the tools 12, 14 and 119 (class 7), a homes kind 30 with a
// limit, and a map scene whose keys come from the device screen.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "framework/input/device_screen.h"
#include "game/state/game_main.h"
#include "tests/game/support/master_record.h"

namespace game_test {

class MapEditRecord : public MasteredRecord {
 protected:
  using G = game::GameMain;
  void SetUp() override {
    MasteredRecord::SetUp();
    for (int32_t a = 0; a <= 3; ++a) AddKind(120 + a, 10, 10 + a, 0);
    for (int32_t id : {12, 14, 119}) AddKind(id, 7, 0, 0);
    AddKind(30, 1, 100, 0);
    G::BuildingKindPlacedCount[KindRow(30)] = 2;
    ClearMap();
    G::GameRunning = 1;
    G::ZoomPercent = 100;
    G::ViewWidth = 240;
    G::ViewHeight = 240;
    G::Money = 100000;
  }
  static void AddKind(int32_t id, int32_t kindClass, int32_t price, int32_t footprint) {
    G::AddBuildingKind(id, rt::String::FromUtf8("Kind" + std::to_string(id)), price, 0, 0, 0, 0, 0, kindClass, 0, 1, 60, 40, footprint, 0,
                       0, 0, 0, 0);
  }
  static void ClearMap() {
    for (int32_t r = 0; r < G::MapRows; ++r)
      for (int32_t c = 0; c < G::MapCols; ++c) {
        G::TileGrid[r][c] = 0;
        G::ObjectGrid[r][c] = 0;
        G::HeightGrid[r][c] = 0;
      }
  }
  static void Road(int32_t r, int32_t c, int32_t code) {
    G::TileGrid[r][c] = 1;
    G::ObjectGrid[r][c] = static_cast<int16_t>(code);
  }
  static void Water(int32_t r, int32_t c) {
    G::TileGrid[r][c] = 2;
    G::ObjectGrid[r][c] = 0;
  }
  static void Cursor(int32_t r, int32_t c) {
    G::CursorRow = r;
    G::CursorCol = c;
  }
  static int32_t CountInUse() {
    int32_t n = 0;
    for (int32_t s = 0; s < G::MapSpritePoolSize; ++s) n += G::MapSpriteInUse[s] >= 1 ? 1 : 0;
    return n;
  }
  static std::vector<std::string> Sprites(int32_t kind) {
    std::vector<std::string> out;
    for (int32_t s = 0; s < G::MapSpritePoolSize; ++s) {
      if (G::MapSpriteInUse[s] < 1 || G::MapSpritesField04[s] != kind) continue;
      out.push_back(std::to_string(G::MapSpritesField09[s]) + "," + std::to_string(G::MapSpritesField10[s]) + " at " +
                    std::to_string(G::MapSpriteX[s]) + "," + std::to_string(G::MapSpriteY[s]) + " src " +
                    std::to_string(G::MapSpritesField07[s]) + "," + std::to_string(G::MapSpritesField08[s]) + " " +
                    std::to_string(G::MapSpritesField11[s]) + "x" + std::to_string(G::MapSpritesField12[s]) +
                    " sort " + std::to_string(G::MapSpritesField13[s]));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // The plays of sound 6 ("done", clip 12) since the last call; the clips are ended after.
  static int32_t DonePlays() {
    int32_t n = 0;
    for (const std::string& line : TakeSounds()) n += line == "audio start silent 12" ? 1 : 0;
    engine::AudioMixer::Advance(1000000);
    TakeSounds();
    return n;
  }
  // A key pressed (and held) for the next frame, then released.
  static vmf::DeviceScreen& Keys() { return *vmf::DeviceScreen::get_Instance(); }
  static void Press(int32_t mask) {
    Keys().PressKey(mask, true);
    Keys().PollInput();
  }
  static void Release(int32_t mask) {
    Keys().ReleaseKey(mask);
    Keys().PollInput();
  }
};

}  // namespace game_test
