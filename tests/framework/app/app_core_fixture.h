// Shared set-up of the application-core tests: a core whose main thread is the test's thread,
// the screen, preferences, clock, sleep and dialogs reset, and every Config field restored.
#pragma once

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/message_box.h"
#include "engine/core/player_prefs.h"
#include "engine/core/screen.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "runtime/clock.h"

namespace vmf::testing {

// A clock the test moves by hand; every reading can also advance it by a step.
struct ManualClock {
  std::atomic<int64_t> now{1'000'000};
  std::atomic<int64_t> stepPerRead{0};
  void Install() {
    rt::Clock::SetSource([this] { return now.fetch_add(stepPerRead.load()); });
  }
};

class AppCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Config::Field& f : Config::Fields()) saved_.emplace_back(&f, f.get());
    facts_ = engine::Application::Facts();
    engine::Screen::ResetForTests();
    engine::PlayerPrefs::ResetForTests();
    engine::Application::ClearQuitForTests();
    engine::MessageBox::ClearAnswers();
    engine::MessageBox::SetHandler(
        [this](const rt::String& title, const rt::String& text, const std::vector<engine::MessageBoxButton>& buttons) {
          dialogs.push_back({title.ToUtf8(), text.ToUtf8()});
          const int32_t answer = answers.empty() ? buttons.front().result : answers.front();
          if (!answers.empty()) answers.erase(answers.begin());
          return answer;
        });
    clock.Install();
    Config::LogEnabled = false;
  }
  void TearDown() override {
    core_ = nullptr;
    AppCore::SetInstance(nullptr);
    rt::Clock::SetSource(nullptr);
    rt::SetSleepHook(nullptr);
    engine::MessageBox::SetHandler(nullptr);
    engine::Application::ClearQuitForTests();
    engine::Application::Facts() = facts_;
    engine::Screen::ResetForTests();
    engine::PlayerPrefs::ResetForTests();
    for (auto& [f, v] : saved_) f->set(v);
  }

  template <class T = AppCore>
  rt::Ref<T> MakeCore() {
    auto core = rt::New<T>();
    AppCore::SetInstance(core);
    core->Awake();
    core_ = core;
    return core;
  }

  struct Shown {
    std::string title, text;
  };
  std::vector<Shown> dialogs;
  std::vector<int32_t> answers;  // native answers, in order; none: the first button
  ManualClock clock;

 private:
  rt::Ref<AppCore> core_;
  std::vector<std::pair<const Config::Field*, rt::Ref<rt::Object>>> saved_;
  engine::ApplicationFacts facts_;
};

using TempFolder = vmf_test::TempFolder;

}  // namespace vmf::testing
