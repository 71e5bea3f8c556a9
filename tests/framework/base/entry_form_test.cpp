#include "framework/base/entry_form.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/app/config.h"
#include "framework/platform/native_plugin.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

// A panel that records what it was shown and answers when told to.
class ScriptedPanel : public NativePlugin {
 public:
  void ShowTextPanel(const rt::String& title, const rt::String& text, int32_t mode, const rt::String& first,
                     const rt::String& second, int32_t maxLength) override {
    // Joins the arguments into one string, so a single comparison covers their values, their order
    // and the number of calls.
    shown.push_back(title.ToUtf8() + "|" + text.ToUtf8() + "|" + std::to_string(mode) + "|" + first.ToUtf8() + "|" +
                    second.ToUtf8() + "|" + std::to_string(maxLength));
  }
  bool IsTextPanelDone() override {
    ++doneAsked;
    return done;
  }
  rt::Array<rt::String> GetTextPanelResult() override { return answer; }

  std::vector<std::string> shown;
  int32_t doneAsked = 0;
  bool done = false;
  // Entry 0 tells which button was pressed and entry 1 carries the text; null in entry 0 stands
  // for the second button.
  rt::Array<rt::String> answer{nullptr, "typed"};
};

class RecordingForm : public EntryForm {
 public:
  void OnCommand(const rt::Ref<EntryCommand>& command, int32_t kind, int32_t extra) override {
    calls.push_back(command->label.ToUtf8() + "/" + std::to_string(kind) + "/" + std::to_string(extra));
  }
  std::vector<std::string> calls;
};

class EntryFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedOffDevice = Config::OffDevice;
    panel = std::make_shared<ScriptedPanel>();
    NativePlugin::Install(panel);
    form = rt::New<RecordingForm>();
    form->Append(rt::New<EntryLabel>("Name"));
    // The line break is dropped on the way to the panel, which is shown "Alice".
    auto field = rt::New<EntryField>("Al\nice", 20);
    // Replaces the 20 given to the constructor; ShowDefault passes this 8 on.
    field->SetMaxLength(8);
    form->Append(field);
    // Order matters: the first command appended becomes the panel's first button and the next one
    // its second.
    form->Append(rt::New<EntryCommand>("OK"));
    form->Append(rt::New<EntryCommand>("Cancel"));
    form->Append(rt::New<EntryLabel>("Title"));  // a later label replaces the first
  }
  void TearDown() override {
    NativePlugin::Install(nullptr);
    EntryForm::SetCurrent(nullptr);
    Config::OffDevice = savedOffDevice;
  }
  bool savedOffDevice = false;
  std::shared_ptr<ScriptedPanel> panel;
  rt::Ref<RecordingForm> form;
};

TEST_F(EntryFormTest, ShowPassesTheSlotsToThePanel) {
  form->ShowDefault();
  EXPECT_EQ(EntryForm::get_Current(), form);
  EXPECT_EQ(form->state, 2);
  // The argument takes the place of the field's own limit for this call, hence 3 in the second
  // entry.
  form->Show(3);
  EXPECT_EQ(panel->shown, (std::vector<std::string>{"Title|Alice|2|OK|Cancel|8", "Title|Alice|2|OK|Cancel|3"}));
}

TEST_F(EntryFormTest, OffDeviceThePanelIsAskedFromTheSecondPoll) {
  Config::OffDevice = true;
  form->Show(0);
  // Off the device the first poll returns false without asking the panel, so doneAsked is still 0.
  EXPECT_FALSE(form->Poll());
  EXPECT_EQ(panel->doneAsked, 0);
  EXPECT_FALSE(form->Poll());  // asked, not done yet
  EXPECT_EQ(panel->doneAsked, 1);
  EXPECT_TRUE(form->calls.empty());
  panel->done = true;
  // One successful poll clears the current form, stores the text and fires the command.
  EXPECT_TRUE(form->Poll());
  EXPECT_EQ(EntryForm::get_Current(), nullptr);
  EXPECT_EQ(form->field->GetText().ToUtf8(), "typed");
  EXPECT_EQ(form->calls, std::vector<std::string>{"Cancel/1/0"});  // null first entry: second button
}

TEST_F(EntryFormTest, OnDeviceTheFirstPollAsks) {
  Config::OffDevice = false;
  panel->done = true;
  // A first entry that is not null selects the first command.
  panel->answer = {"", "x"};
  form->Show(0);
  EXPECT_TRUE(form->Poll());
  EXPECT_EQ(form->calls, std::vector<std::string>{"OK/1/0"});
}

TEST_F(EntryFormTest, BlockingShowDeliversWithoutTouchingCurrentAndShortAnswersFail) {
  // The panel's done flag is still false here, yet the command has been delivered by the time the
  // call returns.
  form->ShowBlocking();
  EXPECT_EQ(EntryForm::get_Current(), nullptr);
  EXPECT_EQ(form->calls, std::vector<std::string>{"Cancel/1/0"});
  // With one entry there is no text at index 1, so delivery throws.
  panel->answer = {"only one"};
  EXPECT_THROW(form->ShowBlocking(), rt::IndexOutOfRangeException);
}

TEST(EntryFormWidth, HalfAndFullWidthUnits) {
  EXPECT_EQ(EntryForm::DisplayWidth(u"abc\u6F22"), 5);
  // U+FF61 and U+FF9F take one unit each; U+FFA0, just past them, and the tab take two.
  EXPECT_EQ(EntryForm::DisplayWidth(u"\uFF61\uFF9F\uFFA0\t"), 1 + 1 + 2 + 2);
  // '~' (0x7E) and 0x7F sit on either side of the upper edge of the half-width ASCII range.
  EXPECT_TRUE(EntryForm::IsHalfWidth(u'~'));
  EXPECT_FALSE(EntryForm::IsHalfWidth(u'\x7F'));
}

}  // namespace
}  // namespace vmf
