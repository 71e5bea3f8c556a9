/*
 * Drives MessageDialog along its two routes. With Config::InGameDialogs off, Show raises the
 * native alert and returns its answer directly; with it on, Show puts a DialogScene on the stack
 * and returns -1, and the result is collected later through Poll. The fixture replaces the native
 * alert and the link opener with handlers that record their input, and on both routes a link given
 * after a "|" in the text is opened on a positive answer.
 */
#include "framework/app/message_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/message_box.h"
#include "engine/core/url_opener.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/dialog_scene.h"
#include "framework/app/scene_stack.h"
#include "framework/input/device_screen.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

// Scripts the native alert's answer and records the alerts and the links opened.
class MessageDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedInGame_ = Config::InGameDialogs;
    Config::InGameDialogs = false;
    // The current dialog is static state, so it is cleared both before and after a test.
    MessageDialog::ResetForTests();
    engine::MessageBox::SetHandler([this](const rt::String& title, const rt::String& message,
                                          const std::vector<engine::MessageBoxButton>& buttons) {
      // Gives one line per alert, such as "Title/Go?: NO=8 YES=4", with the buttons in the order
      // they were passed.
      std::string line = title.ToUtf8() + "/" + message.ToUtf8() + ":";
      for (const auto& b : buttons) line += " " + b.label.ToUtf8() + "=" + std::to_string(b.result);
      alerts.push_back(line);
      // Read when the alert is raised, so a test can change answer after SetUp.
      return answer;
    });
    engine::UrlOpener::SetHandler([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    Config::InGameDialogs = savedInGame_;
    engine::MessageBox::SetHandler(nullptr);
    engine::UrlOpener::SetHandler(nullptr);
    MessageDialog::ResetForTests();
  }
  std::vector<std::string> alerts, opened;
  int32_t answer = 1;
  bool savedInGame_ = false;
};

TEST_F(MessageDialogTest, TextLinkAndLineMarkers) {
  auto d = rt::New<MessageDialog>(0, "Notice");
  EXPECT_EQ(d->get_Title().ToUtf8(), "Notice");
  EXPECT_EQ(d->get_Message().ToUtf8(), "");
  EXPECT_EQ(d->get_TextColor(), static_cast<int32_t>(0xFF000000u));
  EXPECT_FALSE(d->get_Style().IsNull());
  // The text is split at "|": the first part becomes the message, with <br> turned into a line
  // break and outer spaces trimmed, the second becomes the link, and a third has no effect.
  EXPECT_EQ(d->SetText("first line<br>second | https://example.invalid/page | ignored").ToUtf8(), "first line\nsecond");
  EXPECT_EQ(d->get_Url().ToUtf8(), "https://example.invalid/page");
  // Setting a text without "|" also clears the link left by the previous one.
  d->SetText("no link");
  EXPECT_TRUE(d->get_Url().IsNull());
  // An empty text throws instead of clearing the message.
  EXPECT_THROW(d->SetText(""), rt::IndexOutOfRangeException);
}

TEST_F(MessageDialogTest, NativeAlertFollowsTheTypeAndOpensTheLinkOnPositiveAnswers) {
  struct Case {
    int32_t type, answer;
    const char* buttons;
    bool opened;
  };
  // The type picks the buttons: 0 gives OK, 3 gives NO and YES, 4 adds CANCEL. Answers 1 (OK) and
  // 4 (YES) open the link; 8 (NO) and 2 (CANCEL) do not.
  for (const Case& c : std::initializer_list<Case>{
           {0, 1, " OK=1", true},
           {3, 4, " NO=8 YES=4", true},
           {3, 8, " NO=8 YES=4", false},
           {4, 2, " NO=8 CANCEL=2 YES=4", false},
       }) {
    alerts.clear();
    opened.clear();
    answer = c.answer;
    // The device screen is shared by the cases, so the count is compared with its value before
    // Show, not with a fixed number.
    const int32_t resets = DeviceScreen::get_Instance()->ResetCount;
    auto d = rt::New<MessageDialog>(c.type, "Title");
    d->SetText("Go?|https://example.invalid/go");
    d->SetButtons(rt::Array<rt::String>{"Sure", "Never"});  // not shown natively
    EXPECT_EQ(d->Show(), c.answer);
    EXPECT_EQ(alerts, (std::vector<std::string>{std::string("Title/Go?:") + c.buttons}));
    EXPECT_EQ(opened, c.opened ? std::vector<std::string>{"https://example.invalid/go"} : std::vector<std::string>{});
    EXPECT_EQ(DeviceScreen::get_Instance()->ResetCount, resets + 1);  // the input reset ran
  }
  EXPECT_TRUE(MessageDialog::get_Current().IsNull());
}

TEST_F(MessageDialogTest, InGameResultArrivesThroughPollAfterTheSceneLeftTheTop) {
  auto core = rt::New<AppCore>();
  core->Awake();
  AppCore::SetInstance(core);
  SceneStack stack;
  // The dialog scene on top chooses a result and leaves the stack.
  auto choose = [&](int32_t result) {
    // A failed ASSERT here leaves only the lambda, and the calling test carries on.
    auto top = stack.GetTop().As<DialogScene>();
    ASSERT_NE(top, nullptr);
    // The choice is stored both in the scene and in the static Result before the scene is
    // finished.
    top->result = result;
    DialogScene::Result = result;
    stack.FinishOnMainThread(top);
    // Finishing alone is followed by this lifecycle pass so that the scene is off the top when
    // Poll is next called.
    stack.ProcessLifecycle();
  };
  auto topLabels = [&] {
    std::string joined;
    auto top = stack.GetTop().As<DialogScene>();
    for (int32_t i = 0; top && i < top->labels.Length(); ++i) joined += (i ? "," : "") + top->labels[i].ToUtf8();
    return joined;
  };

  Config::InGameDialogs = true;
  auto d = rt::New<MessageDialog>(3, "Save");
  d->SetText("Keep?|https://example.invalid/keep");
  const int32_t resets = DeviceScreen::get_Instance()->ResetCount;
  // Here -1 means no answer yet; get_Result keeps returning it while Poll is false.
  EXPECT_EQ(d->Show(), -1);
  EXPECT_TRUE(alerts.empty());
  // Unlike the native route, showing the dialog in the game does not reset the input.
  EXPECT_EQ(DeviceScreen::get_Instance()->ResetCount, resets);
  EXPECT_EQ(MessageDialog::get_Current().Get(), d.Get());
  EXPECT_EQ(topLabels(), "Yes,No");  // no labels: the scene's own
  EXPECT_FALSE(d->Poll());
  EXPECT_EQ(d->get_Result(), -1);

  choose(4);
  // Once the scene has left, Poll returns true, stores the 4, clears the current dialog and opens
  // the link.
  EXPECT_TRUE(d->Poll());
  EXPECT_TRUE(MessageDialog::get_Current().IsNull());
  EXPECT_EQ(d->get_Result(), 4);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.invalid/keep"}));

  std::vector<int32_t> handled;
  auto e = rt::New<MessageDialog>(99, "Pick");
  e->SetText("Which?");
  e->SetButtons(rt::Array<rt::String>{"Red", "Green", "Blue"});
  // The handler does not change the return value, which is still -1; it receives the chosen 2
  // exactly once by the time Poll returns true.
  EXPECT_EQ(e->ShowAsync([&](int32_t r) { handled.push_back(r); }), -1);
  EXPECT_EQ(topLabels(), "Red,Green,Blue");
  choose(2);
  EXPECT_TRUE(e->Poll());
  EXPECT_EQ(handled, (std::vector<int32_t>{2}));
  AppCore::SetInstance(nullptr);
}

}  // namespace
}  // namespace vmf
