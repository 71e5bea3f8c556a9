#include "framework/app/dialog_scene.h"

#include "framework/input/touch_region.h"
#include "tests/framework/app/framework_scene_fixture.h"

namespace vmf {
namespace {

using Dialog = rt::Ref<DialogScene>;

Dialog Make(int32_t type, const char* buttons, bool vertical = false) {
  return rt::New<DialogScene>(type, "Title", "Message", buttons ? rt::String(buttons) : rt::String(), vertical);
}

std::vector<int32_t> Values(const Dialog& d) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < d->values.Length(); ++i) v.push_back(d->values[i]);
  return v;
}

TEST(DialogSceneLayout, ButtonsValuesAndWidthsByType) {
  struct Case {
    int32_t type;
    const char* buttons;
    bool vertical;
    std::vector<int32_t> values;
    int32_t labels, width;
  } cases[] = {
      {0, nullptr, false, {1}, 1, 100},
      {2, nullptr, false, {1}, 1, 100},
      {3, nullptr, false, {4, 8}, 2, 96},
      {4, nullptr, false, {4, 8, 2}, 3, 64},
      {7, "a, b ,c", false, {0, 1, 2}, 3, 64},
      {9, "a,b,c,d", false, {0, 1, 2, 3}, 4, 48},
      {9, nullptr, false, {1}, 1, 100},
      {3, nullptr, true, {4, 8}, 2, 192},
      // Longer button texts than the type has values are cut to the values.
      {0, "OK,Later", false, {1}, 1, 100},
      {3, "Yes,No,Maybe", false, {4, 8}, 2, 96},
  };
  for (const auto& c : cases) {
    auto d = Make(c.type, c.buttons, c.vertical);
    EXPECT_EQ(Values(d), c.values) << c.type;
    EXPECT_EQ(d->labels.Length(), c.labels) << c.type;
    EXPECT_EQ(d->buttonWidth, c.width) << c.type;
    EXPECT_EQ(d->result, -99);
  }
  EXPECT_EQ(Make(7, "a, b ,c")->labels[1].ToUtf8(), "b");
}

TEST_F(FrameworkSceneTest, KeysMoveWrapAndChoose) {
  auto d = Make(4, nullptr);
  stack->PushOnMainThread(nullptr, d);
  Tick();
  EXPECT_EQ(DialogScene::get_Result(), -99);
  Tick(DeviceScreen::kKeyLeft);  // wraps from the first to the last
  EXPECT_EQ(d->value, 2);
  Tick(DeviceScreen::kKeyLeft | DeviceScreen::kKeyRight);  // both in one update
  EXPECT_EQ(d->value, 2);
  Tick(DeviceScreen::kKeyUp);  // not this dialog's direction
  EXPECT_EQ(d->value, 2);
  EXPECT_FALSE(DialogScene::IsTopOther());
  Tick(DeviceScreen::kKeySelect);
  EXPECT_EQ(d->result, 2);
  EXPECT_EQ(DialogScene::get_Result(), 2);
  Paint();
  EXPECT_TRUE(drawn.empty());  // a closed dialog draws nothing
  Tick();
  Tick();
  EXPECT_TRUE(DialogScene::IsTopOther());
  EXPECT_EQ(stack->get_Count(), 0);
}

TEST_F(FrameworkSceneTest, CloseSoftKeyAnswersMinusOneAndOtherLabelsNever) {
  auto d = Make(3, nullptr, true);
  stack->PushOnMainThread(nullptr, d);
  Tick();
  EXPECT_EQ(screen->get_RightSoftKey().ToUtf8(), FrameworkScene::kCloseLabel);
  EXPECT_FALSE(d->IsSoftKeyOrKey("Other", 0));
  screen->get_OwnKeyState()->Pressed = DeviceScreen::kKeyRightSoft;
  EXPECT_FALSE(d->IsSoftKeyOrKey("Other", 0));
  Tick(DeviceScreen::kKeyDown);
  EXPECT_EQ(d->value, 1);
  Tick(DeviceScreen::kKeyRightSoft);
  EXPECT_EQ(d->result, -1);
}

TEST_F(FrameworkSceneTest, HorizontalButtonsRegisterRegionsAndTouchesChoose) {
  auto d = Make(4, nullptr);
  stack->PushOnMainThread(nullptr, d);
  Tick();
  Paint();
  // 360x240: x0 80, y0 55, button row at 166, width 64.
  ASSERT_EQ(layer->get_Regions().size(), 3u);
  EXPECT_EQ(Region(0), "2 84,154 64x40 131072");
  EXPECT_EQ(Region(2), "2 212,154 64x40 131074");
  EXPECT_TRUE(Drew("FillRect 0 0 360 240 C0000000"));
  Touch(1, 2);  // pressing selects
  EXPECT_EQ(d->value, 1);
  Touch(2, 1);  // releasing selects and taps the select key
  EXPECT_EQ(d->value, 2);
  Tick();
  EXPECT_EQ(d->result, 2);
}

TEST_F(FrameworkSceneTest, VerticalButtonsAndTheSingleButtonScreenRegion) {
  auto d = Make(3, nullptr, true);
  stack->PushOnMainThread(nullptr, d);
  Tick();
  Paint();
  // P = 152: y0 44, buttons at 155 and 176, x 84.
  ASSERT_EQ(layer->get_Regions().size(), 2u);
  EXPECT_EQ(Region(0), "2 84,141 192x33 131072");
  EXPECT_EQ(Region(1), "2 84,174 192x33 131073");

  auto one = Make(0, nullptr);
  stack->PushOnMainThread(nullptr, one);
  Tick();
  Paint();
  ASSERT_EQ(layer->get_Regions().size(), 1u);  // the dialog below is not on top: nothing of it
  EXPECT_EQ(Region(0), "2 0,0 360x240 0");
  Touch(0, 1);  // group 0 sets nothing but taps select
  Tick();
  EXPECT_EQ(one->result, 1);
}

TEST_F(FrameworkSceneTest, TouchKindsAndExtraSettings) {
  auto d = Make(7, "a,b,c");
  stack->PushOnMainThread(nullptr, d);
  Tick();
  auto record = rt::New<TouchRegionEvent>();
  record->Type = 1;
  record->Region = rt::New<TouchRegion>();
  record->Region->Type = 3;
  EXPECT_TRUE(d->OnTouch(record));  // passes unconsumed
  record->Region->Type = 18;
  record->Region->Id = 0x20002;
  EXPECT_FALSE(d->OnTouch(record));  // kind 18 acts on code 5 only
  EXPECT_EQ(d->value, 0);
  record->Type = 5;
  record->Region->Spec = TouchRegionSpec::Acquire()->SetValue(0x10012);  // group 1: tap RIGHT
  d->OnTouch(record);
  EXPECT_EQ(d->value, 2);
  EXPECT_NE(screen->get_OwnKeyState()->Pending & DeviceScreen::kKeyRight, 0);
  Tick();
  EXPECT_EQ(d->value, 0);  // the tapped RIGHT wraps from the last
}

TEST_F(FrameworkSceneTest, BusySceneIsShownOnce) {
  BusyScene::Shown = false;  // once per process; the test may run again
  BusyScene::Show();
  BusyScene::Show();
  EXPECT_EQ(stack->get_Count(), 1);
  auto busy = stack->GetTop();
  Tick();
  EXPECT_EQ(busy->get_State(), Scene::kFinishing);  // not in the alternate mode: it goes at once
  auto record = rt::New<TouchRegionEvent>();
  record->Region = rt::New<TouchRegion>();
  record->Region->Type = 3;
  EXPECT_FALSE(busy.As<BusyScene>()->OnTouch(record));
}

}  // namespace
}  // namespace vmf
