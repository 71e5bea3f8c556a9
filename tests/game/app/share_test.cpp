// The share sheet from a worker: the call returns only after the main thread ran it. The name
// entry: its lengths and mode, the panel's answer, a cancel, and the blocking form's failure.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/input/device_screen.h"
#include "engine/core/clipboard.h"
#include "game/app/name_input_dialog.h"
#include "game/app/share_helper.h"
#include "native/desktop/text_panel.h"
#include "runtime/exceptions.h"

namespace game {
namespace {

// Plays the main thread for a worker's blocking calls and polls the name dialog by hand. AppCore's
// static instance holds the task queue: a worker's share waits there until DrainTasks runs it on
// the test's thread, so the test has to keep draining before it joins. The dialog's Show does not
// wait: it opens the desktop's TextPanel, and a later Poll hands the answer or the cancel to the
// callback.
TEST(ShareHelper, AWorkersShareRunsOnTheMainThreadAndWaitsForIt) {
  auto core = rt::New<vmf::AppCore>();
  vmf::AppCore::SetInstance(core);
  core->Awake();
  engine::Clipboard::SetText("");
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    ShareHelper::RunOnMainThread("Town", "Week 3");
    returned = true;
  });
  // Nothing is shared until the main thread drains its queue, and the worker waits meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // The sleep gives the worker time to reach the call; should it start later, returned is still
  // false, so timing cannot fail this check.
  EXPECT_FALSE(returned.load());
  EXPECT_EQ(engine::Clipboard::GetText(), "");
  while (!returned.load()) core->DrainTasks();
  // Joined while returned still exists, as the worker's lambda holds it by reference; a thread
  // object destroyed unjoined ends the program.
  worker.join();
  // The desktop's share: a file in the share folder and the item on the clipboard.
  EXPECT_EQ(engine::Clipboard::GetText(), "Town\nWeek 3");
  vmf::AppCore::SetInstance(nullptr);
}


TEST(NameInputDialog, LengthsAndModeOfTheConstructors) {
  const NameInputDialog plain;
  EXPECT_EQ(plain.get_MaxLength(), 0);
  EXPECT_EQ(plain.get_Mode(), 2);
  // Without a length argument the name form takes 14; the default form's 0 means no limit.
  const NameInputDialog name("Name", "Ann");
  EXPECT_EQ(name.get_MaxLength(), 14);
  EXPECT_EQ(name.get_Mode(), 2);
  EXPECT_EQ(name.get_DefaultText(), rt::String("Ann"));
  const NameInputDialog shorter("Name", "Ann", 12);
  EXPECT_EQ(shorter.get_MaxLength(), 12);
  EXPECT_EQ(shorter.get_Mode(), 2);
}

TEST(NameInputDialog, TheAnswerIsCutToTheLength) {
  struct Case {
    // max counts characters, not UTF-16 units: 13 letters and one character outside the basic
    // plane are 14 characters in 15 units, and a cut after 14 units would leave half a pair.
    const char16_t* in;
    int32_t max;
    const char16_t* out;
  } cases[] = {
      {u"", 14, u""},
      {u"ABCDEFGHIJKLMN", 14, u"ABCDEFGHIJKLMN"},
      {u"ABCDEFGHIJKLMNOPQRST", 14, u"ABCDEFGHIJKLMN"},
      {u"やまのうえのまちのおおきないえ", 14, u"やまのうえのまちのおおきない"},
      // A character outside the basic plane is one character and never split.
      {u"ABCDEFGHIJKLM\U0001F3E0XY", 14, u"ABCDEFGHIJKLM\U0001F3E0"},
      {u"ABCDEFGHIJKL\U0001F3E0", 12, u"ABCDEFGHIJKL"},
      {u"ABCDEFGHIJKLMNOPQRST", 0, u"ABCDEFGHIJKLMNOPQRST"},  // no limit
  };
  for (const auto& c : cases)
    EXPECT_EQ(vmf::TextInputDialog::Fit(c.in, c.max), rt::String(c.out)) << rt::String(c.in).ToUtf8() << " " << c.max;
  // Null stays null and does not become empty, which keeps a cancel apart from an empty answer.
  EXPECT_TRUE(vmf::TextInputDialog::Fit(rt::String(), 14).IsNull());
}

class NameEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    core = rt::New<vmf::AppCore>();
    vmf::AppCore::SetInstance(core);
    core->Awake();
    vmf::Config::OffDevice = false;
    vmf::Config::InAppTextEntry = false;
    native::desktop::TextPanel::Instance().ResetForTests();
  }
  void TearDown() override {
    vmf::Config::InAppTextEntry = inApp;
    vmf::Config::OffDevice = offDevice;
    native::desktop::TextPanel::Instance().ResetForTests();
    vmf::EntryForm::SetCurrent(nullptr);
    vmf::AppCore::SetInstance(nullptr);
  }
  static native::desktop::TextPanel& Panel() { return native::desktop::TextPanel::Instance(); }
  rt::Ref<vmf::AppCore> core;
  // Both flags are read when the test object is built; SetUp overwrites them, so a later read
  // would restore the wrong values.
  bool inApp = vmf::Config::InAppTextEntry;
  bool offDevice = vmf::Config::OffDevice;
};

TEST_F(NameEntry, ThePanelAnswersTheCallbackAndACancelAnswersNull) {
  std::vector<std::string> answers;
  const vmf::TextInputCallback callback([&](const rt::String& text) {
    answers.push_back(text.IsNull() ? "(null)" : text.ToUtf8());
  });
  auto dialog = rt::New<NameInputDialog>("Name", "Ann");
  dialog->Show(vmf::DeviceScreen::get_Instance(), callback);
  ASSERT_TRUE(Panel().Visible());
  EXPECT_EQ(Panel().FieldText(), u"Ann");
  vmf::TextInputDialog::Poll();  // still open: nothing yet
  EXPECT_TRUE(answers.empty());
  // The text has the full 14 letters, and the end mark in the answer comes on top of them.
  EXPECT_EQ(Panel().Confirm(u"ABCDEFGHIJKLMN"), 0);
  vmf::TextInputDialog::Poll();
  vmf::TextInputDialog::Poll();  // answered once
  // The game's mode keeps the end mark.
  EXPECT_EQ(answers, std::vector<std::string>({"ABCDEFGHIJKLMN\b"}));
  EXPECT_TRUE(dialog->get_Done());
  EXPECT_TRUE(vmf::TextInputDialog::get_Current().IsNull());

  // The same dialog can be shown again: Show clears Done, and after the cancel below the result is
  // null.
  dialog->Show(vmf::DeviceScreen::get_Instance(), callback);
  EXPECT_FALSE(dialog->get_Done());
  Panel().Back();
  vmf::TextInputDialog::Poll();
  EXPECT_EQ(answers, std::vector<std::string>({"ABCDEFGHIJKLMN\b", "(null)"}));
  EXPECT_TRUE(dialog->get_Result().IsNull());
}

TEST_F(NameEntry, NoOwnerRaisesAndTheBlockingFormRaisesEverywhere) {
  auto dialog = rt::New<NameInputDialog>("Name", "Ann");
  EXPECT_THROW(dialog->Show(nullptr, nullptr), rt::NullReferenceException);
  EXPECT_FALSE(Panel().Visible());
  EXPECT_THROW(dialog->ShowModal(vmf::DeviceScreen::get_Instance()), rt::InvalidOperationException);
  std::atomic<bool> raised{false}, finished{false};
  std::thread worker([&] {
    try {
      // Caught inside the worker, because an exception that leaves a thread's function ends the
      // program.
      dialog->ShowModal(vmf::DeviceScreen::get_Instance());
    } catch (const rt::InvalidOperationException&) {
      raised = true;
    }
    // Set on both paths, so the draining loop ends even when nothing was raised; raised tells the
    // two apart.
    finished = true;
  });
  while (!finished.load()) core->DrainTasks();
  worker.join();
  EXPECT_TRUE(raised);
}

}  // namespace
}  // namespace game
