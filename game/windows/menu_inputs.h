// The inputs of the menu windows that handlers A and B run, one a window (the window in the
// comment); their rows in menu_windows.cpp name them. Handler C's are in menu_handler_c.h.
#pragma once

#include "framework/input/device_screen.h"
#include "game/windows/popup_window.h"

namespace game {

// menu_handler_a.cpp
namespace handler_a {
void QuickMenu(PopupWindow& window, vmf::DeviceScreen& d);     // kNone while the input is blocked
void Catalogue(PopupWindow& window, vmf::DeviceScreen& d);     // kBuildMenu
void SystemMenu(PopupWindow& window, vmf::DeviceScreen& d);    // kSystemMenu
void Options(PopupWindow& window, vmf::DeviceScreen& d);       // kSettings
void MapView(PopupWindow& window, vmf::DeviceScreen& d);       // kMapView
void NoticeWindow(PopupWindow& window, vmf::DeviceScreen& d);  // kNotice
// menu_handler_a_pages.cpp: the pages over the pools
void ActorPage(PopupWindow& window, vmf::DeviceScreen& d);        // kCharacter
void Selector(PopupWindow& window, vmf::DeviceScreen& d);         // kPagedText: the 36-step selector
void BuildingPage(PopupWindow& window, vmf::DeviceScreen& d);     // kBuildingDetail
void Information(PopupWindow& window, vmf::DeviceScreen& d);      // kStatus
void DevelopmentList(PopupWindow& window, vmf::DeviceScreen& d);  // kBuildList
}  // namespace handler_a

// menu_handler_b.cpp: the windows that start a game and the message window
namespace handler_b {
void MessageWindow(PopupWindow& window, vmf::DeviceScreen& d);  // kQuestion
void MapChoice(PopupWindow& window, vmf::DeviceScreen& d);      // kMapList
void NewGamePages(PopupWindow& window, vmf::DeviceScreen& d);   // kNewGameSetup
// menu_handler_b_lists.cpp: the notice pager, the acknowledgements and the six-row lists
void NoticePager(PopupWindow& window, vmf::DeviceScreen& d);        // kMessage
void Acknowledgement(PopupWindow& window, vmf::DeviceScreen& d);    // kItemResult
void OverviewDirectory(PopupWindow& window, vmf::DeviceScreen& d);  // kSubMenu
void KindList(PopupWindow& window, vmf::DeviceScreen& d);           // kKindList
void BuildingList(PopupWindow& window, vmf::DeviceScreen& d);       // kKindBuildings
void CharacterList(PopupWindow& window, vmf::DeviceScreen& d);      // kCharacterList
void MessageLogList(PopupWindow& window, vmf::DeviceScreen& d);     // kMessageLog
// menu_handler_b_results.cpp
void PeriodReport(PopupWindow& window, vmf::DeviceScreen& d);   // kStaffSummary
void ContestResult(PopupWindow& window, vmf::DeviceScreen& d);  // kEvaluation
}  // namespace handler_b

}  // namespace game
