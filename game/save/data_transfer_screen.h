// Stand-in of the save-data transfer screen (scene id 3) until it lands: it logs why it was
// opened and finishes at its first update.
#pragma once

#include "game/app/game_screen_base.h"

namespace game {

class DataTransferScreen : public GameScreenBase {
  RT_CLASS("game.DataTransferScreen")

 public:
  DataTransferScreen() : GameScreenBase(3) {}
  // A screen made to report the failure to the server.
  static rt::Ref<DataTransferScreen> ctorWithReport(const rt::String& failure);

  bool Start() override;
  bool Update() override;
  bool OnFinish() override { return true; }

  rt::String Report;
};

}  // namespace game
