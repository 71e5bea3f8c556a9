// Touches on the buttons of the touch button layer: what each item type makes of each event kind,
// the two-step mark, the scroll areas, zones and lists, and the top-scene filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/message_box.h"
#include "framework/app/config.h"
#include "framework/draw/draw_context.h"
#include "game/windows/popup_window.h"
#include "tests/game/app/button_layer_fixture.h"

namespace game_test {
namespace {

using game::TouchButtonLayer;
using G = const rt::Ref<vmf::DrawContext>&;

// A press at (20, 20), a small move and the release: taps, presses, held frames and releases.
constexpr const char* kTouch = "1 down 0 20 20\n3 move 0 21 20\n4 up 0 21 20\n";

TEST_F(ButtonLayerRun, EachItemTypeTurnsItsEventsIntoKeysOrValues) {
  struct Case {
    int32_t type, id;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // Cursor button: touch-over writes the whole id into group 3, the release taps select.
      {0, 5, {"1 set 3=5", "4 tap 0x100000"}},
      {0, 0x20003, {"1 set 3=131075", "4 tap 0x100000"}},
      // Sprite keys: pressed with edge from the press, released when the press ends.
      {1, 5, {"1 press 0x20", "4 release 0x20"}},
      {18, 0x20003, {"1 press 0x8", "4 release 0x8"}},
      // Value buttons write on touch-over and release; the release taps select.
      {2, 0x20003, {"1 set 2=3", "4 set 2=3", "4 tap 0x100000"}},
      {9, 0x20003, {"1 set 2=3", "4 set 2=3", "4 tap 0x100000"}},
      {3, 0x20003, {"1 set 2=3", "4 set 2=3", "4 tap 0x100000"}},
      {10, 5, {"4 tap 0x100000"}},  // group 0 writes no value
      // Tap keys: key index or value on the tap.
      {4, 5, {"4 tap 0x20"}},
      {4, 0, {"4 tap 0x100000"}},  // id 0 is select
      {4, 0x20003, {"4 set 2=3"}},
      {20, 5, {"4 tap 0x20"}},
      {21, 0x20003, {"4 set 2=3"}},
      // Held key: held without a new press, released at the end of the press.
      {5, 5, {"1 hold 0x20", "4 release 0x20"}},
      {5, 0x20003, {"1 set 2=3"}},
      // Keys pressed on touch and on release; the layer releases neither.
      {6, 5, {"1 press 0x20"}},
      {6, 0x20003, {"1 set 2=3"}},
      {7, 5, {"4 press 0x20"}},
      {7, 0x20003, {"4 set 2=3"}},
      // Repeats: a value or a new press every held frame.
      {22, 0x20003, {"1 set 2=3", "2 set 2=3", "3 set 2=3"}},
      {22, 5, {}},
      {23, 5, {"1 press 0x20", "2 press 0x20", "3 press 0x20", "4 release 0x20"}},
      {24, 0x20003, {"1 set 2=3", "2 set 2=3", "3 set 2=3"}},
      {25, 0x20003, {"1 set 2=3"}},
      // The scene's own area gets nothing from the layer.
      {17, 0x20003, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " id " + Hex(c.id));
    Fresh();
    const auto got = RunWith(kTouch, [&c](G g) { TouchButtonLayer::Add(g, c.type, 10, 10, 40, 40, c.id); });
    EXPECT_EQ(Join(c.expected), Join(got));
  }
}

TEST_F(ButtonLayerRun, ATapMovedFifteenUnitsGivesNothing) {
  for (int32_t dx : {14, 15}) {
    Fresh();
    const auto got = RunWith("1 down 0 20 20\n2 up 0 " + std::to_string(20 + dx) + " 20\n",
                             [](G g) { TouchButtonLayer::Add(g, 4, 10, 10, 100, 40, 5); });
    EXPECT_EQ(dx == 14 ? "2 tap 0x20\n" : "", Join(got)) << dx;
  }
}

TEST_F(ButtonLayerRun, AKeyMaskInTheDescriptorReplacesTheDefaultKey) {
  const auto got = RunWith(kTouch, [](G g) {
    TouchButtonLayer::AddLabeled(g, 4, 10, 10, 40, 40, 5, vmf::TouchRegionSpec::Acquire()->SetAltValue(0x400));
  });
  EXPECT_EQ("4 tap 0x400\n", Join(got));
}

TEST_F(ButtonLayerRun, ExtraIdsAreWrittenAfterTheOwnValue) {
  const auto got = RunWith("1 down 0 20 20\n2 up 0 20 20\n", [](G g) {
    TouchButtonLayer::AddLabeled(g, 25, 10, 10, 40, 40, 0x20003,
                                 vmf::TouchRegionSpec::Acquire()->SetValues(rt::Array<int32_t>{0x5FFFF, 0x60002}));
  });
  EXPECT_EQ(Join({"1 set 2=3", "1 set 5=-1", "1 set 6=2"}), Join(got));
}

TEST_F(ButtonLayerRun, TwoStepButtonsMarkOnTheFirstReleaseAndTheCatcherClearsTheMark) {
  // Three markable rows; the first release writes and marks, the second on the same row selects.
  auto rows = [](G g) {
    for (int32_t r = 0; r < 3; ++r)
      TouchButtonLayer::AddLabeled(g, 11, 10, 20 + 30 * r, 150, 30, 0x20000 | r,
                                   vmf::TouchRegionSpec::Create(TouchButtonLayer::kFlagMarkable));
  };
  const auto got = RunWith(
      "1 down 0 50 30\n2 up 0 50 30\n"     // row 0: written and marked
      "4 down 0 50 30\n5 up 0 50 30\n"     // row 0 again: select
      "7 down 0 50 60\n8 up 0 50 60\n"     // row 1: the mark moves
      "10 down 0 50 200\n11 up 0 50 200\n",  // elsewhere: the catcher clears it
      rows);
  EXPECT_EQ(Join({"1 set 2=0", "2 set 2=0", "4 set 2=0", "5 set 2=0", "5 tap 0x100000", "7 set 2=1", "8 set 2=1"}),
            Join(got));
  EXPECT_EQ(-1, layer->MarkedKey);

  // While a row is marked its marker pulses: one counter step per drawn frame.
  Fresh();
  RunWith("1 down 0 50 30\n2 up 0 50 30\n", rows, 4);
  EXPECT_EQ(vmf::TouchKey::Make(11, 0x20000), layer->MarkedKey);
  EXPECT_TRUE(TouchButtonLayer::IsMarked(11, 0x20000));
  EXPECT_GE(layer->PulseCounter, 3);
  TouchButtonLayer::ResetMark();
  EXPECT_EQ(0, layer->PulseCounter);
  EXPECT_FALSE(TouchButtonLayer::IsMarked(11, 0x20000));

  // Without a markable region there is no catcher.
  Fresh();
  RunWith("", [](G g) { TouchButtonLayer::Add(g, 11, 10, 20, 150, 30, 0x20000); });
  EXPECT_EQ(nullptr, layer->FindRegion(16));
  Fresh();
  RunWith("", rows);
  auto catcher = layer->FindRegion(16);
  ASSERT_NE(nullptr, catcher);
  EXPECT_EQ((std::vector<int32_t>{0, 0, 240, 300}),
            (std::vector<int32_t>{catcher->X, catcher->Y, catcher->Width, catcher->Height}));
  EXPECT_EQ(catcher.Get(), layer->get_Regions().back().Get());
}

TEST_F(ButtonLayerRun, ADisabledButtonIsDrawnButNotRegistered) {
  const auto got = RunWith(kTouch, [](G g) {
    EXPECT_EQ(nullptr, TouchButtonLayer::AddLabeled(g, 4, 10, 10, 40, 40, 5,
                                                    vmf::TouchRegionSpec::Create(TouchButtonLayer::kFlagDisabled)));
  });
  EXPECT_EQ("", Join(got));
  EXPECT_EQ(0, layer->get_RegionCount());
}

// Modal windows (the system menu's kind) that paint through a function; transparent, so the
// scenes under them still draw.
class PaintedWindow : public game::PopupWindow {
 public:
  PaintedWindow() : PopupWindow(KindButtonsTwo) {}
  bool Start() override { return true; }
  void Draw(const rt::Ref<vmf::DrawContext>& g) override {
    if (paint) paint(g);
  }
  bool IsTransparent() override { return true; }
  std::function<void(const rt::Ref<vmf::DrawContext>&)> paint;
};

TEST_F(ButtonLayerRun, OnlyTheTopSceneRegistersUnlessTwoModalWindowsAreStacked) {
  auto lower = rt::New<PaintedWindow>();
  auto upper = rt::New<PaintedWindow>();
  for (auto& w : {lower, upper}) {
    game::ScreenManager::Instance()->Push(w);
    w->set_State(vmf::Scene::kUpdated);
  }
  scene->paint = [](G g) { TouchButtonLayer::Add(g, 4, 0, 0, 20, 20, 1); };
  lower->paint = [](G g) {
    TouchButtonLayer::Add(g, 4, 0, 30, 20, 20, 2);
    TouchButtonLayer::Add(g, 8, 100, 30, 40, 20, 0x20001);
  };
  upper->paint = [](G g) { TouchButtonLayer::Add(g, 4, 0, 60, 20, 20, 3); };
  auto ids = [this] {
    std::vector<int32_t> out;
    for (const auto& r : layer->get_Regions()) out.push_back(r->Id);
    return out;
  };
  Paint();
  EXPECT_EQ((std::vector<int32_t>{2, 0x20001, 3}), ids());
  // A type-8 button drawn under the top scene loses its right margin.
  auto eight = layer->FindRegion(8);
  EXPECT_EQ(96, eight->X);
  EXPECT_EQ(44, eight->Width);
  for (bool lowerModal : {true, false}) {
    lower->Kind = lowerModal ? game::PopupWindow::KindButtonsTwo : game::PopupWindow::KindMessage;
    upper->Kind = lowerModal ? game::PopupWindow::KindMessage : game::PopupWindow::KindButtonsTwo;
    Paint();
    EXPECT_EQ((std::vector<int32_t>{3}), ids()) << lowerModal;
  }
}

TEST_F(ButtonLayerRun, OverlappingExclusiveRegionsAreSplitAtTheMiddleOfTheOverlap) {
  struct Rect {
    int32_t type, x, y, w, h, mask;
  };
  struct Case {
    const char* name;
    Rect first, second;
    std::vector<int32_t> expected;  // first x, y, w, h, second x, y, w, h
  };
  const Case cases[] = {
      {"side by side: the left one keeps the truncated half",
       {5, 0, 0, 41, 20, 0}, {5, 30, 0, 40, 20, 0}, {0, 0, 36, 20, 36, 0, 34, 20}},
      {"stacked: a vertical split", {5, 0, 0, 40, 40, 0}, {5, 5, 30, 40, 40, 0}, {0, 0, 40, 35, 5, 35, 40, 35}},
      {"same x and width: vertical", {5, 0, 0, 40, 40, 0}, {5, 0, 30, 40, 40, 0}, {0, 0, 40, 35, 0, 35, 40, 35}},
      {"same x, other width, narrower overlap: horizontal, the new one left", {5, 0, 0, 10, 40, 0},
       {5, 0, 5, 20, 60, 0}, {10, 0, 0, 40, 0, 5, 10, 60}},
      {"same place and height: the new region counts as the left one", {5, 0, 0, 40, 20, 0},
       {5, 0, 0, 60, 20, 0}, {30, 0, 10, 20, 0, 0, 30, 20}},
      {"same y, other height, wider overlap: vertical, the new one upper", {5, 0, 0, 40, 20, 0},
       {5, 10, 0, 40, 30, 0}, {0, 15, 40, 5, 10, 0, 40, 15}},
      {"types 5 and 6 are not split", {5, 0, 0, 40, 20, 0}, {6, 30, 0, 40, 20, 0}, {0, 0, 40, 20, 30, 0, 40, 20}},
      {"unless a mask names the other type", {5, 0, 0, 40, 20, 1 << 6}, {6, 30, 0, 40, 20, 0},
       {0, 0, 35, 20, 35, 0, 35, 20}},
      {"a non-exclusive type is not split", {4, 0, 0, 40, 20, 0}, {4, 30, 0, 40, 20, 0}, {0, 0, 40, 20, 30, 0, 40, 20}},
      {"other priorities are not split", {5, 0, 0, 40, 20, TouchButtonLayer::kFlagPriority2 << 16},
       {5, 30, 0, 40, 20, 0}, {0, 0, 40, 20, 30, 0, 40, 20}},
      {"touching edges count as overlap", {5, 0, 0, 30, 20, 0}, {5, 30, 0, 30, 20, 0}, {0, 0, 30, 20, 30, 0, 30, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    rt::Ref<vmf::TouchRegion> a, b;
    auto add = [](G g, const Rect& r) {
      auto desc = vmf::TouchRegionSpec::Acquire();
      desc->ExtraBits = r.mask & 0xFFFF;
      desc->Flags = r.mask >> 16;
      return TouchButtonLayer::AddLabeled(g, r.type, r.x, r.y, r.w, r.h, 0, desc);
    };
    RunWith("", [&](G g) {
      a = add(g, c.first);
      b = add(g, c.second);
    });
    ASSERT_TRUE(a && b);
    EXPECT_EQ(c.expected,
              (std::vector<int32_t>{a->X, a->Y, a->Width, a->Height, b->X, b->Y, b->Width, b->Height}));
  }
}

TEST_F(ButtonLayerRun, TypeEightTapsLeftOnlyWhenItChangesItsGroupBesideTypeNine) {
  auto eights = [](bool withNine) {
    return [withNine](G g) {
      TouchButtonLayer::Add(g, 8, 10, 10, 40, 40, 0x20001);
      TouchButtonLayer::Add(g, 8, 60, 10, 40, 40, 0x20002);
      if (withNine) TouchButtonLayer::Add(g, 9, 100, 10, 40, 40, 0x30001);
    };
  };
  EXPECT_EQ(Join({"1 set 2=1", "2 set 2=1", "2 tap 0x100000"}),
            Join(RunWith("1 down 0 20 20\n2 up 0 20 20\n", eights(false))));
  Fresh();
  scene->values[2] = 1;
  EXPECT_EQ(Join({"4 tap 0x10000", "4 set 2=2"}),
            Join(RunWith("1 down 0 20 20\n2 up 0 20 20\n4 down 0 70 20\n5 up 0 70 20\n", eights(true))));
  // Beside type 8 a type-9 button has no left margin; its own touch writes and selects.
  auto nine = layer->FindRegion(9);
  EXPECT_EQ(100, nine->X);
  Fresh();
  EXPECT_EQ(Join({"1 set 3=1", "2 set 3=1", "2 tap 0x100000"}),
            Join(RunWith("1 down 0 130 20\n2 up 0 130 20\n", eights(true))));
}

// A list of rows 3-6 of 10 under its scroll area (cursor in group 2, scroll position in group 4).
void ListOf(G g, int32_t type, int32_t total, int32_t first, int32_t rows) {
  auto desc = vmf::TouchRegionSpec::CreateFor(rt::Array<int32_t>{total, 4, 0x20000});
  TouchButtonLayer::AddLabeled(g, type, 200, 20, 5, 120, 0x40000, desc);
  for (int32_t r = 0; r < rows; ++r) TouchButtonLayer::Add(g, 11, 10, 20 + 30 * r, 150, 30, 0x20000 | (first + r));
}

TEST_F(ButtonLayerRun, DraggingAScrollBarMovesItsLinkedCursor) {
  for (int32_t type : {12, 14}) {
    SCOPED_TRACE(type);
    Fresh();
    scene->values[2] = 2;
    // Thumb 20-68 of the 120-unit bar: one step is (120 - 48) / 6 = 12 units.
    const auto got = RunWith("1 down 0 201 30\n3 move 0 201 43\n5 move 0 201 30\n7 move 0 201 -200\n8 up 0 201 -200\n",
                             [type](G g) { ListOf(g, type, 10, 0, 4); });
    const std::vector<std::string> light = {"3 set 4=1", "3 set 2=4", "5 set 4=0", "5 set 2=2"};
    const std::vector<std::string> dark = {"3 set 4=1", "3 set 2=3", "5 set 4=0", "5 set 2=2"};
    EXPECT_EQ(Join(type == 14 ? light : dark), Join(got));
  }
  // A cell of a one-row-high view goes through the grid: the row of the touch is the position.
  Fresh();
  const auto got = RunWith("1 down 0 201 25\n3 move 0 201 100\n", [](G g) {
    auto desc = vmf::TouchRegionSpec::CreateFor(rt::Array<int32_t>{6, 1});
    TouchButtonLayer::AddLabeled(g, 12, 200, 20, 5, 120, 0x40000, desc);
  });
  EXPECT_EQ("3 set 4=4\n", Join(got));
}

TEST_F(ButtonLayerRun, HoldingARowBeyondTheListsEdgeMovesTheCursorAndScrollsWithIt) {
  scene->values[2] = 4;
  scene->values[4] = 3;
  // Press row 3 (the first line), slide above the list onto the top zone and stay three frames.
  const auto got = RunWith("1 down 0 50 30\n2 move 0 50 5\n5 up 0 50 5\n",
                           [this](G g) { ListOf(g, 15, 10, scene->values[4], 4); });
  EXPECT_EQ(Join({"1 set 2=3", "2 set 2=2", "2 set 4=2", "3 set 2=1", "3 set 4=1", "4 set 2=0", "4 set 4=0"}),
            Join(got));
  // The zones exist only while a first-line or last-line row, or a zone, is pressed.
  EXPECT_EQ(nullptr, layer->FindRegion(13));
  Fresh();
  scene->values[2] = 6;
  scene->values[4] = 3;
  const auto down = RunWith("1 down 0 50 110\n2 move 0 50 200\n4 up 0 50 200\n",
                            [this](G g) { ListOf(g, 15, 10, scene->values[4], 4); });
  EXPECT_EQ(Join({"1 set 2=6", "2 set 2=7", "2 set 4=4", "3 set 2=8", "3 set 4=5"}), Join(down));
}

TEST_F(ButtonLayerRun, RowsAtTheListsEdgesGrowAndAListThatFitsWidensItsRows) {
  RunWith("", [](G g) { ListOf(g, 15, 10, 0, 1); });
  auto row = layer->FindRegion(11);
  EXPECT_EQ((std::vector<int32_t>{10, 10, 150, 50}), (std::vector<int32_t>{row->X, row->Y, row->Width, row->Height}));
  auto area = layer->FindRegion(15);
  EXPECT_EQ(190, area->X);
  EXPECT_EQ(1, area->GetPriority());

  Fresh();
  RunWith("", [](G g) { ListOf(g, 15, 3, 0, 3); });
  area = layer->FindRegion(15);
  EXPECT_EQ(210, area->X);
  EXPECT_EQ(0, area->GetPriority());
  for (const auto& r : layer->get_Regions())
    if (r->Type == 11) EXPECT_EQ(170, r->Width);
  // Wide rows reach 120 units further right (clamped to the layer).
  Fresh();
  RunWith("", [](G g) {
    auto desc = vmf::TouchRegionSpec::CreateForFlags(rt::Array<int32_t>{10, 4, 0x20000}, TouchButtonLayer::kFlagWideRows);
    TouchButtonLayer::AddLabeled(g, 15, 200, 20, 5, 120, 0x40000, desc);
    TouchButtonLayer::Add(g, 11, 10, 20, 100, 30, 0x20000);
  });
  EXPECT_EQ(220, layer->FindRegion(11)->Width);
}

TEST_F(ButtonLayerRun, ANegativeIdEndsTheRunAfterItsDialogWhileLoggingIsOn) {
  std::vector<std::string> shown;
  engine::MessageBox::SetHandler([&shown](const rt::String&, const rt::String& message, const auto&) {
    shown.push_back(message.ToUtf8());
    return 1;
  });
  const bool dialogs = vmf::Config::InGameDialogs;
  vmf::Config::InGameDialogs = false;
  vmf::Config::LogEnabled = false;
  rt::Ref<vmf::TouchRegion> r;
  RunWith("", [&r](G g) { r = TouchButtonLayer::Add(g, 4, 0, 0, 20, 20, -3); });
  EXPECT_NE(nullptr, r);
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(core->get_IsShutDown());
  vmf::Config::LogEnabled = true;
  Paint();
  EXPECT_EQ(nullptr, r);
  ASSERT_EQ(1u, shown.size());
  EXPECT_NE(std::string::npos, shown[0].find("-3"));
  EXPECT_TRUE(core->get_IsShutDown());
  engine::MessageBox::SetHandler(nullptr);
  vmf::Config::InGameDialogs = dialogs;
}

TEST_F(ButtonLayerRun, IdsSplitIntoAnArithmeticGroupAndASignedValue) {
  EXPECT_EQ(0x2FFFF, TouchButtonLayer::MakeId(2, -1));
  EXPECT_EQ(0x20005, TouchButtonLayer::MakeId(0x20000, 5));
  EXPECT_EQ(-1, TouchButtonLayer::GroupOf(static_cast<int32_t>(0xFFFF0001u)));
  EXPECT_EQ(-1, TouchButtonLayer::ValueOf(0x2FFFF));
  EXPECT_THROW(TouchButtonLayer::Add(nullptr, 26, 0, 0, 1, 1, 0), rt::IndexOutOfRangeException);
  // A full-screen button of a clamped type covers exactly the layer's layout rectangle.
  layer->set_ForceActive(true);
  auto r = TouchButtonLayer::AddFullScreen(4);
  ASSERT_NE(nullptr, r);
  EXPECT_EQ((std::vector<int32_t>{0, 0, 240, 300}), (std::vector<int32_t>{r->X, r->Y, r->Width, r->Height}));
}

TEST_F(ButtonLayerRun, TheScenesPaintInTheLayersViewAndTheOverlaysFollowTheFramePanel) {
  const bool overlay = vmf::Config::DebugOverlay;
  layer->SetOffset(20, 10);
  layer->set_Scale(150);
  float seenScale = 0;
  scene->paint = [&seenScale](G g) { seenScale = g->GetScale(); };
  auto lines = [this](bool hide, bool touches, bool stats) {
    TouchButtonLayer::HideOverlays = [hide] { return hide; };
    TouchButtonLayer::ShowTouches = [touches] { return touches; };
    vmf::Config::DebugOverlay = stats;
    g->Calls.clear();
    g->Recording = true;
    layer->PaintScenes(g);
    g->Recording = false;
    int32_t guides = 0, texts = 0;
    for (const auto& c : g->Calls) {
      guides += c.rfind("DrawLine", 0) == 0;
      texts += c.rfind("DrawString", 0) == 0;
    }
    return std::vector<int32_t>{guides, texts};
  };
  layer->PaintScenes(g);  // the stack warms its font on its first paint
  EXPECT_EQ((std::vector<int32_t>{2, 2}), lines(false, true, true));
  EXPECT_EQ(150.0f, seenScale);
  EXPECT_EQ(100.0f, g->GetScale());
  EXPECT_EQ((std::vector<int32_t>{0, 0}), lines(true, true, true));
  EXPECT_EQ((std::vector<int32_t>{0, 2}), lines(false, false, true));
  EXPECT_EQ((std::vector<int32_t>{0, 0}), lines(false, false, false));
  TouchButtonLayer::HideOverlays = nullptr;
  TouchButtonLayer::ShowTouches = nullptr;
  vmf::Config::DebugOverlay = overlay;
  // The frame panel's side room, when it reports one.
  EXPECT_EQ(0, layer->GetFrameOffset());
  TouchButtonLayer::FrameOffset = [](const TouchButtonLayer&) { return 27; };
  EXPECT_EQ(27, layer->GetFrameOffset());
  TouchButtonLayer::FrameOffset = nullptr;
}

}  // namespace
}  // namespace game_test
