// A temporary persistent folder as the storage path, with the configuration switches the storage
// reads put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/player_prefs.h"
#include "framework/app/config.h"
#include "framework/input/input_recorder.h"
#include "framework/platform/platform_bridge.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/xor_scrambler.h"
#include "tests/support/temp_folder.h"

namespace vmf::testing {

// Tests that derive from this get a fresh folder per test, reachable as dir_. Overrides of SetUp
// or TearDown need to call these versions, or the global settings are neither prepared nor put
// back.
class StorageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = std::make_unique<vmf_test::TempFolder>("vmf_storage");
    dir_ = temp_->path();
    // Old values are copied before anything is overwritten, since Facts and Config are shared by
    // the whole process.
    savedPath_ = engine::Application::Facts().persistentDataPath;
    engine::Application::Facts().persistentDataPath = rt::String::FromUtf8(dir_.string());
    savedBase_ = Config::DataFolderName;
    savedAllow_ = Config::AllowMemoryStore;
    savedShared_ = Config::SharedPrefs;
    savedDebug_ = Config::DebugMode;
    savedOff_ = Config::OffDevice;
    savedPlatform_ = Config::PlatformCode;
    Config::DataFolderName = rt::String::Empty();
    Config::PlatformCode = 3;
    // Runs once the path and Config values are in place, and again in TearDown after they are
    // restored, so its static state is set up under the matching settings.
    FileStorage::InitStatics();
    PlatformBridge::ResetNativeForTests();
    XorScrambler::ResetForTests();
    engine::PlayerPrefs::ResetForTests();
    // The preferences file lies inside the temporary folder, so tests do not touch a real one.
    engine::PlayerPrefs::SetFilePath((dir_ / "prefs.txt").string());
  }
  void TearDown() override {
    // Removes a write hook that a test may have installed, before it can act on the next test.
    engine::Files::SetWriteHookForTests(nullptr);
    InputRecorder::ActiveMode = 0;
    engine::Application::Facts().persistentDataPath = savedPath_;
    Config::DataFolderName = savedBase_;
    Config::AllowMemoryStore = savedAllow_;
    Config::SharedPrefs = savedShared_;
    Config::DebugMode = savedDebug_;
    Config::OffDevice = savedOff_;
    Config::PlatformCode = savedPlatform_;
    FileStorage::InitStatics();
    PlatformBridge::ResetNativeForTests();
    XorScrambler::ResetForTests();
    engine::PlayerPrefs::ResetForTests();
    // Released last, when the storage path no longer points into the folder.
    temp_.reset();
  }
  // With no argument the result is the saves folder with a trailing separator, because an empty
  // path component is appended.
  std::string Kind4(const std::string& rel = "") const { return (dir_ / "saves" / rel).string(); }
  static rt::ByteArray Bytes(std::initializer_list<uint8_t> b) { return rt::ByteArray(b); }

  std::filesystem::path dir_;

 private:
  std::unique_ptr<vmf_test::TempFolder> temp_;
  rt::String savedPath_, savedBase_;
  bool savedAllow_ = true, savedShared_ = false, savedDebug_ = true, savedOff_ = true;
  int32_t savedPlatform_ = 3;
};

// Null and empty arrays both become an empty vector, so a test that must tell them apart has to
// check IsNull itself.
inline std::vector<uint8_t> Vec(const rt::ByteArray& a) { return a.IsNull() ? std::vector<uint8_t>{} : a.ToVector(); }

}  // namespace vmf::testing
