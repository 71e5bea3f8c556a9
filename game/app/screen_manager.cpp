#include "game/app/screen_manager.h"

#include <vector>

#include "game/app/app_manager.h"

namespace game {

namespace {
rt::Ref<ScreenManager> g_stack;
}

ScreenManager* ScreenManager::Instance() {
  if (!g_stack) {
    g_stack = rt::New<ScreenManager>();
    g_stack->SetDefaultFrameRate(23);
  }
  return g_stack.Get();
}

ScreenManager* ScreenManager::Peek() { return g_stack.Get(); }

void ScreenManager::ResetInstance() {
  // Scenes made before keep a plain pointer to their stack: the old one stays alive.
  static std::vector<rt::Ref<ScreenManager>> retired;
  if (g_stack) retired.push_back(g_stack);
  g_stack = nullptr;
}

void ScreenManager::AfterPacing() {
  vmf::SceneStack::AfterPacing();
  AppManager::Instance();
}

}  // namespace game
