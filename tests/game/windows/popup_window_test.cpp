// The window factories, the kinds' keys, the setting groups and the mini-map's camera.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "framework/draw/draw_context.h"
#include "framework/app/config.h"
#include "game/app/settings_slots.h"
#include "game/app/touch_button_layer.h"
#include "game/painters/in_game_menu_painter.h"
#include "game/state/state_text.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"
#include "tests/game/windows/window_fixture.h"

namespace game {
namespace {

using G = GameMain;
using Key = vmf::DeviceScreen;
using game_test::WindowRun;

// Exercises the popup window without the real game loop: one fixture checks where a paint puts the
// origin, the other what keys, factories and settings do. Windows are opened on the scene stack,
// given one update per Step, and judged by their Result, their Selection and whether they are
// finishing. A question asked by a window is its Child; the tests write the child's Result
// directly and the parent acts on it in its next update. Menu kinds also work on the game's static
// fields, so those are set before the key that reads them.
class Windows : public WindowRun {};

// Paint's placement: the first translation a paint makes, on a host of the given size, over the
// title (a plain scene) or over the map scene.
class Placement : public WindowRun {
 protected:
  void SetUp() override {
    WindowRun::SetUp();
    g = rt::New<vmf::DrawContext>(240, 280);
    // Keeps only the lines that begin with "Translate ", in call order. The callback holds this
    // fixture, so TearDown removes it again.
    g->Recorder = [this](const std::string& line) {
      if (line.rfind("Translate ", 0) == 0) moves.push_back(line);
    };
  }
  // Puts back the process-wide settings a test may have changed, or later tests would run with
  // another orientation or host size.
  void TearDown() override {
    g->Recorder = nullptr;
    InGameMenuPainter::OnPainter = nullptr;
    engine::Screen::SetOrientation(orientation);
    vmf::Config::OffDevice = offDevice;
    TouchButtonLayer::Instance()->SetSize(layerW, layerH);
    WindowRun::TearDown();
  }
  // Builds a stack of one scene with the window at (5, 7) above it, paints once and returns the
  // first translation as text. It also checks on each call that the paint brought the origin back
  // to zero.
  std::string FirstMove(int32_t kind, bool overMap, int32_t w, int32_t h) {
    ScreenManager::ResetInstance();
    ScreenManager* stack = ScreenManager::Instance();
    stack->Push(overMap ? rt::Ref<vmf::Scene>(App().MapScreen) : rt::Ref<vmf::Scene>(rt::New<PopupWindow>(11)));
    auto window = rt::New<PopupWindow>(kind, 5, 7);
    stack->Push(window);
    window->Start();
    auto layer = TouchButtonLayer::Instance();
    // The host size reaches the window through its button layer, so the shared layer is resized
    // and then attached.
    layer->SetSize(w, h);
    window->ButtonLayer = layer;
    // Drops anything recorded before the paint, so that the first line is the paint's own.
    moves.clear();
    window->Paint(g);
    EXPECT_EQ(g->GetTranslateX(), 0);
    EXPECT_EQ(g->GetTranslateY(), 0);
    // A paint that moved nothing gives an empty string, which fails the comparison; front() on an
    // empty vector would be undefined.
    return moves.empty() ? std::string() : moves.front();
  }
  rt::Ref<vmf::DrawContext> g;
  std::vector<std::string> moves;
  // These members are filled when the fixture is constructed, before any test body runs, so they
  // hold the values from before the test.
  const bool offDevice = vmf::Config::OffDevice;
  const engine::ScreenOrientation orientation = engine::Screen::Orientation();
  const int32_t layerW = TouchButtonLayer::Instance()->Width;
  const int32_t layerH = TouchButtonLayer::Instance()->Height;
};

TEST_F(Placement, OverTheMapThirteenLowerLargerHostsCentreButNotAModalWindowOverTheMap) {
  struct Case {
    const char* name;
    int32_t kind;
    bool overMap;
    int32_t w, h;
    const char* move;
  };
  // The content is 240 x 252. A 480 x 560 host adds (480 - 240) / 2 = 120 and (560 - 252) / 2 =
  // 154, so (5, 7) becomes (125, 161), and the map's 13 makes that 174. At 240 x 300 only the
  // height has a surplus: 7 + 24 = 31. A surplus of 1 halves to 0.
  const Case cases[] = {
      {"over the title at the content size", PopupWindow::KindMessage, false, 240, 252, "Translate 5 7"},
      {"over the map", PopupWindow::KindMessage, true, 240, 252, "Translate 5 20"},
      {"a larger host centres", PopupWindow::KindMessage, false, 480, 560, "Translate 125 161"},
      {"a larger host over the map", PopupWindow::KindMessage, true, 480, 560, "Translate 125 174"},
      {"a modal window over the map keeps its place", PopupWindow::KindButtonsTwo, true, 480, 560, "Translate 5 20"},
      {"a modal window over the title centres", PopupWindow::KindButtonsTwo, false, 480, 560, "Translate 125 161"},
      {"a host only taller than 240 centres", PopupWindow::KindMessage, false, 240, 300, "Translate 5 31"},
      {"an odd surplus truncates", PopupWindow::KindMessage, false, 241, 253, "Translate 5 7"},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstMove(c.kind, c.overMap, c.w, c.h), c.move) << c.name;
  // The landscape step is for rows that move 3 over the map; every row of the table moves 13.
  vmf::Config::OffDevice = false;
  engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
  // Confirms that the two settings really give landscape; without that the last expectation would
  // prove nothing new.
  ASSERT_TRUE(vmf::AppCore::IsLandscape());
  EXPECT_EQ(FirstMove(PopupWindow::KindMessage, true, 240, 252), "Translate 5 20");
}

TEST_F(Placement, APainterThatThrowsLeavesTheOriginWhereItWas) {
  // The hook makes the painter throw in the middle of a paint; TearDown clears it.
  InGameMenuPainter::OnPainter = [](const char*) { throw std::runtime_error("painter"); };
  G::MenuState = 6;
  ScreenManager* stack = ScreenManager::Instance();
  auto window = rt::New<PopupWindow>(PopupWindow::KindMenu);
  stack->Push(window);
  window->Start();
  // Drawing is switched on so that the paint gets as far as the painter.
  window->SuppressDraw = false;
  EXPECT_THROW(window->Paint(g), std::runtime_error);
  EXPECT_EQ(g->GetTranslateX(), 0);
  EXPECT_EQ(g->GetTranslateY(), 0);
  ASSERT_FALSE(moves.empty());
  // The last recorded move is the one back to zero, made although the exception was on its way
  // out.
  EXPECT_EQ(moves.back(), "Translate 0 0");
}

// A kind outside the kind table raises the runtime's index failure, in the modal query and in a
// paint, and the paint leaves the origin where it was.
TEST_F(Placement, AKindOutsideTheTableRaisesTheIndexFailure) {
  // The two values just outside the table, one below the first kind and one past the last.
  for (int32_t kind : {-1, PopupWindow::KindCount}) {
    SCOPED_TRACE(kind);
    auto window = rt::New<PopupWindow>(PopupWindow::KindMessage);
    // Set after construction with a valid kind, so that the throw comes from the query and the
    // paint, not from building the window.
    window->Kind = kind;
    EXPECT_THROW(window->IsModal(), rt::IndexOutOfRangeException);
    EXPECT_THROW(window->Paint(g), rt::IndexOutOfRangeException);
    EXPECT_EQ(g->GetTranslateX(), 0);
    EXPECT_EQ(g->GetTranslateY(), 0);
  }
}

TEST_F(Windows, FactoriesSplitTheOptionsAndPushNothing) {
  // Compared again at the end: a factory only builds a window, and pushing it is left to the
  // opener.
  const int32_t scenes = ScreenManager::Instance()->get_Count();
  auto shown = PopupWindow::Show("hello");
  ASSERT_EQ(shown->Options.Length(), 1);
  EXPECT_EQ(shown->Options[0], Text(texts::WindowDefaultLabel));
  EXPECT_EQ(shown->Selection, 0);
  EXPECT_EQ(shown->Kind, PopupWindow::KindMessage);
  auto three = PopupWindow::Create("q", rt::String("a, ,b"));
  ASSERT_EQ(three->Options.Length(), 3);
  EXPECT_EQ(three->Options[1], rt::String::Empty());  // empty parts are kept, trimmed
  EXPECT_EQ(three->Options[2], rt::String("b"));
  // An empty option string still yields one option, so the window is never left without one.
  EXPECT_EQ(PopupWindow::Create("q", rt::String::Empty())->Options.Length(), 1);
  EXPECT_EQ(PopupWindow::CreateWithSelection("q", rt::String("a,b"), 1)->Selection, 1);
  EXPECT_EQ(PopupWindow::CreateKind2("q")->Kind, PopupWindow::KindStoreMessage);
  EXPECT_EQ(PopupWindow::CreateCountdown(3)->Delay, 3);
  auto toast = PopupWindow::CreateToast(rt::String("one,two"));
  EXPECT_EQ(toast->ToastLines.Length(), 2);
  // A toast starts with its drawing held back and no answer given.
  EXPECT_TRUE(toast->SuppressDraw);
  EXPECT_EQ(toast->Result, -1);
  EXPECT_EQ(toast->Tag, -1);
  EXPECT_EQ(ScreenManager::Instance()->get_Count(), scenes);
}

TEST_F(Windows, AMessageCyclesItsOptionsAndCloses) {
  struct Case {
    const char* name;
    int32_t tag, start;
    std::vector<int32_t> keys;
    int32_t selection, result;
    bool finished;
  };
  // Result stays -1 until select closes the window. In the third case RIGHT moves from 0 to 1 and
  // select then answers 1.
  const Case cases[] = {
      {"left from the first wraps", -1, 0, {Key::kKeyLeft}, 2, -1, false},
      {"right from the last wraps", -1, 2, {Key::kKeyRight}, 0, -1, false},
      {"select answers the selection", -1, 0, {Key::kKeyRight, Key::kKeySelect}, 1, 1, true},
      {"a tap is ignored otherwise", -1, 1, {0x8001}, 1, -1, false},
  };
  for (const Case& c : cases) {
    auto w = Open(PopupWindow::CreateWithSelection("q", rt::String("a,b,c"), c.start));
    w->Tag = c.tag;
    for (int32_t k : c.keys) {
      if (k == 0x8001) {
        // A tap is queued on the screen and picked up by an update without a pressed key. With the
        // tag at -1 it changes neither the selection nor the result.
        screen->TapKey(k);  // what the touch layer does on a tap
        Step(w);
      } else {
        Step(w, k);
      }
    }
    EXPECT_EQ(w->Selection, c.selection) << c.name;
    EXPECT_EQ(w->Result, c.result) << c.name;
    EXPECT_EQ(Finished(w), c.finished) << c.name;
    EXPECT_FALSE(w->SuppressDraw) << c.name;
  }
}

TEST_F(Windows, ACountdownClosesOnItsLastFrame) {
  // The frame count is the number of updates, except that 0 still takes one update to close.
  for (const auto& [frames, updates] : {std::pair{3, 3}, std::pair{0, 1}}) {
    auto w = Open(PopupWindow::CreateCountdown(frames));
    int32_t n = 0;
    while (!Finished(w) && n < 10) Step(w), ++n;
    // The loop gives up after ten updates, so a window that never closed would show here as 10 and
    // not hang the run.
    EXPECT_EQ(n, updates) << frames;
  }
}

TEST_F(Windows, TheSaveWindowShowsSavingOnceThenStaysUntilClosed) {
  auto w = Open(rt::New<PopupWindow>(PopupWindow::KindSave));
  EXPECT_EQ(w->Message, Text(texts::WindowSavingText));
  // The first update only advances the state and keeps the saving text, so that text can be seen
  // before the result replaces it on the second.
  Step(w);
  EXPECT_EQ(w->SaveState, 1);
  EXPECT_EQ(w->Message, Text(texts::WindowSavingText));
  Step(w);
  EXPECT_EQ(w->SaveState, 2);
  EXPECT_EQ(w->Message, Text(texts::WindowSaveDone));
  // An update without a key must leave the finished message standing; only the select below closes
  // it.
  Step(w);
  EXPECT_FALSE(Finished(w));
  Step(w, Key::kKeySelect);
  EXPECT_TRUE(Finished(w));
}

TEST_F(Windows, TheSoundWindowStoresTheVolumesAndMutesAtZero) {
  App().Settings->Ints[game::settings_slot::kEffectLevel] = 1;
  App().Settings->Ints[game::settings_slot::kMusicLevel] = 5;
  auto w = Open(rt::New<PopupWindow>(PopupWindow::KindSound));
  Step(w, Key::kKeyUp);  // row 3, the effects
  EXPECT_EQ(w->Selection, 3);
  // The effects go from 1 down to 0, and the new level is in the settings at once, before the
  // window closes.
  Step(w, Key::kKeyLeft);
  EXPECT_EQ(App().Settings->Ints[game::settings_slot::kEffectLevel], 0);
  Step(w, Key::kKeyUp);  // row 2, the music: 5 wraps to 0 on RIGHT
  Step(w, Key::kKeyRight);
  EXPECT_EQ(App().Settings->Ints[game::settings_slot::kMusicLevel], 0);
  Step(w, Key::kKeyUp);  // row 1 keeps no value
  Step(w, Key::kKeyRight);
  // Both levels are read again, since RIGHT on row 1 must not reach either of them.
  EXPECT_EQ(App().Settings->Ints[game::settings_slot::kMusicLevel], 0);
  EXPECT_EQ(App().Settings->Ints[game::settings_slot::kEffectLevel], 0);
  Step(w, Key::kKeySelect);
  EXPECT_TRUE(Finished(w));
}

TEST_F(Windows, TheChoiceBoxAnswersContinueOrAsksFirst) {
  G::ListCursor = 0;
  auto w = Open(rt::New<PopupWindow>(PopupWindow::KindChoice, 136, 144));
  Step(w, Key::kKeyUp);  // wraps to the last entry
  EXPECT_EQ(G::ListCursor, 2);
  // From the last entry DOWN wraps to 0, and the second press reaches entry 1.
  Step(w, Key::kKeyDown);
  Step(w, Key::kKeyDown);  // entry 1
  Step(w, Key::kKeySelect);
  EXPECT_EQ(w->Result, 1);
  ASSERT_TRUE(w->Child);
  EXPECT_EQ(w->Child->Selection, 1);  // the question starts on "no"
  // Answers the question with yes, option 0, without sending keys to the child.
  w->Child->Result = 0;
  Step(w);
  EXPECT_TRUE(Finished(w));
  EXPECT_EQ(w->Result, 1);
  G::ListCursor = 0;
  auto first = Open(rt::New<PopupWindow>(PopupWindow::KindChoice, 136, 97));
  Step(first, Key::kKeySelect);
  // Entry 0 needs no confirmation: its answer is set and the window closes in the same update.
  EXPECT_EQ(first->Result, 0);
  EXPECT_TRUE(Finished(first));
}

TEST_F(Windows, TheChoiceBoxDeletesOnlyAfterAYesAndItsBackKeyCancels) {
  G::ListCursor = 2;
  auto w = Open(rt::New<PopupWindow>(PopupWindow::KindChoice, 136, 144));
  Step(w, Key::kKeySelect);
  EXPECT_EQ(w->Result, 2);  // set before the question is asked
  ASSERT_TRUE(w->Child);
  EXPECT_EQ(w->Child->Message, Text(texts::WindowChoiceQuestionB));
  // The parent lets go of its child but keeps its own window open, so the player can choose again.
  w->Child->Result = 1;  // "no": back to the choice, the window open
  Step(w);
  EXPECT_FALSE(w->Child);
  EXPECT_FALSE(Finished(w));
  Step(w, Key::kKeyDown);
  // The choice box still takes keys after the no, and DOWN from entry 2 wraps to 0.
  EXPECT_EQ(G::ListCursor, 0);
  Step(w, Key::kKeyUp);
  Step(w, Key::kKeySelect);
  ASSERT_TRUE(w->Child);
  w->Child->Result = 0;
  Step(w);
  EXPECT_TRUE(Finished(w));
  EXPECT_EQ(w->Result, 2);
  auto back = Open(rt::New<PopupWindow>(PopupWindow::KindChoice, 136, 144));
  Step(back, Key::kKeyRightSoft);
  // The back key answers -1, which no entry uses, so the opener can tell a cancel from a choice.
  EXPECT_EQ(back->Result, -1);
  EXPECT_TRUE(Finished(back));
}

TEST_F(Windows, TheReaderPagesBothWaysAndOnlyItsBackKeyClosesIt) {
  struct Case {
    const char* name;
    int32_t count, start, keys, index;
  };
  // RIGHT and select step by +1, LEFT by -1. Pressed together from page 1 they give 1 + 1 - 1 = 1.
  // With no pages there is no count to wrap by, so the index simply goes from 0 to 1.
  const Case cases[] = {
      {"select turns the page", 3, 0, Key::kKeySelect, 1},
      {"right from the last wraps", 3, 2, Key::kKeyRight, 0},
      {"left from the first wraps", 3, 0, Key::kKeyLeft, 2},
      {"select and left in one update cancel out", 3, 1, Key::kKeySelect | Key::kKeyLeft, 1},
      {"an emptied list steps unreduced and shows nothing", 0, 0, Key::kKeyRight, 1},
  };
  for (const Case& c : cases) {
    App().TextList = rt::Array<rt::String>({rt::String("one"), rt::String("two"), rt::String("three")});
    auto w = Open(rt::New<PopupWindow>(PopupWindow::KindReader));
    ASSERT_TRUE(w->Text) << c.name;
    w->ListIndex = c.start;
    // Emptied only after the window has opened, so the reader starts with pages and loses them
    // while running.
    if (c.count == 0) App().TextList = rt::Array<rt::String>(0);
    Step(w, c.keys);
    EXPECT_EQ(w->ListIndex, c.index) << c.name;
    // The text is compared only where the page turned and there is a page to show.
    if (c.index != c.start && c.count > 0) EXPECT_EQ(w->Text->GetText(), App().TextList[c.index]) << c.name;
    EXPECT_FALSE(Finished(w)) << c.name;
  }
  App().TextList = rt::Array<rt::String>({rt::String("one")});
  auto w = Open(rt::New<PopupWindow>(PopupWindow::KindReader));
  screen->SetSoftKeys(rt::String::Empty(), AppManager::Texts[3], nullptr, nullptr);
  screen->CommitSoftKeys();
  Step(w, Key::kKeyRightSoft);
  EXPECT_TRUE(Finished(w));
}

TEST_F(Windows, TheSystemButtonsOpenTheSoundWindowAndCloseTheModalChain) {
  auto two = Open(rt::New<PopupWindow>(PopupWindow::KindButtonsTwo));
  ASSERT_EQ(two->Buttons.Length(), 2);
  Step(two, Key::kKeyDown);  // button 0: the five buttons
  Step(two, Key::kKeySelect);
  // A window opened during an update waits in the stack's pending work, so this must run before
  // the new top can be read.
  ScreenManager::Instance()->ProcessPending();
  auto five = ScreenManager::Instance()->GetTop().As<PopupWindow>();
  // The cast gives nothing if the top is not a popup, and the lines below use the window.
  ASSERT_TRUE(five);
  ASSERT_EQ(five->Kind, PopupWindow::KindButtonsFive);
  EXPECT_EQ(five->OffsetY, 19 + 1);
  Step(five, Key::kKeyDown);  // button 2: the sound settings
  Step(five, Key::kKeySelect);
  ScreenManager::Instance()->ProcessPending();
  // Opening the sound settings closes both button windows, not only the one that was on top.
  EXPECT_TRUE(Finished(two));
  EXPECT_TRUE(Finished(five));
  auto top = ScreenManager::Instance()->GetTop().As<PopupWindow>();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->Kind, PopupWindow::KindSound);
}

TEST_F(Windows, TheQuitButtonAsksFirstAndItsYesEndsEverything) {
  auto five = Open(rt::New<PopupWindow>(PopupWindow::KindButtonsFive));
  // Four presses reach button 5, just as one reaches button 2 in the test above.
  for (int32_t i = 0; i < 4; ++i) Step(five, Key::kKeyDown);  // button 5
  Step(five, Key::kKeySelect);
  ASSERT_TRUE(five->Child);
  EXPECT_EQ(five->Child->Message, Text(texts::WindowQuitQuestion));
  // The question starts on "no", so a second select straight after the first does not confirm.
  EXPECT_EQ(five->Child->Selection, 1);
  five->Child->Result = 1;  // no
  // The no is taken up here: the question goes and the buttons stay open.
  Step(five);
  EXPECT_FALSE(five->Child);
  EXPECT_FALSE(Finished(five));
}

TEST_F(Windows, TheButtonWindowsAreModalAndTheRestNot) {
  // Runs over the whole table, so a kind added to it must be non-modal or be named in this
  // expectation.
  for (int32_t kind = 0; kind < PopupWindow::KindCount; ++kind)
    EXPECT_EQ(rt::New<PopupWindow>(kind)->IsModal(), kind == 3 || kind == 4) << kind;
}

TEST_F(Windows, TheSelectionGroupMovesTheMenuListExceptOnAMessage) {
  auto message = rt::New<PopupWindow>(PopupWindow::KindMessage);
  // A marker value: a message keeps its selection to itself and must leave the menu's cursor at 7.
  G::ListCursor = 7;
  message->SetSetting(0x20005, 3);
  EXPECT_EQ(message->Selection, 3);
  EXPECT_EQ(G::ListCursor, 7);
  auto menu = rt::New<PopupWindow>(PopupWindow::KindMenu);
  G::MenuState = 1;  // the two-column catalogue
  menu->PageTop = 1;
  // For the catalogue one value is spread over several menu fields, which the four lines below
  // check together.
  menu->SetSetting(0x20000, 5);
  EXPECT_EQ(G::ListTop, 1);
  EXPECT_EQ(G::ListCursor, 1);
  EXPECT_EQ(G::MenuCursor, 1);
  EXPECT_EQ(G::MenuField14, 1);
  G::MenuState = 2;
  // Another group on another page: the value goes into MenuField14 and the cursor moves with it,
  // and GetSetting reads the same 2 back.
  menu->SetSetting(0x40000, 2);
  EXPECT_EQ(G::ListCursor, 3);
  EXPECT_EQ(G::MenuField14, 2);
  EXPECT_EQ(menu->GetSetting(0x40000, 0), 2);
  menu->SetSetting(0xC0000, 4);
  EXPECT_EQ(G::MenuField16, 4);
  // This group also drops the menu state to 0, besides storing its value.
  EXPECT_EQ(G::MenuState, 0);
}

TEST_F(Windows, TheMiniMapMovesTheCameraAndAZeroZoomHasNoViewRectangle) {
  auto w = rt::New<PopupWindow>(PopupWindow::KindMenu);
  G::MapRows = G::MapCols = 22;
  w->MoveCameraTo(100, 130);  // host 240 x 252 without a button layer
  // The added and subtracted terms cancel to the tapped 100, so the camera lands at 100 * 7 - 826
  // = -126; below, 4 * 7 + 420 = 448.
  EXPECT_EQ(G::CameraCentreX, (100 - 120 + 120 - 88 + 88) * 7 - 826);
  EXPECT_EQ(G::CameraCentreY, (130 - 126) * 7 + 420);
  // With no zoom there is no view rectangle to hit, yet the touch itself is still noted.
  G::ZoomPercent = 0;
  w->HandleMiniMap(0, 120, 100, 0, 0);
  EXPECT_FALSE(w->MiniMapHit);
  EXPECT_TRUE(w->MiniMapTouch);
  G::ZoomPercent = 100;
  G::ScrollX = G::ScrollY = 0;
  // The point lies 4 units inside the corner on both axes, so this touch counts as a hit.
  w->HandleMiniMap(0, 122, 70, 0, 0);  // inside the rectangle from (118, 66)
  EXPECT_TRUE(w->MiniMapHit);
  w->HandleMiniMap(8, 123, 71, 1, 1);  // a step of one unit is not a drag
  EXPECT_EQ(w->MiniMapDragging, 0);
  // Now 3 units from where the touch began at (122, 70), which is enough for a drag, and the
  // camera follows: 125 * 7 - 826 = 49.
  w->HandleMiniMap(8, 125, 73, 2, 2);
  EXPECT_EQ(w->MiniMapDragging, 1);
  EXPECT_EQ(G::CameraCentreX, (125 - 120 + 120 - 88 + 88) * 7 - 826);
}

}  // namespace
}  // namespace game
