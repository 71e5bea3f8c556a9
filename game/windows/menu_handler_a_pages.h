// Handler A's pages over the pools: the actor page (menu state 6), the 36-step selector (7), the
// building page (10), the information tabs (11) and the development list (12).
#pragma once

#include "framework/input/device_screen.h"
#include "game/windows/popup_window.h"

namespace game {

void ActorPage(PopupWindow& window, vmf::DeviceScreen& d);
void Selector(vmf::DeviceScreen& d);
void BuildingPage(PopupWindow& window, vmf::DeviceScreen& d);
void Information(vmf::DeviceScreen& d);
void DevelopmentList(vmf::DeviceScreen& d);

}  // namespace game
