#include "engine/core/input.h"

#include <gtest/gtest.h>

#include "engine/core/input_feed.h"
#include "engine/core/key_code.h"

using namespace engine;

namespace {

class InputFeedTest : public ::testing::Test {
 protected:
  void SetUp() override { feed.Reset(); }
  void TearDown() override { feed.Reset(); }
  std::vector<Event> Frame(int64_t now = 0) { return feed.BeginFrame(now, 100, 0.05f); }
  InputFeed feed;
};

std::vector<int32_t> Types(const std::vector<Event>& events) {
  std::vector<int32_t> out;
  for (const auto& e : events) out.push_back(e.TypeCode());
  return out;
}

}  // namespace

TEST_F(InputFeedTest, FingerPhasesOneChangePerFrameWithBottomLeftPositions) {
  feed.PointerDown(0, 10, 30);
  feed.PointerUp(0, 10, 30);  // released within the same frame
  auto ev = Frame();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{10, 70}));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Types(ev), std::vector<int32_t>{0});
  EXPECT_EQ(ev[0].mousePosition, (Vector2{10, 30}));

  ev = Frame();  // the release arrives one frame later
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Types(ev), std::vector<int32_t>{1});

  Frame();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_THROW(Input::GetTouch(0), std::exception);
}

TEST_F(InputFeedTest, MovesCoalesceAndStationaryFingersKeepTheirPlace) {
  feed.PointerDown(0, 10, 10);
  feed.PointerDown(1, 50, 50);
  Frame();
  feed.PointerMove(0, 12, 10);
  feed.PointerMove(0, 15, 8);
  auto ev = Frame();
  ASSERT_EQ(Input::TouchCount(), 2);
  Touch t0 = Input::GetTouch(0), t1 = Input::GetTouch(1);
  EXPECT_EQ(t0.phase, TouchPhase::Moved);
  EXPECT_EQ(t0.deltaPosition, (Vector2{5, 2}));  // y grows upwards
  EXPECT_EQ(t1.phase, TouchPhase::Stationary);
  EXPECT_FLOAT_EQ(t0.deltaTime, 0.05f);
  EXPECT_EQ(Types(ev), (std::vector<int32_t>{3, 3}));
  EXPECT_EQ(ev[1].delta, (Vector2{3, -2}));
  Input::SetMultiTouchEnabled(false);
  EXPECT_EQ(Input::TouchCount(), 1);
  Input::SetMultiTouchEnabled(true);
}

TEST_F(InputFeedTest, KeysAndButtonsSeeDownThenUp) {
  Input::BindButton("Fire", KeyCode::Space);
  feed.Key(KeyCode::Space, true);
  feed.Key(KeyCode::Space, false);
  feed.Character(u'x');
  auto ev = Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetButtonDown("Fire"));
  EXPECT_FALSE(Input::GetButton("Other"));
  // The GUI events keep their arrival order; only the key state waits a frame for the release.
  ASSERT_EQ(Types(ev), (std::vector<int32_t>{4, 5, 4}));
  EXPECT_EQ(ev[0].keyCode, KeyCode::Space);
  EXPECT_EQ(ev[1].keyCode, KeyCode::Space);
  EXPECT_EQ(ev[2].character, u'x');
  ev = Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(ev.empty());
  EXPECT_FALSE(Input::GetKey(-1));
  EXPECT_FALSE(Input::GetKey(100000));
  Input::ClearButtons();
}

TEST_F(InputFeedTest, WheelBecomesAPinchThatEndsHalfASecondAfterTheLastStep) {
  feed.Wheel(1, 20, 40, 1000);
  auto ev = Frame(1000);
  // The GUI sees the step first, at the pointer, pointing back towards the start of a view.
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev[0].type, EventType::ScrollWheel);
  EXPECT_EQ(ev[0].mousePosition, (Vector2{20, 40}));
  EXPECT_EQ(ev[0].delta, (Vector2{0, -1}));
  EXPECT_FLOAT_EQ(Input::MouseScrollDelta().y, 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis(Input::kScrollAxis), 1.0f);
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).position, (Vector2{520, 60}));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  // The pinch is the mouse's, so the framework reads it without a finger's offset.
  EXPECT_TRUE(Input::GetTouch(0).mouse);
  EXPECT_TRUE(Input::GetTouch(1).mouse);
  // Both fingers stand still together for a frame (a reader takes the pinch's start there), then
  // the step moves finger 1 while finger 0 moves in place, so both are seen moving.
  Frame(1016);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).position, (Vector2{520, 60}));
  Frame(1050);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{20, 60}));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).position, (Vector2{720, 60}));
  feed.Wheel(-5, 20, 40, 1100);  // never left of the first finger
  Frame(1100);
  EXPECT_EQ(Input::GetTouch(1).position, (Vector2{20, 60}));
  EXPECT_FLOAT_EQ(Input::MouseScrollDelta().y, -5.0f);
  Frame(1599);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
  Frame(1601);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
  // With a finger down the wheel only scrolls.
  feed.PointerDown(0, 5, 5);
  feed.Wheel(1, 5, 5, 2000);
  Frame(2000);
  EXPECT_EQ(Input::TouchCount(), 1);
}

TEST_F(InputFeedTest, TheHostsSpreadIsAQuarterOfTheWidthWithStepsOfTwoThirdsOfIt) {
  feed.SetPinchSpreadForWidth(480);
  feed.Wheel(1, 240, 40, 1000);
  Frame(1000);
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).position, (Vector2{360, 60}));
  Frame(1016);
  Frame(1050);
  EXPECT_EQ(Input::GetTouch(1).position, (Vector2{440, 60}));
}

TEST_F(InputFeedTest, ANarrowerPinchSpreadKeepsTheSecondFingerOnAPhoneSizedScreen) {
  feed.SetPinchSpread(120, 48);
  feed.Wheel(2, 240, 40, 1000);
  Frame(1000);
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).position, (Vector2{360, 60}));
  Frame(1016);
  Frame(1050);
  EXPECT_EQ(Input::GetTouch(1).position, (Vector2{456, 60}));  // inside a 480-wide screen
  feed.Wheel(-3, 240, 40, 1100);
  Frame(1100);
  EXPECT_EQ(Input::GetTouch(1).position, (Vector2{312, 60}));
}
