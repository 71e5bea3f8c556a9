// A fresh game state record for each test, made by the program's own initialisation over the
// fixture tables (tests/game/fixtures/state_tables.txt), with a seeded random source and a fresh
// application object. Language, hooks and traces are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/base/random_source.h"
#include "framework/input/device_screen.h"
#include "framework/text/language.h"
#include "game/app/app_manager.h"
#include "game/build/map_input_script.h"
#include "game/sim/event_processor.h"
#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"
#include "game/state/state_data.h"
#include "game/windows/popup_window.h"

namespace game_test {

inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(VMF_SOURCE_DIR) + "/tests/game/fixtures/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void InstallFixtureTables() { game::InstallStateData(game::ParseStateData(ReadFixture("state_tables.txt"))); }

class FreshRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    vmf::Language::ForcedIndex = -1;
    vmf::DeviceScreen::ResetInstance();
    game::AppManager::ResetInstance();
    InstallFixtureTables();
    Reset();
    game::EventProcessorRecord::Served.clear();
    game::EventProcessorRecord::OnServed = nullptr;
    game::PopupWindow::ConfirmsWindows = true;
    game::PopupWindow::OnClose = nullptr;
    game::PendingSections::Trace = &trace;
    game::MapInputScript::Calls = 0;
    game::MapInputScript::Step = nullptr;
  }
  void TearDown() override {
    game::PendingSections::Trace = nullptr;
    game::MapInputScript::Step = nullptr;
    game::GameMain::RandHook = nullptr;
    game::GameMain::DefaultDrawContext = nullptr;
    vmf::Language::ForcedIndex = -1;
    vmf::DeviceScreen::ResetInstance();
  }
  // A fresh record again, with the random source and the application object a game has.
  void Reset() {
    game::GameMain::InitializeRecord();
    game::GameMain::Rng = rt::New<vmf::RandomSource>(12345);
    game::GameMain::AppRef = game::AppManager::Instance();
  }
  game::AppManager& App() { return *game::GameMain::AppRef; }
  // Closes the windows the event rules opened, as the player's confirmations do (a few at most).
  static void CloseWindows() {
    for (int32_t i = 0; i < 16 && game::GameMain::MenuState != 0; ++i) game::PopupWindow::CloseCurrentWindow();
  }
  // The sections the step entered since the last call.
  std::vector<std::string> TakeTrace() {
    std::vector<std::string> out;
    out.swap(trace);
    return out;
  }

  std::vector<std::string> trace;
};

}  // namespace game_test
