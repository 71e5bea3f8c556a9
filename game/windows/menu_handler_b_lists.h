// Handler B's notice pager (menu state 13), acknowledgements (14), overview directory (16) and the
// six-row lists of building kinds (17), buildings (18), characters (19) and the message log (22).
#pragma once

#include "framework/input/device_screen.h"
#include "game/windows/popup_window.h"

namespace game {

void NoticePager(vmf::DeviceScreen& d);
void Acknowledgement(PopupWindow& window, vmf::DeviceScreen& d);
void OverviewDirectory(vmf::DeviceScreen& d);
void KindList(vmf::DeviceScreen& d);
void BuildingList(vmf::DeviceScreen& d);
void CharacterList(vmf::DeviceScreen& d);
void MessageLogList(vmf::DeviceScreen& d);

}  // namespace game
