// A fresh game state record for each test, made by the program's own initialisation over the
// fixture tables (tests/game/fixtures/state_tables.txt), with a seeded random source and a fresh
// application object over the in-memory store, with new settings and game records and a pack of
// silent sounds played on the null audio device. Language, hooks and traces are put back
// afterwards.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/audio_mixer.h"
#include "engine/core/run_log.h"
#include "framework/app/config.h"
#include "framework/base/random_source.h"
#include "framework/platform/sound_manager.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/save_slot_store.h"
#include "framework/input/device_screen.h"
#include "framework/text/language.h"
#include "game/app/app_manager.h"
#include "game/app/main_behaviour.h"
#include "game/app/silent_sounds.h"
#include "game/build/map_tick_seam.h"
#include "game/sim/event_processor.h"
#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"
#include "game/state/state_data.h"
#include "game/windows/popup_window.h"
#include "game/windows/confirming_player.h"

namespace game_test {

inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(VMF_SOURCE_DIR) + "/tests/game/fixtures/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void InstallFixtureTables() { game::InstallStateData(game::ParseStateData(ReadFixture("state_tables.txt"))); }

// The sound manager goes with everything it plays: its sources stay in the scene, so its effects
// are stopped before it goes.
inline void SilenceSounds() {
  if (!vmf::SoundManager::Exists()) return;
  const rt::Ref<vmf::SoundManager> sound = vmf::SoundManager::Instance();
  for (const vmf::SoundSlot& slot : sound->GetPool()) slot.source->Stop();
  sound->Dispose();
}

// The application object starts over, on an empty in-memory store, with the shipped save key.
inline void FreshApplication() {
  engine::Application::Facts().dataPath = rt::String(VMF_SOURCE_DIR "/data");
  vmf::Config::AllowMemoryStore = true;
  vmf::SaveSlotStore::ResetStatics();
  vmf::SaveSlotStore::DefaultStorageKind = 2;
  vmf::FileStorage::InitStatics();
  SilenceSounds();
  game::MainBehaviour::PendingJingle = nullptr;
  game::MainBehaviour::JingleCountdown = 0;
  engine::AudioMixer::SetDevice("null", true);
  game::AppManager::ResetInstance();
}

// The sound lines of the run log since the last call ("audio start silent 13").
inline std::vector<std::string> TakeSounds() {
  std::vector<std::string> out;
  for (const std::string& line : engine::RunLog::Lines())
    if (line.rfind("audio ", 0) == 0) out.push_back(line);
  engine::RunLog::Clear();
  return out;
}

class FreshRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    vmf::Language::ForcedIndex = -1;
    vmf::DeviceScreen::ResetInstance();
    FreshApplication();
    InstallFixtureTables();
    Reset();
    game::EventProcessorRecord::Served.clear();
    game::EventProcessorRecord::OnServed = nullptr;
    game::ConfirmingPlayer::ConfirmsWindows = true;
    game::ConfirmingPlayer::Install();
    game::ConfirmingPlayer::OnClose = nullptr;
    game::PendingSections::Trace = &trace;
    game::MapTickSeam::Calls = 0;
    game::MapTickSeam::Step = nullptr;
  }
  void TearDown() override {
    game::PendingSections::Trace = nullptr;
    game::MapTickSeam::Step = nullptr;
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
    App().CreateSettingsRecord();
    App().CreateGameRecord(rt::String::Empty());
    // A fresh pack plays on fresh sources: what the last one left playing is stopped.
    SilenceSounds();
    App().SoundPack = game::SilentSoundPack();
    // The packs the seasons swap images from, with their slots empty until a test fills them.
    for (auto* pack : {&App().ResourcePack8, &App().ResourcePack10, &App().ResourcePack12}) {
      *pack = rt::New<vmf::SpritePack>();
      (*pack)->set_Images(rt::Array<rt::Ref<vmf::PixelImage>>(32));
    }
    TakeSounds();
  }
  game::AppManager& App() { return *game::GameMain::AppRef; }
  // The sounds started since the last call by number ("13"), a jingle as "jingle 9"; then the
  // effects are played to their end (the music loops on) and the pending jingle is forgotten.
  static std::vector<std::string> Played() {
    const rt::Ref<vmf::SoundClip> jingle = game::MainBehaviour::PendingJingle;
    std::vector<std::string> out;
    for (const std::string& line : TakeSounds()) {
      const std::string head = "audio start silent ";
      if (line.rfind(head, 0) != 0) continue;
      const std::string number = line.substr(head.size());
      const bool isJingle = jingle && jingle->GetName().ToUtf8() == "silent " + number;
      out.push_back(isJingle ? "jingle " + number : number);
    }
    engine::AudioMixer::Advance(1000000);
    TakeSounds();
    game::MainBehaviour::PendingJingle = nullptr;
    return out;
  }
  // Whether the sound of that number is playing.
  bool Playing(int32_t number) {
    return App().SoundPack->GetResources()[number]->GetState() == vmf::SoundClip::kPlaying;
  }
  // The payload of a file of save slot store 0 (empty when none was written).
  static rt::ByteArray StoredFile(int32_t index) { return vmf::SaveSlotStore::Load(0, index); }
  // Closes the windows the event rules opened, as the player's confirmations do (a few at most).
  static void CloseWindows() {
    for (int32_t i = 0; i < 16 && game::GameMain::MenuState != 0; ++i) game::ConfirmingPlayer::CloseCurrentWindow();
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
