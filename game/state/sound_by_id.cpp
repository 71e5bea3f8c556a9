// Sound requests by (mode, id): sound id n is application sound player n + 6.
#include "game/state/game_main.h"
#include "runtime/intmath.h"

namespace game {

void GameMain::PlaySoundById(int32_t mode, int32_t id) {
  if (mode == 0 && id == -1) {
    // The new music starts at the next keep-alive.
    const int32_t chosen = ChooseBgm();
    if (chosen != CurrentBgm) CurrentBgm = chosen;
    return;
  }
  AppRef->PlayMusic(CurrentBgm);
  if (mode != 1) return;
  if (id >= 2 && id <= 5)
    AppRef->PlayJingle(rt::AddWrap(id, 6));
  else
    AppRef->PlaySound(rt::AddWrap(id, 6));
}

}  // namespace game
