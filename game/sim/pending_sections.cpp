// Sections of the step and of the rollover that later parts of the game fill in.
#include "game/sim/pending_sections.h"

#include "game/state/game_main.h"

namespace game {

void GameMain::ReviewKindLevels() { PendingSections::Note("ReviewKindLevels"); }
bool GameMain::RunCharacterEvents() {
  PendingSections::Note("RunCharacterEvents");
  return false;
}
void GameMain::RunClass2Rules() { PendingSections::Note("RunClass2Rules"); }
void GameMain::RunFirstCountEvents() { PendingSections::Note("RunFirstCountEvents"); }
void GameMain::RunGroupPass(const rt::Array<uint8_t>&) { PendingSections::Note("RunGroupPass"); }
void GameMain::RunReplacement() { PendingSections::Note("RunReplacement"); }

}  // namespace game
