// The dialog and text-panel operations of the facade along their three routes: in-game, off the
// device (the desktop tool's requests, faked) and the plugin's own dialog and panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/message_box.h"
#include "framework/app/config.h"
#include "framework/app/message_dialog.h"
#include "framework/platform/native_plugin.h"
#include "framework/platform/platform_bridge.h"
#include "native/desktop/text_panel.h"
#include "native/native_entries.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

// Tests start on the device with both in-game settings off, which is the plugin's route; a test
// for another route switches its own setting. The three settings are saved and put back, because
// other tests share them.
class DialogRoutes : public ::testing::Test {
 protected:
  void SetUp() override {
    offDevice_ = Config::OffDevice;
    inGame_ = Config::InGameDialogs;
    inApp_ = Config::InAppTextEntry;
    Config::InGameDialogs = false;
    Config::InAppTextEntry = false;
    Config::OffDevice = false;
    native::desktop::TextPanel::Instance().ResetForTests();
    // A fixed width of 7 for each character, so "Town" measures 28 whatever the machine.
    native::desktop::TextPanel::Instance().SetWidthMeasure(
        [](const std::u16string& t) { return static_cast<int32_t>(t.size()) * 7; });
    // Stands in for the blocking box: it notes the title and answers at once with the result of
    // the button at choose_. The remainder keeps the index within the buttons there are, and a box
    // with none answers -1. It captures this, so TearDown has to remove it before the fixture
    // goes.
    engine::MessageBox::SetHandler([this](const rt::String& title, const rt::String&,
                                          const std::vector<engine::MessageBoxButton>& buttons) {
      boxes_.push_back(title.ToUtf8());
      return buttons.empty() ? -1 : buttons[choose_ % buttons.size()].result;
    });
  }
  void TearDown() override {
    engine::MessageBox::SetHandler(nullptr);
    PlatformBridge::DesktopRequest = nullptr;
    native::desktop::TextPanel::Instance().ResetForTests();
    Config::OffDevice = offDevice_;
    Config::InGameDialogs = inGame_;
    Config::InAppTextEntry = inApp_;
  }
  std::vector<std::string> boxes_;
  size_t choose_ = 0;
  bool offDevice_ = true, inGame_ = false, inApp_ = false;
};

TEST_F(DialogRoutes, OnTheDeviceTheChosenButtonIsTheAnswer) {
  // Each row is the dialog type, the position of the button pressed and the expected answer. The
  // answer is the button's own result and not its position: for type 3 the first button gives 8
  // and the second gives 4.
  struct Case {
    int32_t type;
    size_t button;
    int32_t result;
  } cases[] = {{0, 0, 1}, {2, 0, 1}, {3, 0, 8}, {3, 1, 4}, {4, 1, 2}, {4, 2, 4}, {9, 0, -1}};
  for (const auto& c : cases) {
    choose_ = c.button;
    EXPECT_EQ(PlatformBridge::ShowNativeAlert(c.type, "Title", "Message", "a|b"), c.result) << c.type;
  }
  EXPECT_EQ(boxes_.size(), 6u);  // type 9 shows nothing
  // A notice shows nothing on this platform.
  PlatformBridge::PostAlertClosure("Notice", "Text", "OK");
  EXPECT_EQ(boxes_.size(), 6u);
}

TEST_F(DialogRoutes, InGameDialogsAnswerMinusOneWithoutAnyCall) {
  Config::InGameDialogs = true;
  int32_t requests = 0;
  // A tool that would answer 1 is in place, so an answer of -1 shows that the setting is looked at
  // before either route is taken.
  PlatformBridge::DesktopRequest = [&](const rt::Array<rt::Ref<rt::Object>>&) {
    ++requests;
    return rt::Array<rt::String>{"1"};
  };
  EXPECT_EQ(PlatformBridge::ShowNativeAlert(3, "T", "M", "x"), -1);
  Config::OffDevice = true;
  EXPECT_EQ(PlatformBridge::ShowNativeAlert(3, "T", "M", "x"), -1);
  EXPECT_EQ(requests, 0);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(DialogRoutes, OffTheDeviceTheToolIsAskedWithTheLabelsThenWithout) {
  Config::OffDevice = true;
  std::vector<int32_t> lengths;
  // The first request has five values, the last being the labels, and gets an empty answer. That
  // leads to a second request with four values, which is answered. In both, the second value is
  // the dialog type as text.
  PlatformBridge::DesktopRequest = [&](const rt::Array<rt::Ref<rt::Object>>& values) {
    lengths.push_back(values.Length());
    EXPECT_EQ(values[0]->ToString(), rt::String(PlatformBridge::kAlertRequest));
    EXPECT_EQ(values[1]->ToString(), rt::String("4"));
    return values.Length() == 5 ? rt::Array<rt::String>() : rt::Array<rt::String>{"4", "x"};
  };
  // The first text of the answer is read as the number; the "x" after it is ignored.
  EXPECT_EQ(PlatformBridge::ShowNativeAlert(4, "T", "M", "No|Cancel|Yes"), 4);
  EXPECT_EQ(lengths, (std::vector<int32_t>{5, 4}));
  EXPECT_TRUE(boxes_.empty());
  // When the second request comes back empty too, there is no answer left to read and the call
  // throws.
  PlatformBridge::DesktopRequest = [](const rt::Array<rt::Ref<rt::Object>>&) { return rt::Array<rt::String>(); };
  EXPECT_THROW(PlatformBridge::ShowNativeAlert(4, "T", "M", "x"), rt::NullReferenceException);
  // An answer that is there but is no number fails differently, with a format error.
  PlatformBridge::DesktopRequest = [](const rt::Array<rt::Ref<rt::Object>>&) { return rt::Array<rt::String>{"yes"}; };
  EXPECT_THROW(PlatformBridge::ShowNativeAlert(4, "T", "M", "x"), rt::FormatException);
}

TEST_F(DialogRoutes, TextPanelOnTheDeviceIsThePluginsPanel) {
  auto& panel = native::desktop::TextPanel::Instance();
  PlatformBridge::ShowTextPanel("Town", "Oak", 2, "OK", "Back", 10);
  EXPECT_TRUE(panel.Visible());
  EXPECT_EQ(panel.Title(), u"Town");
  EXPECT_FALSE(PlatformBridge::IsTextPanelDone());
  panel.Confirm(u"Elm");
  EXPECT_TRUE(PlatformBridge::IsTextPanelDone());
  const rt::Array<rt::String> answer = PlatformBridge::GetTextPanelResult();
  // The confirmed text comes back twice, each time with a backspace character added at its end.
  EXPECT_EQ(answer[0], rt::String(u"Elm\b"));
  EXPECT_EQ(answer[1], rt::String(u"Elm\b"));

  PlatformBridge::ShowTextPanel("Town", "Oak", 2, "OK", "Back", 10);
  panel.Back();
  EXPECT_TRUE(PlatformBridge::IsTextPanelDone());
  const rt::Array<rt::String> cancelled = PlatformBridge::GetTextPanelResult();
  // Going back still gives an array with two places, but both texts are null, which tells it apart
  // from an empty entry.
  EXPECT_TRUE(cancelled[0].IsNull() && cancelled[1].IsNull());
}

TEST_F(DialogRoutes, TextPanelOffTheDeviceAsksTheToolWithTheStoredFields) {
  Config::OffDevice = true;
  std::vector<std::string> seen;
  PlatformBridge::DesktopRequest = [&](const rt::Array<rt::Ref<rt::Object>>& values) {
    // A missing value is noted as "-", so the comparison below would show it in its place.
    for (int32_t i = 0; i < values.Length(); ++i) seen.push_back(values[i] ? values[i]->ToString().ToUtf8() : "-");
    return rt::Array<rt::String>{"typed", "typed"};
  };
  PlatformBridge::ShowTextPanel("Town", "Oak", 2, "OK", "Back", 10);
  EXPECT_FALSE(native::desktop::TextPanel::Instance().Visible());
  // The plugin's panel is not used here, so there is nothing to wait for and the panel counts as
  // done straight away.
  EXPECT_TRUE(PlatformBridge::IsTextPanelDone());
  EXPECT_EQ(PlatformBridge::GetTextPanelResult()[1], rt::String("typed"));
  // Exactly one request went out. The numbers 2 and 10 are not part of it; the 10 is kept in the
  // facade's own field, checked next.
  EXPECT_EQ(seen, (std::vector<std::string>{PlatformBridge::kTextPanelRequest, "Town", "Oak", "OK", "Back"}));
  EXPECT_EQ(PlatformBridge::textPanelMaxLength, 10);
}

// In a window the plugin's dialog stays open over the game: the show answers -1, the message
// dialog becomes the one the scene stack polls, and the chosen button reaches the handler once.
TEST_F(DialogRoutes, InAWindowTheDialogStaysOpenAndTheFrameLoopPollsItsAnswer) {
  // This holds for the whole process and TearDown does not touch it, so the test turns it off
  // again in its last line.
  engine::MessageBox::SetInWindow(true);
  struct Case {
    int32_t type;
    int32_t position;
    int32_t result;
  } cases[] = {{3, 1, 4}, {3, 0, 8}, {4, 1, 2}, {0, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + ", button " + std::to_string(c.position));
    // A list and not a single number, so that a second call of the handler would show up as a
    // second entry.
    std::vector<int32_t> answers;
    auto dialog = rt::New<MessageDialog>(c.type, "Quit");
    dialog->SetPlainText("Do you want to quit the game?");
    // Passing a handler is what allows Show to return before there is an answer.
    EXPECT_EQ(dialog->Show([&answers](int32_t r) { answers.push_back(r); }), MessageDialog::kPending);
    EXPECT_TRUE(PlatformBridge::IsNativeAlertOpen());
    EXPECT_EQ(MessageDialog::get_Current(), dialog);
    ASSERT_NE(native::desktop::ShownDialog(), nullptr);
    EXPECT_EQ(native::desktop::ShownDialog()->title, "Quit");
    // Frames go by with no answer.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(dialog->Poll());
    EXPECT_TRUE(answers.empty());
    // Answering closes the plugin's dialog. The next Poll then returns true, and by that time the
    // handler has run with the result.
    native::desktop::AnswerDialog(c.position);
    EXPECT_EQ(native::desktop::ShownDialog(), nullptr);
    EXPECT_TRUE(dialog->Poll());
    EXPECT_EQ(answers, std::vector<int32_t>{c.result});
    EXPECT_EQ(dialog->get_Result(), c.result);
    EXPECT_FALSE(PlatformBridge::IsNativeAlertOpen());
    // Nothing stays behind as the current dialog, so the next row of the table starts from the
    // same state.
    EXPECT_EQ(MessageDialog::get_Current(), nullptr);
  }
  // A type without buttons shows nothing, so there is nothing to wait for.
  EXPECT_EQ(PlatformBridge::ShowNativeAlert(9, "T", "M", nullptr), -1);
  EXPECT_FALSE(PlatformBridge::IsNativeAlertOpen());
  EXPECT_EQ(native::desktop::ShownDialog(), nullptr);
  EXPECT_TRUE(boxes_.empty());  // never the blocking box
  // A question shown with no handler is read at once: the system's modal box answers it.
  auto asked = rt::New<MessageDialog>(3, "Keep");
  // The blocking box is answered by the handler from SetUp. choose_ is still 0, so it takes the
  // first button, which for type 3 is No.
  EXPECT_EQ(asked->Show(), MessageDialog::kNo);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Keep"});
  EXPECT_FALSE(PlatformBridge::IsNativeAlertOpen());
  // Falling back to the blocking box leaves the window setting as it was.
  EXPECT_TRUE(engine::MessageBox::InWindow());
  engine::MessageBox::SetInWindow(false);
}

}  // namespace
}  // namespace vmf
