// Handler B's period report (menu state 24) and contest result (25).
#pragma once

#include "framework/input/device_screen.h"

namespace game {

void PeriodReport(vmf::DeviceScreen& d);
void ContestResult(vmf::DeviceScreen& d);

}  // namespace game
