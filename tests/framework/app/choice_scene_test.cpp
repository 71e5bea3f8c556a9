/*
 * Checks ChoiceScene, a list of entries picked with the keys, and the plain NoticeScene. Each test
 * pushes a scene on the stack and drives it with Tick, which feeds one frame's keys; the results
 * are read from the scene, from the touch regions of the layer and from the recorded drawing
 * lines. Lists of up to six entries in these tests use one column, those of seven use two.
 */
#include "framework/app/choice_scene.h"

#include "tests/framework/app/framework_scene_fixture.h"

namespace vmf {
namespace {

rt::Array<rt::String> Items(int32_t n) {
  rt::Array<rt::String> items(n);
  for (int32_t i = 0; i < n; ++i) items[i] = rt::String::FromUtf8("item " + std::to_string(i));
  return items;
}

TEST_F(FrameworkSceneTest, OneColumnMovesWrapAndCancelOut) {
  auto c = rt::New<ChoiceScene>(Items(6), 2, nullptr);
  EXPECT_FALSE(c->twoColumns);
  stack->PushOnMainThread(nullptr, c);
  Tick();
  EXPECT_EQ(c->value, 2);
  // Opposite keys in one frame add up to no move.
  Tick(DeviceScreen::kKeyUp | DeviceScreen::kKeyDown);
  EXPECT_EQ(c->value, 2);
  // From 2 the three moves give 1, 0 and then 5, wrapping to the last entry.
  Tick(DeviceScreen::kKeyUp);
  Tick(DeviceScreen::kKeyUp);
  Tick(DeviceScreen::kKeyUp);
  EXPECT_EQ(c->value, 5);
  auto held = c->get_Result();
  Tick(DeviceScreen::kKeySelect);
  EXPECT_EQ(held[0].ToUtf8(), "5");  // the same array, entry 0 set
  EXPECT_TRUE(held[1].IsNull());
  EXPECT_EQ(c->get_State(), Scene::kFinishing);
}

TEST_F(FrameworkSceneTest, TwoColumnsMoveByPriorityAndCancelReplacesTheResult) {
  auto c = rt::New<ChoiceScene>(Items(7), 6, nullptr);
  EXPECT_TRUE(c->twoColumns);
  stack->PushOnMainThread(nullptr, c);
  Tick();
  Tick(DeviceScreen::kKeyDown | DeviceScreen::kKeyLeft);  // only the higher priority applies
  EXPECT_EQ(c->value, 1);                                 // (6 + 7 + 2) mod 7
  Tick(DeviceScreen::kKeyLeft);
  EXPECT_EQ(c->value, 0);
  // Taken before the cancel: cancelling puts a new array in place, so a caller holding this one
  // sees no change, whereas a selection writes into it.
  auto held = c->get_Result();
  Tick(DeviceScreen::kKeyRightSoft);
  EXPECT_NE(c->get_Result().Data(), held.Data());
  EXPECT_TRUE(c->get_Result()[0].IsNull());
  EXPECT_TRUE(held[0].IsNull());
  EXPECT_EQ(c->get_State(), Scene::kFinishing);
}

TEST_F(FrameworkSceneTest, ChoiceLayouts) {
  struct Case {
    int32_t w, h;
    const char* firstRegion;  // of entry 1 (second column)
    bool scaled;
  } cases[] = {
      {360, 240, "2 187,104 112x19 131073", true},   // scaled by 0.75 about the folded origin
      {240, 320, "2 120,120 111x26 131073", false},  // narrow: panel 224, columns 111
      {480, 320, "2 240,120 150x26 131073", false},  // panel 302
  };
  for (const auto& c : cases) {
    // The recorder belongs to the context, so a new size needs it set again, and the context must
    // be shared before the scene draws.
    g = rt::New<DrawContext>(c.w, c.h);
    g->Recorder = [this](const std::string& line) { drawn.push_back(line); };
    DeviceScreen::set_SharedContext(g);
    auto scene = rt::New<ChoiceScene>(Items(7), 0, nullptr);
    stack->PushOnMainThread(nullptr, scene);
    Tick();
    ASSERT_EQ(layer->get_Regions().size(), 7u) << c.w;
    // A column is half the panel less a gap of 2: (224 - 2) / 2 = 111 and (302 - 2) / 2 = 150.
    // Scaled by 0.75, 150 x 26 becomes 112 x 19, cut to whole numbers.
    EXPECT_EQ(Region(1), c.firstRegion) << c.w;
    EXPECT_EQ(Drew("PushMatrix scale 0.75"), c.scaled) << c.w;
    // The scaled layout must take back its matrix and offset, or whatever is drawn next would be
    // shifted.
    EXPECT_EQ(g->get_MatrixDepth(), 0);
    EXPECT_EQ(g->GetTranslateX(), 0);
    stack->FinishAll();
    Tick();
  }
}

TEST_F(FrameworkSceneTest, InitialEntryMarkerAndPictureItems) {
  auto items = Items(3);
  items[1] = ChoiceScene::kPictureItemA;
  auto c = rt::New<ChoiceScene>(items, 2, nullptr);
  stack->PushOnMainThread(nullptr, c);
  Tick();
  EXPECT_TRUE(Drew("bar 122 frame 3"));  // initial entry 2, selected too: marker then selection
  EXPECT_TRUE(Drew("DrawRegion image 104 210 152 42 153 125"));  // the system pack's picture sheet
  // A picture item is drawn from the sheet, so this text must not appear.
  EXPECT_FALSE(Drew("\"[ON]\""));
  Tick(DeviceScreen::kKeyUp);
  EXPECT_TRUE(Drew("bar 122 frame 3"));  // still marked while entry 1 is selected
}

TEST_F(FrameworkSceneTest, DeveloperKeyOnlyWhenShown) {
  Config::DebugMode = true;
  Config::OffDevice = false;
  auto c = rt::New<ChoiceScene>(Items(2), 0, nullptr);
  stack->PushOnMainThread(nullptr, c);
  Tick();
  EXPECT_EQ(screen->get_LeftSoftKey().ToUtf8(), "");
  Tick(DeviceScreen::kKeyLeftSoft);  // no developer label shown: nothing
  EXPECT_EQ(c->get_State(), Scene::kDrawn);
}

TEST_F(FrameworkSceneTest, NoticeStaysWithoutRegions) {
  auto n = rt::New<NoticeScene>();
  stack->PushOnMainThread(nullptr, n);
  // Neither select nor cancel ends the notice, however often they come.
  for (int i = 0; i < 5; ++i) Tick(DeviceScreen::kKeySelect | DeviceScreen::kKeyRightSoft);
  EXPECT_TRUE(n->IsRunning());
  EXPECT_TRUE(layer->get_Regions().empty());
  EXPECT_TRUE(Drew("FillRect 0 0 360 240 C0000000"));
  // The box is centred: (360 - 216) / 2 = 72 and (240 - 126) / 2 = 57.
  EXPECT_TRUE(Drew("box 216x126 frame 0 part 0 at 72,57"));
}

}  // namespace
}  // namespace vmf

namespace vmf {
namespace {

TEST_F(FrameworkSceneTest, AnEmptyListDoesNotDivideByZero) {
  auto c = rt::New<ChoiceScene>(rt::Array<rt::String>(0), 0, nullptr);
  stack->PushOnMainThread(nullptr, c);
  Tick();
  // Moves wrap modulo the number of entries, which is 0 here, so the scene has to leave the value
  // alone before it gets to that division.
  Tick(DeviceScreen::kKeyUp | DeviceScreen::kKeyRight);
  EXPECT_EQ(c->value, 0);
  EXPECT_TRUE(layer->get_Regions().empty());
}

}  // namespace
}  // namespace vmf
