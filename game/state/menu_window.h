// The in-game menu's windows by name. GameMain::MenuState keeps a window as its number, and so do
// the fields that remember one (PreviousMenuState, SavedMenuState, ReturnMenuState, the notice's
// return state); code names a window here and converts where it meets those numbers. What each
// window does, draws and shows on its soft keys is its row in game/windows/menu_windows.cpp.
#pragma once

#include <cstdint>

namespace game {

enum class MenuWindow : int32_t {
  kNone = 0,  // the map with no window (the quick menu while the input is blocked)
  kBuildMenu = 1,
  kSystemMenu = 2,
  kSettings = 3,
  kMapView = 4,
  kCharacter = 6,
  kPagedText = 7,
  kNotice = 8,
  kReserved9 = 9,  // no window: the menu window started in it remembers the game's option
  kBuildingDetail = 10,
  kStatus = 11,
  kBuildList = 12,
  kMessage = 13,
  kItemResult = 14,
  kQuestion = 15,
  kSubMenu = 16,
  kKindList = 17,
  kKindBuildings = 18,
  kCharacterList = 19,
  kMapList = 21,
  kMessageLog = 22,
  kNewGameSetup = 23,
  kStaffSummary = 24,
  kEvaluation = 25,
  kRoleExam = 26,
  kHistoryGraph = 27,
  kTableCEntries = 28,
  kEventNotice = 29,
  kBuildingFinder = 30,
  kReserved31 = 31,  // the reserved states: no window of this game opens them, their rows keep
  kRoleList = 32,    // the key rules they are listed with
  kItemProduction = 33,
  kResearchChoice = 34,
  kKindDetail = 35,
  kLedger = 36,
  kItemList = 37,
  kTwoWayOption = 38,
  kKindUnlock = 39,
  kCampaignList = 40,
  kReserved41 = 41,
  kReserved42 = 42,
  kRankResult = 43,
  kReserved44 = 44,
  kResourcesReceived = 45,
  kDelivery = 46,
  kTableViewer = 91,
  kGridInspector = 95,
  kKindInspector = 96,
  kCharacterInspector = 97,
  kObjectGallery = 98,
  kDebugMenu = 99,
  kReserved100 = 100,
};

// The number a window is kept as in the record, and the window of a kept number.
constexpr int32_t StateNumber(MenuWindow w) { return static_cast<int32_t>(w); }
constexpr MenuWindow WindowOf(int32_t state) { return static_cast<MenuWindow>(state); }

}  // namespace game
