// Handler C over a mastered record: scripted keys on the device screen, one handler frame each,
// and a drawing context for the notices' layout.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "framework/app/config.h"
#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "game/state/game_main.h"
#include "game/windows/menu_handler_c.h"
#include "tests/game/support/master_record.h"
#include "tests/game/support/recording_rand.h"

namespace game_test {

class MenuC : public MasteredRecord {
 protected:
  using G = game::GameMain;
  static constexpr int32_t L = 0x10000, U = 0x20000, R = 0x40000, D = 0x80000, S = 0x100000, LS = 0x200000,
                           RS = 0x400000, Tap = 0x8001, Digit6 = 64;

  void SetUp() override {
    MasteredRecord::SetUp();
    auto g = rt::New<vmf::DrawContext>(240, 240);
    g->get_CurrentStyle()->Set(1, true);
    G::DefaultDrawContext = g;
    screen = vmf::DeviceScreen::get_Instance();
    debugKeys = vmf::Config::DebugKeys;
    vmf::Config::DebugKeys = false;
  }
  void TearDown() override {
    vmf::Config::DebugKeys = debugKeys;
    MasteredRecord::TearDown();
  }
  // A fresh record again, master data and map size as at the start of the test.
  void Fresh() {
    Reset();
    G::InitMasterData();
    G::MapRows = 12;
    G::MapCols = 12;
  }
  // One frame with the keys of mask newly pressed (0: none; Tap: a tap), then released.
  void Frame(int32_t mask = 0) {
    if (mask == Tap) {
      screen->get_ActiveKeyState()->PendingTap = true;
      mask = 0;
    }
    if (mask != 0) screen->PressKey(mask, true);
    screen->PollInput();
    game::handler_c::Run(*screen);
    if (mask != 0) screen->ReleaseKey(mask);
    screen->PollInput();
  }
  // One frame with digit 6 held (the developer's confirm).
  void FrameHoldingDigit6() {
    screen->PressKey(Digit6, false);
    screen->PollInput();
    game::handler_c::Run(*screen);
    screen->ReleaseKey(Digit6);
    screen->PollInput();
  }
  static std::string Notice() {
    std::string all;
    for (int32_t i = 0; i < G::NoticeLineCount; ++i)
      if (!G::NoticeLines[i].IsNull()) all += G::NoticeLines[i].ToUtf8();
    return all;
  }
  rt::Ref<vmf::DeviceScreen> screen;
  bool debugKeys = false;
};

}  // namespace game_test
