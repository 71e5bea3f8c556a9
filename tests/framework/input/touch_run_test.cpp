/*
 * Plays scripted touches through the device screen and touch manager and compares the logged
 * region events, in order and by tick, with the expected lines. Each frame dispatches input
 * against the regions painted at the end of the frame before, then paints again. A table covers
 * the gestures; a second test feeds samples directly to reach cases that scripts alone don't:
 * samples sharing a frame, samples arriving during dispatch, and programmatic presses. Restart
 * separates the cases, replacing the manager and with it the layers.
 */
#include <gtest/gtest.h>

#include "tests/framework/input/touch_run_fixture.h"

namespace vmf::testing_input {
namespace {

// One event per line lets a failed comparison show which events differ.
std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// Regions painted every frame: type, id, rectangle, and the descriptor built for them.
struct RegionDef {
  int32_t type, id, x, y, w, h;
  // Called at each paint, so every painted region gets a spec from a new factory call; an empty
  // function means no spec.
  std::function<rt::Ref<TouchRegionSpec>()> descriptor;
};

std::function<void(LogLayer&)> Painter(std::vector<RegionDef> defs) {
  return [defs](LogLayer& l) {
    // AddRegion takes the id after the rectangle, whereas RegionDef has it second. The list is
    // captured by value because the layer calls this long after Painter has returned.
    for (const auto& d : defs) l.AddRegion(d.type, d.x, d.y, d.w, d.h, d.id, d.descriptor ? d.descriptor() : nullptr);
  };
}

struct ScriptCase {
  const char* name;
  std::vector<RegionDef> regions;
  // Each command starts with its tick. Run puts the touch pointer line in front and plays one
  // frame past the last command, hence expected lines such as "4 Over" after a script ending at
  // tick 3.
  const char* script;
  std::vector<std::string> expected;
};

// The distance from the press decides between click and drag only at release: 14 units still
// click, 15 drag, while a move with the finger down reports even small drags. With a step of 10,
// moving 25 gives Step 2; 4 units further no step is due, so a Drag reports the full 29. The pinch
// value is the change in finger distance since the last frame, 130 - 110 = 20. In the plain grid,
// cells are 25 wide, and x 120 lies past its 100 units, so it is held to the last column, 3.
TEST_F(TouchRunTest, GesturesOverScriptedTouches) {
  const ScriptCase cases[] = {
      {"press, click, release",
       {{1, 0, 10, 10, 40, 40, nullptr}},
       "1 down 0 20 20\n2 up 0 22 21\n",
       {
        "1 Enter 1:0 @20,20",
        "1 Over 1:0 @20,20",
        "1 Press 1:0 @20,20",
        "2 Click 1:0 @22,21",
        "2 Release 1:0 @22,21",
        "2 Leave 1:0 @22,21",
        "2 PressEnd 1:0 @22,21"}},
      {"dragging from A onto B",
       {{1, 0, 0, 0, 50, 50, nullptr}, {2, 0, 60, 0, 50, 50, nullptr}},
       "1 down 0 10 10\n2 move 0 30 10\n3 move 0 70 10\n4 up 0 70 10\n",
       {
        "1 Enter 1:0 @10,10",
        "1 Over 1:0 @10,10",
        "1 Press 1:0 @10,10",
        "2 Drag 1:0 @30,10 d20,0",
        "2 Over 1:0 @30,10",
        "3 Enter 2:0 @70,10",
        "3 Over 2:0 @70,10",
        "3 Leave 1:0 @70,10",
        "3 PressEnd 1:0 @70,10",
        "4 Release 2:0 @70,10",
        "4 Leave 2:0 @70,10"}},
      {"release 14 units away clicks",
       {{1, 0, 0, 0, 100, 100, nullptr}},
       "1 down 0 10 10\n2 up 0 24 10\n",
       {
        "1 Enter 1:0 @10,10",
        "1 Over 1:0 @10,10",
        "1 Press 1:0 @10,10",
        "2 Click 1:0 @24,10",
        "2 Release 1:0 @24,10",
        "2 Leave 1:0 @24,10",
        "2 PressEnd 1:0 @24,10"}},
      {"release 15 units away drags",
       {{1, 0, 0, 0, 100, 100, nullptr}},
       "1 down 0 10 10\n2 up 0 25 10\n",
       {
        "1 Enter 1:0 @10,10",
        "1 Over 1:0 @10,10",
        "1 Press 1:0 @10,10",
        "2 Drag 1:0 @25,10 d15,0",
        "2 Release 1:0 @25,10",
        "2 Leave 1:0 @25,10",
        "2 PressEnd 1:0 @25,10"}},
      {"step anchors",
       {{1, 0, 0, 0, 300, 100, [] { return TouchRegionSpec::Create2(10, 0); }}},
       "1 down 0 100 10\n2 move 0 125 10\n3 move 0 129 10\n",
       {
        "1 Enter 1:0 @100,10",
        "1 Over 1:0 @100,10",
        "1 Press 1:0 @100,10",
        "2 Step 1:0 @125,10 d2,0",
        "2 Over 1:0 @125,10",
        "3 Drag 1:0 @129,10 d29,0",
        "3 Over 1:0 @129,10",
        "4 Over 1:0 @129,10"}},
      {"grid cells with a merged span",
       {{1, 0, 0, 0, 150, 50, [] { return TouchRegionSpec::Create6(0, 0, 100, 50, 4, 1); }},
        {2, 0, 0, 60, 200, 50,
         [] {
           auto s = TouchRegionSpec::Create6(0, 60, 200, 50, 8, 1);
           // The last two entries merge 3 columns starting at column 2. Columns are 200 / 8 = 25
           // wide, so x 80 falls in column 3 and reports 2, the start of the span. x 130 falls in
           // column 5 and reports 3, as the span counts as one cell.
           s->Grid = rt::Array<int32_t>{0, 60, 200, 50, 8, 1, 2, 3};
           return s;
         }}},
       "1 down 0 10 10\n2 move 0 60 10\n3 move 0 120 10\n4 up 0 120 10\n"
       "6 down 0 10 70\n7 move 0 80 70\n8 move 0 130 70\n",
       {
        "1 Enter 1:0 @10,10",
        "1 Over 1:0 @10,10",
        "1 Press 1:0 @10,10",
        "2 Cell 1:0 @60,10 d2,0",
        "2 Over 1:0 @60,10",
        "3 Cell 1:0 @120,10 d3,0",
        "3 Over 1:0 @120,10",
        "4 Cell 1:0 @120,10 d3,0",
        "4 Release 1:0 @120,10",
        "4 Leave 1:0 @120,10",
        "4 PressEnd 1:0 @120,10",
        "6 Enter 2:0 @10,70",
        "6 Over 2:0 @10,70",
        "6 Press 2:0 @10,70",
        "7 Cell 2:0 @80,70 d2,0",
        "7 Over 2:0 @80,70",
        "8 Cell 2:0 @130,70 d3,0",
        "8 Over 2:0 @130,70",
        "9 Over 2:0 @130,70"}},
      {"two fingers pinch",
       {{1, 0, 0, 0, 400, 300, nullptr}},
       "1 down 0 100 100\n1 down 1 200 100\n2 move 0 100 101\n2 move 1 210 100\n3 move 0 100 100\n"
       "3 move 1 230 100\n",
       {
        "2 Enter 1:0 @100,101",
        "2 Over 1:0 @100,101",
        "3 Move 1:0 @100,100",
        "3 Over 1:0 @100,100",
        "3 Pinch 1:0 @100,100 v20",
        "3 Leave 1:0 @100,100",
        "4 Over 1:0 @100,100"}},
      {"capture-bound regions ignore moves of another captured type",
       {{1, 0, 0, 0, 50, 50, nullptr},
        {2, 0, 60, 0, 50, 50, [] { return TouchRegionSpec::Create(TouchRegionSpec::kCaptureBound); }}},
       "1 down 0 10 10\n2 move 0 70 10\n3 up 0 70 10\n6 down 0 70 10\n",
       {
        "1 Enter 1:0 @10,10",
        "1 Over 1:0 @10,10",
        "1 Press 1:0 @10,10",
        "2 Leave 1:0 @70,10",
        "2 PressEnd 1:0 @70,10",
        "6 Enter 2:0 @70,10",
        "6 Over 2:0 @70,10",
        "6 Press 2:0 @70,10",
        "7 Over 2:0 @70,10"}},
      {"priorities and pass-through",
       {{1, 0, 0, 0, 100, 100, [] { return TouchRegionSpec::Create(TouchRegionSpec::kPriorityLow); }},
        {2, 0, 0, 0, 100, 100, nullptr},
        {3, 0, 0, 0, 100, 100, [] { return TouchRegionSpec::Create(TouchRegionSpec::kPassThrough); }},
        {4, 0, 50, 50, 100, 100, [] { return TouchRegionSpec::Create(TouchRegionSpec::kPriorityTop); }}},
       "1 down 0 10 10\n2 up 0 10 10\n4 down 0 60 60\n5 up 0 60 60\n",
       {
        "1 Enter 3:0 @10,10",
        "1 Over 3:0 @10,10",
        "1 Over 2:0 @10,10",
        "1 Press 3:0 @10,10",
        "1 Enter 2:0 @10,10",
        "1 Press 2:0 @10,10",
        "2 Click 3:0 @10,10",
        "2 Release 3:0 @10,10",
        "2 Leave 3:0 @10,10",
        "2 PressEnd 3:0 @10,10",
        "2 Click 2:0 @10,10",
        "2 Release 2:0 @10,10",
        "2 Leave 2:0 @10,10",
        "2 PressEnd 2:0 @10,10",
        "4 Enter 4:0 @60,60",
        "4 Over 4:0 @60,60",
        "4 Press 4:0 @60,60",
        "5 Click 4:0 @60,60",
        "5 Release 4:0 @60,60",
        "5 Leave 4:0 @60,60",
        "5 PressEnd 4:0 @60,60"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before AddLayer, since it replaces the manager that layers are added to. It also
    // sets the tick back to 0, so every case's expected lines count from 1.
    Restart();
    AddLayer("", Painter(c.regions));
    const auto got = Run(c.script);
    EXPECT_EQ(Join(c.expected), Join(got));
  }
}

}  // namespace
}  // namespace vmf::testing_input

namespace vmf::testing_input {
namespace {

// One finger with id 0 and zero extras; action 0 is down, 1 is up and 2 is a move.
rt::Ref<TouchEvent> Sample(int32_t action, float x, float y) {
  return rt::New<TouchEvent>(action, rt::Array<int32_t>{0}, rt::Array<float>{x, y}, rt::Array<float>{0, 0, 0},
                             false);
}

TEST_F(TouchRunTest, CancelsTapsCallbacksAndQueuedSamples) {
  // A pressed region that stops being painted is cancelled once for each contact list.
  auto layer = AddLayer("", [this](LogLayer& l) {
    // The paint at the end of tick 1 still serves the dispatch of tick 2, so the drag arrives.
    // Tick 2 paints nothing, and tick 3 finds the region gone.
    if (tick < 2) l.AddRegion(1, 0, 0, 50, 50, 0, nullptr);
  });
  EXPECT_EQ(Join({"1 Enter 1:0 @10,10", "1 Over 1:0 @10,10", "1 Press 1:0 @10,10", "2 Drag 1:0 @12,10 d2,0",
                  "2 Over 1:0 @12,10", "3 Cancel 1:0", "3 Cancel 1:0"}),
            Join(Run("1 down 0 10 10\n2 move 0 12 10\n3 move 0 14 10\n", 0)));

  // A press and release that arrive within one frame.
  Restart();
  AddLayer("", Painter({{1, 0, 0, 0, 50, 50, nullptr}}));
  // Set after Restart, which clears this hook. It runs ahead of the dispatch, so both samples wait
  // there together.
  beforeTrack = [this](int32_t t) {
    if (t != 1) return;
    screen->DispatchTouchEvent(Sample(0, 10, 10));
    screen->DispatchTouchEvent(Sample(1, 11, 10));
  };
  // Both samples collapse into one pointer state at the last position, x 11, with no Enter or
  // Over. The key command touches nothing and only keeps the run going to tick 2.
  EXPECT_EQ(Join({"1 Press 1:0 @11,10", "1 Click 1:0 @11,10", "1 Release 1:0 @11,10", "1 Leave 1:0 @11,10",
                  "1 PressEnd 1:0 @11,10"}),
            Join(Run("2 key down 65\n", 0)));

  // A region descriptor's callback takes its region's events from the layer's handler; a sample that arrives
  // during the dispatch waits and is the next frame's pointer.
  Restart();
  std::vector<std::string> called;
  auto descriptor = [&called] {
    return TouchRegionSpec::Create(0)->SetExtra(
        [&called](const rt::Ref<TouchRegionEvent>& e) { called.push_back(Describe(*e)); });
  };
  auto second = AddLayer("", Painter({{1, 0, 0, 0, 50, 50, descriptor}, {2, 0, 0, 60, 200, 50, nullptr}}));
  second->onEvent = [this](const TouchRegionEvent& e) {
    // Type 0 is the press, so the extra move is sent once, from inside the dispatch of tick 1.
    if (e.Type == 0) screen->DispatchTouchEvent(Sample(2, 40, 70));
  };
  // The lift at tick 3 is never played: an extra of -1 ends the run at tick 2, where the queued
  // move shows up as a drag of 30.
  EXPECT_EQ(Join({"1 Enter 2:0 @10,70", "1 Over 2:0 @10,70", "1 Press 2:0 @10,70", "2 Drag 2:0 @40,70 d30,0",
                  "2 Over 2:0 @40,70"}),
            Join(Run("1 down 0 10 70\n3 up 0 10 10\n", -1)));
  EXPECT_TRUE(called.empty());
  Restart();
  called.clear();
  AddLayer("", Painter({{1, 0, 0, 0, 50, 50, descriptor}}));
  EXPECT_TRUE(Run("1 down 0 10 10\n", 0).empty());
  // The layer's log stayed empty, and these lines carry no tick because the callback records
  // Describe without the layer's prefix.
  EXPECT_EQ((std::vector<std::string>{"Enter 1:0 @10,10", "Over 1:0 @10,10", "Press 1:0 @10,10"}), called);

  // A programmatic press takes the region at the next dispatch.
  Restart();
  auto pressed = AddLayer("", Painter({{5, 3, 0, 0, 50, 50, nullptr}}));
  // No Run paints first here, so the region has to be painted by hand before it can be pressed.
  // PressRegion gets only the type; the dispatch settles on id 3.
  Paint();
  pressed->PressRegion(5);
  touch->DispatchFrame();
  EXPECT_TRUE(pressed->IsPressed(5, 3));
  EXPECT_EQ(5, pressed->CapturedType);
}

}  // namespace
}  // namespace vmf::testing_input
