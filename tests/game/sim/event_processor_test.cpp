// The event processor: order of service, a blocked or empty queue, types without a rule, one
// event per call, and the failure path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/message_box.h"
#include "framework/app/message_dialog.h"
#include "framework/app/config.h"
#include "runtime/exceptions.h"
#include "tests/framework/app/native_log_capture.h"
#include "tests/game/support/event_record.h"
#include "tests/game/support/recording_rand.h"

namespace game {
namespace {

using Processor = game_test::EventRecord;

TEST_F(Processor, ServesTheLowestOccupiedSlotOneEventPerCall) {
  // Empty queue: neither the count nor the soft keys are touched.
  G::EventState = 7;
  G::SoftKeyLeftText = "x";
  scene->ProcessEvents();
  EXPECT_EQ(G::EventState, 7);
  EXPECT_EQ(G::SoftKeyLeftText, "x");

  // Two bookings in slots 0 and 1; a window open holds both.
  G::QueueEvent(22, 100, 1);
  G::QueueEvent(22, 200, 2);
  G::MenuState = 5;
  scene->ProcessEvents();
  EXPECT_EQ(G::Money, 3000);
  EXPECT_EQ(G::EventQueueType[0], 22);
  G::MenuState = 0;
  scene->ProcessEvents();
  EXPECT_EQ(G::Money, 3100);
  EXPECT_EQ(G::EventState, 1);
  EXPECT_EQ(G::CurrentEventParam, 100);
  EXPECT_EQ(G::CurrentEventValue, 1);
  EXPECT_EQ(G::EventQueueParam[0], 100);  // freed, param and value kept
  // A new event lands in the freed slot 0 and is served before the older one in slot 1.
  G::QueueEvent(22, 5, 3);
  scene->ProcessEvents();
  EXPECT_EQ(G::Money, 3105);
  EXPECT_EQ(G::EventQueueType[1], 22);
  scene->ProcessEvents();
  EXPECT_EQ(G::Money, 3305);
  EXPECT_EQ(G::EventState, 0);

  // A type without a rule is removed with nothing but the recount and the soft keys.
  G::QueueEvent(23, 1, 1);
  G::QueueEvent(22, 1, 1);
  G::SoftKeyLeftText = "x";
  const int32_t menu = G::MenuState;
  scene->ProcessEvents();
  EXPECT_EQ(G::EventQueueType[0], 0);
  EXPECT_EQ(G::EventState, 1);
  EXPECT_NE(G::SoftKeyLeftText, "x");
  EXPECT_EQ(G::MenuState, menu);
  EXPECT_EQ(G::Money, 3305);
  EXPECT_EQ(EventProcessorRecord::Served[23], 1);

  // A seventeenth event is lost.
  for (int32_t i = 0; i < 15; ++i) EXPECT_TRUE(G::QueueEvent(22, 1, 1));
  EXPECT_FALSE(G::QueueEvent(22, 1, 1));
}

TEST_F(Processor, ARuleThatOpensAWindowHoldsTheNextEventUntilItCloses) {
  G::QueueEvent(8, 17, 0);  // a prize left pending
  G::QueueEvent(22, 50, 6);
  scene->ProcessEvents();
  EXPECT_NE(G::MenuState, 0);
  scene->ProcessEvents();
  EXPECT_EQ(G::EventQueueType[1], 22);
  EXPECT_EQ(G::Money, 3000);
  Close();
  EXPECT_EQ(G::Money, 3600);  // the prize, booked on closing
  scene->ProcessEvents();
  EXPECT_EQ(G::Money, 3650);
}

// A failing rule is reported, counted and logged, and its event is removed: the queue goes on.
TEST_F(Processor, FailuresAreReportedAndTheirEventsRemoved) {
  vmf::testing::NativeLogCapture log;
  vmf::Config::LogEnabled = true;
  std::vector<std::pair<std::string, std::string>> dialogs;
  engine::MessageBox::SetHandler(
      [&](const rt::String& title, const rt::String& message, const std::vector<engine::MessageBoxButton>&) {
        dialogs.emplace_back(title.ToUtf8(), message.ToUtf8());
        return 1;
      });
  G::ProfileValues5[1] = 9;
  G::SimTraceMarker = 4242;
  for (int32_t i = 0; i < 3; ++i) G::QueueEvent(7, 500, 2);  // a walker slot outside the pool
  G::QueueEvent(22, 10, 6);
  for (int32_t i = 0; i < 3; ++i) {
    scene->ProcessEvents();
    EXPECT_EQ(G::EventQueueType[i], 0) << i;
    EXPECT_EQ(G::EventState, 3 - i) << i;
  }
  EXPECT_EQ(G::FreeActorSlot, 500);  // what the rule did before it failed stays
  EXPECT_EQ(G::EventErrorCount, 3);
  EXPECT_EQ(G::ProfileValues5[1], 0);
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].first, Text(texts::EventFailureTitle).ToUtf8());
  const std::string marker = Text(texts::EventFailureSeparatorA).ToUtf8() + "4242";
  EXPECT_NE(dialogs[0].second.find(marker), std::string::npos) << dialogs[0].second;
  EXPECT_NE(dialogs[0].second.find("System.IndexOutOfRangeException"), std::string::npos);
  int32_t lines = 0;
  for (const std::string& l : log.Lines()) lines += l.find("System.IndexOutOfRangeException") != std::string::npos;
  EXPECT_EQ(lines, 3);
  scene->ProcessEvents();
  EXPECT_EQ(G::Money, 3010);  // the event behind them was served

  // The failure's own text is shown as it is: never read as a key with a link.
  struct Thrower : G::RandTap {
    bool Answer(int32_t, int32_t&) override { throw rt::InvalidOperationException("broken|https://example.com"); }
    void Seen(int32_t, int32_t) override {}
  } thrower;
  G::RandHook = &thrower;
  G::EventErrorCount = 0;
  dialogs.clear();
  Serve(16, 1, 0);
  G::RandHook = nullptr;
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].second.find("broken|https://example.com"), 0u) << dialogs[0].second;
  EXPECT_EQ(vmf::MessageDialog::get_Current(), nullptr);
  engine::MessageBox::SetHandler(nullptr);
}

TEST_F(Processor, EveryRuleIsReachedByItsType) {
  // Each type leaves its own mark: the menu state it opens, or the booking of type 22.
  struct Case {
    int32_t type, param, value, menu;
  };
  G::ActorHighWater = 1;
  G::ActorActive[0] = 1;
  G::SelectedTableJRow = 0;
  G::ProgressField41[0] = 5;
  const Case cases[] = {{1, 0, 1, 29}, {2, 0, 0, 14}, {3, 0, 0, 8},  {4, 0, 0, 8},   {5, 0, 0, 8},
                        {6, 0, 0, 8},  {7, 0, 0, 8},  {8, 17, 0, 8}, {9, 3, 0, 8},   {10, 0, 0, 29},
                        {11, 0, 0, 8}, {12, 1, 0, 29}, {13, 1, 0, 29}, {15, 0, 0, 8}, {16, 1, 0, 8},
                        {17, 1, 0, 8}, {18, 0, 0, 0},  {19, 0, 0, 29}, {20, 0, 0, 8}, {21, 0, 0, 29}};
  for (const Case& c : cases) {
    G::MenuState = 0;
    G::EventErrorCount = 0;
    Serve(c.type, c.param, c.value);
    EXPECT_EQ(G::EventErrorCount, 0) << c.type;
    EXPECT_EQ(G::MenuState, c.menu) << c.type;
    EXPECT_EQ(EventProcessorRecord::Served[c.type], 1) << c.type;
  }
}

}  // namespace
}  // namespace game
