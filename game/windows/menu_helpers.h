// The small rules the in-game menu's handlers and the popup window's kinds share.
#pragma once

#include <cstdint>

#include "framework/app/config.h"
#include "framework/input/device_screen.h"

namespace game {
namespace menu {

// The key bits a tap raises.
inline constexpr int32_t kTapMask = 0x8001;
// The developer's confirm: digit 6, read only while the debug keys are on.
inline constexpr int32_t kDebugConfirmKey = 64;

inline bool DebugConfirm(vmf::DeviceScreen& d) { return vmf::Config::DebugKeys && d.IsKeyHeld(kDebugConfirmKey); }

// "mod n" where n = 0 leaves the value unreduced.
inline int32_t Mod(int32_t value, int32_t n) { return n == 0 ? value : value % n; }

// A paged list of `rows` visible rows over `count` entries (cursor in ListCursor, page top in
// MenuField14): UP and DOWN run off either end onto the previous or next page and wrap from the
// last page to the first and back; rows past the end stay reachable. Gives the entry under the
// cursor, which may be past the end.
int32_t PageRows(vmf::DeviceScreen& d, int32_t rows, int32_t count);

// The message window (state 15) with message n, returning to the current state.
void OpenMessageWindow(int32_t n);

// The building slot the building window (state 10) shows: the map's selection while that is a
// placed building, else the one it showed last (FreeBuildingSlot, kept up to date here); -1 when
// neither is placed (the selection moved off and that building has gone).
int32_t ShownBuilding();

// Pans the camera from where it is onto building slot s and closes the menu.
void JumpToBuilding(int32_t s);

}  // namespace menu
}  // namespace game
