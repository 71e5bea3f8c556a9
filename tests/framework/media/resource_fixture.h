// Shared set-up of the resource tests: a core whose main thread is the test's thread, a temporary
// resource folder, the loader uninitialised with no name
// index, no language pack, density 1.0 (bucket 1), and the scramble key and embedded table reset.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "framework/app/screen_density.h"
#include "framework/media/resource_loader.h"
#include "framework/storage/xor_scrambler.h"
#include "framework/text/language.h"
#include "tests/framework/app/app_core_fixture.h"
#include "tools/archive_writer/archive_writer.h"

namespace vmf::testing {

inline rt::ByteArray ToBytes(const std::vector<uint8_t>& v) { return rt::ByteArray::FromVector(v); }
inline rt::ByteArray ToBytes(const std::string& s) { return rt::ByteArray::FromRange(s.begin(), s.end()); }
// Shows a null array as "<null>", so that an expectation can tell a missing resource from one that
// is present but empty.
inline std::string Text(const rt::ByteArray& b) {
  return b.IsNull() ? std::string("<null>") : std::string(b.Data(), b.Data() + b.Length());
}

// The result of Read stays an int32_t until it has been compared with -1; cast to char first, a
// data byte of 0xFF could pass for the end. A null stream gives "<null>", so a missing resource
// shows up as a failed comparison instead of a crash.
inline std::string ReadAll(const rt::Ref<InputStreamBase>& s) {
  if (!s) return "<null>";
  std::string out;
  for (int32_t c; (c = s->Read()) != -1;) out += static_cast<char>(c);
  return out;
}

class ResourceTest : public AppCoreTest {
 protected:
  // The old folder and density are saved before they are replaced, because TearDown puts these
  // values back. The base set-up and the core come first.
  void SetUp() override {
    AppCoreTest::SetUp();
    core = MakeCore();
    savedFolder_ = engine::Resources::Folder();
    engine::Resources::SetFolder(folder_.path().string());
    engine::Resources::ClearEmbeddedForTests();
    ResourceLoader::ResetForTests();
    ResetLanguage();
    savedDensity_ = ScreenDensity::get_Density();
    ScreenDensity::set_Density(1.0f);
    XorScrambler::ResetForTests();
    Config::DataFolderName = rt::String::Empty();
  }
  // Undoes the global state while the base fixture is still up, so AppCoreTest::TearDown runs
  // last.
  void TearDown() override {
    engine::Resources::SetFolder(savedFolder_);
    engine::Resources::ClearEmbeddedForTests();
    ResourceLoader::ResetForTests();
    ResetLanguage();
    ScreenDensity::set_Density(savedDensity_);
    XorScrambler::ResetForTests();
    AppCoreTest::TearDown();
  }
  // Runs before and after a test. The thread switch is kept per thread, so this resets it for the
  // calling thread only.
  static void ResetLanguage() {
    Language::PackFolders = nullptr;
    Language::StaticInit();
    Language::LanguageNames[Language::GetIndex()] = "english";
    Language::PackEntries = nullptr;
    Language::PackCellIndex.clear();
    Language::ResourceEntries.clear();
    Language::SetThreadSwitch(true);
  }

  // A shipped file.
  void Ship(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(vmf_tools::WriteFileBytes((folder_.path() / name).string(),
                                          std::vector<uint8_t>(bytes.begin(), bytes.end())));
  }
  void Ship(const std::string& name, const vmf_tools::ArchiveWriter& w) {
    ASSERT_TRUE(vmf_tools::WriteFileBytes((folder_.path() / name).string(), w.Build()));
  }

  rt::Ref<AppCore> core;
  // gtest builds a new fixture object for each test, so files shipped by one test are not seen by
  // the next.
  TempFolder folder_;

 private:
  std::string savedFolder_;
  float savedDensity_ = 1.0f;
};

}  // namespace vmf::testing
