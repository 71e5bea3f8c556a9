// The text-input dialog over the plugin's panel: what the panel is opened with, the owner's soft
// keys, the clean-up of each mode's answer and the fitting of a default text in a second language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/input/device_screen.h"
#include "framework/platform/text_input_dialog.h"
#include "framework/text/language.h"
#include "native/desktop/text_panel.h"

namespace vmf {
namespace {

// The core is installed and awake before the screen is fetched. The panel, the configuration and
// the language indices are shared by the whole process, so TearDown puts them back.
class TextInputDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core = rt::New<AppCore>();
    AppCore::SetInstance(core);
    core->Awake();
    Config::OffDevice = false;
    Config::InAppTextEntry = false;
    Panel().ResetForTests();
    // A fixed 7 for each UTF-16 unit keeps the fitting of texts independent of fonts: "MMMM" is 28
    // wide.
    Panel().SetWidthMeasure([](const std::u16string& t) { return static_cast<int32_t>(t.size()) * 7; });
    screen = DeviceScreen::get_Instance();
  }
  void TearDown() override {
    Config::OffDevice = offDevice;
    Config::InAppTextEntry = inApp;
    Language::ForcedIndex = -1;
    Language::CachedIndex = -1;
    Panel().ResetForTests();
    EntryForm::SetCurrent(nullptr);
    AppCore::SetInstance(nullptr);
  }
  static native::desktop::TextPanel& Panel() { return native::desktop::TextPanel::Instance(); }
  // Shows the dialog, confirms the typed text in the panel and polls the answer through.
  rt::String Answer(const rt::Ref<TextInputDialog>& dialog, const std::u16string& typed) {
    // Survives if the callback is not run, so a lost answer differs from an empty one.
    rt::String got = "(none)";
    dialog->Show(screen, TextInputCallback([&](const rt::String& t) { got = t; }));
    if (Panel().Confirm(typed) != 0) return "(refused)";
    TextInputDialog::Poll();
    return got;
  }
  rt::Ref<AppCore> core;
  rt::Ref<DeviceScreen> screen;
  // Initialised when the fixture is constructed, before SetUp changes the settings, so these hold
  // the values to restore.
  bool offDevice = Config::OffDevice, inApp = Config::InAppTextEntry;
};

// Mode 2 keeps an end mark and the surrounding spaces; modes 0 and 1 trim. A changed text in mode
// 2 comes back with one mark added, while an unchanged one returns the caller's default exactly,
// with a mark only if it had one.
TEST_F(TextInputDialogTest, ModesCleanTheAnswer) {
  const std::u16string end(1, TextInputDialog::kEndMark);
  struct Case {
    int32_t mode;
    std::u16string def, typed, result;
  } cases[] = {
      {2, u"Oak", u"Elm", u"Elm" + end},             // one end mark
      {2, u"Oak", u"Oak", u"Oak"},                   // unchanged: the caller's default
      {2, u"Oak" + end, u"Oak", u"Oak" + end},       // unchanged, with the caller's own mark
      {1, u"Oak", u"  Elm  ", u"Elm"},               // trimmed, marks stripped
      {1, u"Oak", u"a\nb", u"a b"},
      {0, u"12", u"345", u"345"},
  };
  for (const auto& c : cases) {
    auto dialog = rt::New<TextInputDialog>("Title", rt::String(c.def), 10, c.mode, nullptr);
    EXPECT_EQ(dialog->get_KeepEndMark(), c.mode == 2);
    EXPECT_EQ(dialog->get_Trim(), c.mode != 2);
    EXPECT_EQ(Answer(dialog, c.typed), rt::String(c.result)) << c.mode << " " << rt::String(c.typed).ToUtf8();
  }
}

TEST_F(TextInputDialogTest, ShowBlanksTheSoftKeysAndTheAnswerRequestsThemBack) {
  screen->SetSoftKeyTexts("Menu", "Map", "x", "y");
  // Requested texts become the shown ones on commit, so the blanking by Show can be seen as a
  // change.
  screen->CommitSoftKeys();
  auto dialog = rt::New<TextInputDialog>("Title", "Oak", 10, 2, "sub");
  EXPECT_EQ(dialog->get_Subtitle(), rt::String("sub"));
  std::vector<std::string> calls;
  // Records null and text separately, and one entry per call, so a second callback would show as
  // well.
  dialog->Show(screen, TextInputCallback([&](const rt::String& t) { calls.push_back(t.IsNull() ? "null" : "text"); }));
  EXPECT_EQ(screen->GetSoftKey(0), rt::String::Empty());
  EXPECT_EQ(screen->GetSoftKey(1), rt::String::Empty());
  EXPECT_EQ(Panel().Mode(), 2);
  EXPECT_EQ(Panel().Title(), std::u16string(Language::Translate("Title", true).View()));
  // Leaving the panel answers with null and not with an empty text, which lets the caller tell a
  // cancel from an emptied field.
  Panel().Back();
  TextInputDialog::Poll();
  EXPECT_EQ(calls, std::vector<std::string>{"null"});
  EXPECT_TRUE(dialog->get_Result().IsNull());
  // The keys are only requested again at this point, so the check reads the requested texts and
  // not the committed ones.
  EXPECT_EQ(screen->GetRequestedSoftKey(0), rt::String("Menu"));
  EXPECT_EQ(screen->GetRequestedSoftKey(1), rt::String("Map"));
  EXPECT_EQ(screen->GetRequestedSoftKey(2), rt::String("x"));
}

TEST_F(TextInputDialogTest, ASecondLanguageFitsTheDefaultToTheSampleWidth) {
  Language::ForcedIndex = 1;
  Language::CachedIndex = 1;
  // The limit of 4 becomes the width of four sample letters, 28, and the twelve letters at 84 are
  // cut to the four that fit.
  auto dialog = rt::New<TextInputDialog>("Title", "MMMMMMMMMMMM", 4, 2, nullptr);
  EXPECT_EQ(dialog->get_WidthLimit(), TextInputDialog::MeasureWidth("MMMM"));
  EXPECT_EQ(dialog->get_InitialText(), rt::String("MMMM"));
  // Confirmed unchanged, the caller's whole text comes back.
  EXPECT_EQ(Answer(dialog, u"MMMM"), rt::String("MMMMMMMMMMMM"));
  // A limit of 0 leaves no width, so not even one letter of the default is kept.
  auto none = rt::New<TextInputDialog>("Title", "Oak", 0, 2, nullptr);
  EXPECT_EQ(none->get_InitialText(), rt::String::Empty());
  // With index 0 no fitting takes place: all twelve letters stay in spite of the limit of 4.
  Language::ForcedIndex = 0;
  Language::CachedIndex = 0;
  auto whole = rt::New<TextInputDialog>("Title", "MMMMMMMMMMMM", 4, 2, nullptr);
  EXPECT_EQ(whole->get_InitialText(), rt::String("MMMMMMMMMMMM"));
}

}  // namespace
}  // namespace vmf
