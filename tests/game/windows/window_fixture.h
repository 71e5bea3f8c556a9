// Windows on the game's scene stack over a fresh record, with the device screen's keys pressed by
// mask for one update at a time.
#pragma once

#include <gtest/gtest.h>

#include "framework/input/device_screen.h"
#include "game/app/screen_manager.h"
#include "game/state/game_main.h"
#include "game/windows/in_game_menu.h"
#include "game/windows/popup_window.h"
#include "tests/game/support/fresh_record.h"

namespace game_test {

class WindowRun : public FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    game::ScreenManager::ResetInstance();
    screen = vmf::DeviceScreen::get_Instance();
    game::AppManager::DeviceScreenRef = screen;
  }
  void TearDown() override {
    game::ScreenManager::ResetInstance();
    game::AppManager::DeviceScreenRef = nullptr;
    FreshRecord::TearDown();
  }
  // Pushed and started, as an opener does.
  rt::Ref<game::PopupWindow> Open(const rt::Ref<game::PopupWindow>& window) {
    game::ScreenManager::Instance()->Push(window);
    window->Start();
    return window;
  }
  // One update of the window with the keys of the mask pressed anew.
  void Step(const rt::Ref<game::PopupWindow>& window, int32_t keys = 0) {
    if (keys != 0) screen->PressKey(keys, true);
    screen->PollInput();
    window->Update();
    if (keys != 0) screen->ReleaseKey(keys);
    screen->PollInput();
  }
  static bool Finished(const rt::Ref<game::PopupWindow>& window) {
    return window->get_State() == vmf::Scene::kFinishing;
  }
  rt::Ref<vmf::DeviceScreen> screen;
};

// The in-game menu's window in a running game, opened at a menu state, with no confirming player.
class MenuRun : public WindowRun {
 protected:
  void SetUp() override {
    WindowRun::SetUp();
    game::InGameMenu::Player = nullptr;
    game::GameMain::GameRunning = 1;
  }
  rt::Ref<game::PopupWindow> OpenAt(int32_t state) {
    game::GameMain::MenuState = state;
    return Open(rt::New<game::PopupWindow>(game::PopupWindow::KindMenu));
  }
};

}  // namespace game_test
