#include "game/app/screen_manager.h"

namespace game {

ScreenManager* ScreenManager::Instance() {
  static ScreenManager* instance = new ScreenManager();
  return instance;
}

}  // namespace game
