// What a popup window draws, through its Paint: the gate, the message box's options, the
// numbered list window, the choice box over the screen and the in-game menu's window.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/app/screen_manager.h"
#include "game/state/state_text.h"
#include "tests/game/painters/painter_record.h"

namespace game_test {
namespace {

using game::PopupWindow;

// Popup builds a window that paints into the recorded host without being on the scene stack; Push
// also makes it the top scene. A test picks between them because the drawing gate depends on what
// the stack holds.
class PopupContent : public PainterRecord {
 protected:
  // Stream formatting drops trailing zeros, so 133.0 becomes "133" and 132.5 stays "132.5";
  // std::to_string would give "133.000000" and match no log line.
  static std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }
  void TearDown() override {
    // The stack is emptied first, while host and window are still set; the base TearDown then
    // releases both.
    CloseStack();
    PainterRecord::TearDown();
  }
  rt::Ref<PopupWindow> Popup(int32_t kind) {
    auto w = rt::New<PopupWindow>(kind);
    w->ButtonLayer = host;
    w->SuppressDraw = false;
    return w;
  }
  void Push(const rt::Ref<PopupWindow>& w) {
    game::ScreenManager::Instance()->Push(w);
    game::ScreenManager::Instance()->ProcessLifecycle();
    // Set again after the lifecycle step, so the paint registers its buttons in the recorded host
    // and is not suppressed, whatever that step left in these fields.
    w->ButtonLayer = host;
    w->SuppressDraw = false;
  }
  // Whether the paint drew anything besides Paint's own placement.
  bool Drew() {
    // Only lines that begin with "Translate" are ignored, so a "PushTranslate" counts as drawing.
    // Both logs are emptied, which lets each call judge just the paints since the last one;
    // buttons alone do not count.
    bool any = false;
    for (const std::string& line : Take()) any = any || line.rfind("Translate", 0) != 0;
    TakeButtons();
    return any;
  }
};

TEST_F(PopupContent, TheGateKeepsCoveredAndUnreadyWindowsBlank) {
  window = Popup(1);
  window->Message = "Hello";
  window->SuppressDraw = true;
  Paint();
  EXPECT_FALSE(Drew());
  window->SuppressDraw = false;
  window->Delay = 3;
  Paint();
  EXPECT_FALSE(Drew());
  window->Delay = 0;
  Push(window);
  Paint();
  EXPECT_TRUE(Drew());  // the top scene

  // Under a popup of another kind that is not modal: nothing; of its own kind: drawn; under a
  // modal one: drawn.
  struct Cover {
    int32_t kind;
    bool draws;
  };
  // The cover goes on top but the paint is still that of the window below it. Finishing the cover
  // and running the lifecycle puts the next cover directly over the same window.
  for (const Cover& c : {Cover{12, false}, Cover{1, true}, Cover{3, true}}) {
    auto top = Popup(c.kind);
    Push(top);
    Paint();
    EXPECT_EQ(Drew(), c.draws) << c.kind;
    top->Finish();
    game::ScreenManager::Instance()->ProcessLifecycle();
  }
  // Kinds without content of their own, under a modal window (so the gate lets them paint).
  Push(Popup(3));
  // These windows are painted without being pushed. Each gets a message and options, so a blank
  // result comes from its kind and not from a lack of content.
  for (int32_t kind : {0, 3, 4, 5, 6, 8, 11}) {
    window = Popup(kind);
    window->Message = "Hello";
    window->Options = rt::Array<rt::String>({"A", "B"});
    Paint();
    EXPECT_FALSE(Drew()) << kind;
  }
}

TEST_F(PopupContent, MessageBoxCentresOneToThreeOptions) {
  struct Case {
    std::vector<const char*> options;
    std::vector<int> centres;
  };
  // Neighbouring centres lie 65 apart around the middle of the 240 wide panel: three give 55, 120,
  // 185, and two give 88 and 153, since half of 65 is cut to 32.
  const Case cases[] = {{{"Fine"}, {120}}, {{"Yes", "No"}, {88, 153}}, {{"A", "Bb", "Ccc"}, {55, 120, 185}}};
  for (const Case& c : cases) {
    window = Popup(1);
    Push(window);
    rt::Array<rt::String> options(static_cast<int32_t>(c.options.size()));
    for (size_t i = 0; i < c.options.size(); ++i) options[static_cast<int32_t>(i)] = c.options[i];
    window->Options = options;
    window->Message = "Text";
    // The last option is selected, so the highlight is expected at the last centre.
    window->Selection = static_cast<int32_t>(c.options.size()) - 1;
    Paint();
    const auto style = g->GetStyle(nullptr);
    float widest = 0;
    // All options share the width of the widest label. With a width of 21, half is 11.5: the
    // button at centre 88 starts at 71.5, cut to 71, and is 33 wide, while the highlight at centre
    // 153 keeps its fraction and starts at 132.5.
    for (const char* o : c.options) widest = std::max(widest, style->MeasureText(o));
    const float half = (widest + 2) / 2;
    const std::vector<std::string> lines = Take(), pressed = TakeButtons();
    for (size_t j = 0; j < c.options.size(); ++j) {
      const int xc = c.centres[j];
      EXPECT_TRUE(Has(lines, "DrawStringAnchored " + std::string(c.options[j]) + " 2 " + std::to_string(xc) +
                                 " 155 FF070707"))
          << xc;
      if (c.options.size() > 1)
        EXPECT_TRUE(Has(pressed, "Add 2 " + std::to_string(static_cast<int>(xc - half - 5)) + " 154 " +
                                     std::to_string(static_cast<int>(widest + 12)) + " 14 " +
                                     HexId(0x20000 | static_cast<int>(j))))
            << xc;
    }
    // A single option gets no button of its own size; one button with id 0 covers the whole panel.
    if (c.options.size() == 1) EXPECT_EQ(pressed, std::vector<std::string>{"Add 2 0 0 240 320 0x0"});
    else EXPECT_EQ(pressed.size(), c.options.size());
    const int xs = c.centres.back();
    EXPECT_TRUE(Has(lines, "FillRect " + Num(xs - half - 9) + " 153 " + Num(widest + 20) + " 16 FFFEFF47"));
  }
  // The save window shows its options only once saved.
  window = Popup(7);
  Push(window);
  window->Options = rt::Array<rt::String>({"OK", "Back"});
  window->SaveState = 1;
  Paint();
  Take();
  EXPECT_TRUE(TakeButtons().empty());
  window->SaveState = 2;
  Paint();
  Take();
  EXPECT_EQ(TakeButtons().size(), 2u);
}

TEST_F(PopupContent, NumberedListRebuildsEightEntriesAndStepsTheClock) {
  window = Popup(10);
  Push(window);
  // The page starts at entry 5 and the cursor is relative to it, so the selection is 5 + 1 = 6 and
  // the highlight lies on the second row.
  G::MenuField14 = 5;
  G::ListCursor = 1;
  G::MenuField13 = 2;
  G::FrameCounter = 40;
  Paint();
  EXPECT_EQ(G::FrameCounter, 41);
  EXPECT_EQ(G::MenuEntryCount, 8);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(G::MenuEntries[i], i);
  EXPECT_EQ(window->PageTop, 5);
  EXPECT_EQ(window->Selection, 6);
  const std::vector<std::string> lines = Take(), pressed = TakeButtons();
  EXPECT_TRUE(Has(lines, "FillRect 24 109 189 14 FF9FBDFF"));
  const std::string rowText = game::Text(game::texts::PaintListRow).ToUtf8();
  for (int32_t c = 0; c < 3; ++c)
    EXPECT_TRUE(Has(lines, "DrawString " + rowText + std::to_string(5 + c) + " 28 " + std::to_string(94 + 16 * c) +
                               " FF1E1E1E"));
  // The loop finds rows 5, 6 and 7; the count by prefix rules out a fourth.
  EXPECT_EQ(Count(lines, "DrawString " + rowText), 3);
  // Row ids are 0x20000 plus the entry, not the row on the page. The data prints in decimal, where
  // 131072 is that same 0x20000.
  EXPECT_EQ(pressed, (std::vector<std::string>{"Add 11 24 91 189 16 0x20005 flags 16 rect 20 20 0 0",
                                               "Add 11 24 107 189 16 0x20006 flags 16 rect 20 20 0 0",
                                               "Add 11 24 123 189 16 0x20007 flags 16 rect 20 20 0 0",
                                               "Add 12 219 86 3 107 0x40000 data 8 6 131072"}));
  Paint();
  EXPECT_EQ(G::FrameCounter, 42);
}

TEST_F(PopupContent, ChoiceScreenCatchesEverythingAndCentresTheBox) {
  window = Popup(12);
  Push(window);
  G::ListCursor = 2;
  Paint();
  const std::vector<std::string> pressed = TakeButtons();
  // The comparison includes the order: the catch-all is registered before the three choices, which
  // follow one another at the tile height of 27.
  EXPECT_EQ(pressed, (std::vector<std::string>{"Add 4 -1000 -1000 2000 2000 0x16", "Add 9 147 162 76 27 0x20000",
                                               "Add 9 147 189 76 27 0x20001", "Add 9 147 216 76 27 0x20002"}));
  // The 240 x 240 area centred in the 240 x 320 panel.
  EXPECT_TRUE(Has(Take(), "PushTranslate 0 40"));
}

TEST_F(PopupContent, InGameMenuRestoresTheOriginAndPaintsTheStatesWindow) {
  // Static, so the lambda can use it without a capture; it outlives the test body and is therefore
  // cleared before use.
  static std::vector<std::string> order;
  order.clear();
  game::InGameMenuPainter::OnPainter = [](const char* name) { order.push_back(name); };
  Push(window);
  // Values other than zero, so the zeros expected below prove that the paint resets the anchor.
  window->AnchorX = 7;
  window->AnchorY = 9;
  Paint();
  EXPECT_EQ(order, (std::vector<std::string>{"map"}));
  EXPECT_EQ(window->AnchorX, 0);
  EXPECT_EQ(window->AnchorY, 0);
  EXPECT_TRUE(TakeButtons().empty());
  // The side bar in host units, then the content origin again for the state windows.
  G::InputBlocked = 1;
  G::MenuState = 4;
  // Drops the log of the first paint, so lines[0] is the first call of the second one. The painter
  // names are not cleared and add up over both paints.
  Take();
  Paint();
  const std::vector<std::string> lines = Take();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Translate 0 34");
  EXPECT_EQ(lines[1], "Translate 0 0");
  EXPECT_TRUE(Has(lines, "Translate 0 34"));
  EXPECT_EQ(window->AnchorX, 88);
  EXPECT_EQ(g->GetTranslateX(), 0);
  EXPECT_EQ(order, (std::vector<std::string>{"map", "map view"}));
}

}  // namespace
}  // namespace game_test
