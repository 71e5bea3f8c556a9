// The kind list, the buildings of a kind and the character list from fixture states: the texts
// each paint queues (read from an image context), the recorded draw calls and the buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/media/pixel_image.h"
#include "game/app/game_screen_base.h"
#include "game/app/screen_manager.h"
#include "game/state/state_text.h"
#include "tests/game/painters/painter_record.h"

namespace game_test {
namespace {

using game::Text;
namespace texts = game::texts;

std::string U(const rt::String& s) { return s.ToUtf8(); }
std::string T(texts::Key key) { return U(Text(key)); }
std::string Money(int64_t v) { return U(game::GameScreenBase::FormatMoney(Text(texts::PaintMoneyUnit), v)); }
std::string With(texts::Key key, const std::string& arg) {
  return U(game::GameScreenBase::FormatText(Text(key), rt::String::FromUtf8(arg)));
}
std::string With(texts::Key key, int64_t n) { return With(key, std::to_string(n)); }
std::string Hex(int32_t r, int32_t gr, int32_t b) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", r, gr, b);
  return buf;
}
const std::string kName = Hex(70, 50, 90), kBody = Hex(30, 30, 30), kLabel = Hex(60, 100, 200),
                  kBlue = Hex(0, 36, 170), kRed = Hex(205, 26, 39);

// Paints into an image so the texts drawn with adjustments are seen too: "text x y anchor RRGGBB",
// the position relative to the window's origin.
class KindLists : public PainterRecord {
 protected:
  void SetUp() override {
    PainterRecord::SetUp();
    target = vmf::PixelImage::CreateRenderTarget(240, 320);
    g->Recorder = nullptr;
    g = rt::New<vmf::DrawContext>(target, nullptr);
    g->Reset();
    g->Recorder = [this](const std::string& line) { calls.push_back(line); };
    OpenOnStack();
    vmf::Language::ResetForTests();  // no translation left behind by an earlier test
    Language(0);
  }
  void TearDown() override {
    CloseStack();
    target = nullptr;
    PainterRecord::TearDown();
  }

  // One paint; its calls, buttons and texts are taken.
  void PaintOnce() {
    target->ClearTasks();
    Take();
    TakeButtons();
    Paint();
    lines = Take();
    pressed = TakeButtons();
    shown.clear();
    const auto& tasks = target->GetTextTasks();
    for (int32_t i = 0; i < target->GetTextTaskCount(); ++i) {
      const auto& t = tasks[i];
      shown.push_back(U(t.Text) + " " + std::to_string(static_cast<int>(t.X)) + " " +
                      std::to_string(static_cast<int>(t.Y)) + " " + std::to_string(t.Anchor) + " " +
                      Hex((t.Color >> 16) & 0xFF, (t.Color >> 8) & 0xFF, t.Color & 0xFF));
    }
  }
  bool Shows(const std::string& text, int x, int y, int anchor, const std::string& colour) const {
    return Has(shown, text + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(anchor) + " " +
                          colour);
  }
  // The texts drawn at the row's line y, left to right as queued.
  int TextsAt(int y) const {
    int n = 0;
    for (const std::string& s : shown) {
      const auto last = s.rfind(' '), anchor = s.rfind(' ', last - 1), ys = s.rfind(' ', anchor - 1);
      if (std::stoi(s.substr(ys + 1, anchor - ys - 1)) == y) ++n;
    }
    return n;
  }

  rt::Ref<vmf::PixelImage> target;
  std::vector<std::string> lines, pressed, shown;
};

// Kinds 3, 4 and 5 listed; kind 4's class icon index 7 has no icon.
class KindList : public KindLists {
 protected:
  void SetUp() override {
    KindLists::SetUp();
    G::MenuState = 17;
    const char* names[] = {"Bakery", "Bath", "Cafe"};
    for (int32_t i = 0; i < 3; ++i) {
      const int32_t e = 3 + i;
      G::UiTextField08[i] = static_cast<int16_t>(e);
      G::BuildingKindTextKey[e] = names[i];
      G::BuildingKindId[e] = 20 + i;
      G::BuildingKindCounts[20 + i] = static_cast<int16_t>(2 + i);
      G::BuildingKindIcon[e] = static_cast<int16_t>(i == 1 ? 7 : 2 * i);
      G::BuildingKindUpkeep[e] = static_cast<int16_t>(10 * (i + 1));
      G::BuildingKindLevel[e] = static_cast<int8_t>(i);
      G::TableEGridB[e][0] = 5 + i;
    }
    G::BuildingKindTableField06[3] = -40;
    G::BuildingKindTableField06[4] = 0;
    G::BuildingKindTableField06[5] = 120;
    G::UiListCount = 3;
  }
};

TEST_F(KindList, PageZeroRowsColoursFooterAndButtons) {
  G::ListCursor = 1;
  PaintOnce();
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + T(texts::PaintKindListTitle) + T(texts::PaintListJoin) + "1" +
                             T(texts::PaintKindListPages) + " 2 120 48 FFFEFDF8"));
  EXPECT_TRUE(Shows(T(texts::PaintKindListKind), 46, 70, 17, kBody));
  EXPECT_TRUE(Shows(T(texts::PaintKindListHeader0), 212, 70, 4, kBody));
  // Rows: name, count of the kind id, the year's money red below zero and blue from zero.
  EXPECT_TRUE(Shows("Bakery", 46, 94, 17, kName));
  EXPECT_TRUE(Shows(With(texts::PaintKindListNumber, 2), 150, 94, 4, kName));
  EXPECT_TRUE(Shows(Money(-40), 210, 94, 4, kRed));
  EXPECT_TRUE(Shows(Money(0), 210, 110, 4, kBlue));
  EXPECT_TRUE(Shows(Money(120), 210, 126, 4, kBlue));
  // Icons by class index; 7 has none.
  EXPECT_TRUE(Has(lines, "DrawRegion panel 1 84 15 15 24 92"));
  EXPECT_TRUE(Has(lines, "DrawRegion panel 61 84 15 15 24 124"));
  EXPECT_EQ(Count(lines, "DrawRegion panel 106 84"), 0);
  EXPECT_EQ(Count(lines, "DrawRegion panel"), 2 + 1);  // with the pointer
  // The footer names the cursor's kind: its upkeep; the count of kinds always.
  EXPECT_TRUE(Shows(T(texts::PaintKindListFooter), 28, 198, 17, kLabel));
  EXPECT_TRUE(Shows(With(texts::PaintKindListPrice, Money(20)), 116, 198, 2, kBody));
  EXPECT_TRUE(Shows(With(texts::PaintKindListCount, 3), 210, 198, 4, kLabel));
  // Cursor bar and pointer on row 1; three touch rows, the scroll control and both arrows.
  EXPECT_TRUE(Has(lines, "FillRect 24 109 189 14 FFFFB19F"));
  EXPECT_TRUE(Has(lines, "DrawRegion panel 66 0 16 10 213 111"));
  EXPECT_TRUE(Has(pressed, "Add 12 220 86 3 107 0x40000 flags 4 data 3 6 131072"));
  EXPECT_TRUE(Has(pressed, "Add 11 24 92 189 16 0x20000 rect 20 20 0 0"));
  EXPECT_TRUE(Has(pressed, "Add 11 24 124 189 16 0x20002 rect 20 20 0 0"));
  EXPECT_EQ(Count(pressed, "Add 11 "), 3);
}

TEST_F(KindList, PageOneShowsLevelPlusOneAndTheLeastVisit) {
  G::ListTop = 1;
  PaintOnce();
  EXPECT_TRUE(Shows(T(texts::PaintKindListHeader1), 212, 70, 4, kBody));
  EXPECT_TRUE(Shows(With(texts::PaintKindListLevel, 1), 121, 94, 17, kName));
  EXPECT_TRUE(Shows(With(texts::PaintKindListLevel, 3), 121, 126, 17, kName));
  EXPECT_TRUE(Shows(Money(6) + T(texts::PaintKindListLeast), 210, 110, 4, kName));
  EXPECT_EQ(TextsAt(94), 3);  // name, level and the least visit: no count
  // Another page: icons and names only.
  G::ListTop = 2;
  PaintOnce();
  EXPECT_EQ(TextsAt(94), 1);
  EXPECT_EQ(TextsAt(70), 1);
}

TEST_F(KindList, CursorPastTheLastEntryHasNoFooterAndTheCopiesFollow) {
  G::ListCursor = 4;
  window->PageTop = 9;
  window->Selection = 2;
  PaintOnce();
  EXPECT_TRUE(Has(lines, "FillRect 24 157 189 14 FFFFB19F"));
  EXPECT_FALSE(Shows(T(texts::PaintKindListFooter), 28, 198, 17, kLabel));
  EXPECT_TRUE(Shows(With(texts::PaintKindListCount, 3), 210, 198, 4, kLabel));
  EXPECT_EQ(window->PageTop, 0);
  EXPECT_EQ(window->Selection, 4);
  // Row ids take the window's list top.
  G::MenuField14 = 1;
  G::ListCursor = 0;
  PaintOnce();
  EXPECT_EQ(window->PageTop, 1);
  EXPECT_EQ(window->Selection, 1);
  EXPECT_TRUE(Has(pressed, "Add 11 24 92 189 16 0x20001 rect 20 20 0 0"));
  EXPECT_EQ(Count(pressed, "Add 11 "), 2);
  EXPECT_TRUE(Shows("Bath", 46, 94, 17, kName));
}

TEST_F(KindList, AnEmptyListShowsItsNoteTheCountAndTheBar) {
  G::UiListCount = 0;
  PaintOnce();
  EXPECT_TRUE(Has(lines, "DrawString " + T(texts::PaintKindListEmpty) + " 38 94 FF" + kName));
  EXPECT_TRUE(Shows(With(texts::PaintKindListCount, 0), 210, 198, 4, kLabel));
  EXPECT_TRUE(Has(lines, "FillRect 24 93 189 14 FFFFB19F"));
  EXPECT_FALSE(Shows(T(texts::PaintKindListFooter), 28, 198, 17, kLabel));
  EXPECT_EQ(Count(pressed, "Add 11 "), 0);
  EXPECT_TRUE(Has(pressed, "Add 12 220 86 3 107 0x40000 flags 4 data 0 6 131072"));
}

// Kind row 3 (id 20) with two buildings, slots 7 and 2.
class KindBuildings : public KindLists {
 protected:
  void SetUp() override {
    KindLists::SetUp();
    G::MenuState = 18;
    G::ViewField18 = 3;
    G::BuildingKindId[3] = 20;
    G::BuildingKindTextKey[3] = "Bakery";
    G::BuildingKindCounts[20] = 2;
    G::BuildingsField17[20][0] = 7;
    G::BuildingsField17[20][1] = 2;
    G::BuildingName[7] = "Bakery No. 1 by the old harbour";
    G::BuildingName[2] = "Bakery 2";
    G::BuildingsField10[7] = 12;
    G::BuildingsField01[7] = 300;
    G::BuildingsField01[2] = -5;
  }
};

TEST_F(KindBuildings, RowsShowVisitsMoneyBySignAndARatingBox) {
  PaintOnce();
  EXPECT_TRUE(Has(lines, "DrawStringAnchored Bakery" + T(texts::PaintListJoin) + T(texts::PaintKindBuildingsTitle) +
                             " 2 120 48 FFFEFDF8"));
  EXPECT_TRUE(Shows(T(texts::PaintKindBuildingsVisits), 138, 70, 4, kBody));
  EXPECT_TRUE(Shows(T(texts::PaintKindBuildingsMoney), 174, 70, 4, kBody));
  EXPECT_TRUE(Shows(T(texts::PaintKindBuildingsRating), 210, 70, 4, kBody));
  EXPECT_TRUE(Shows(T(texts::PaintKindBuildingsHint), 120, 198, 2, kBody));
  EXPECT_TRUE(Shows("Bakery No. 1 by the old harbour", 28, 94, 17, kName));
  EXPECT_TRUE(Shows(With(texts::PaintKindBuildingsNumber, 12), 138, 94, 4, kName));
  EXPECT_TRUE(Shows(Money(300), 174, 94, 4, kBlue));
  EXPECT_TRUE(Shows(Money(-5), 174, 110, 4, kRed));
  // The rating box of each row: its unit cell right of the value at (200, y + 2).
  EXPECT_TRUE(Has(lines, "DrawRegion digits 127 0 7 10 200 96"));
  EXPECT_TRUE(Has(lines, "DrawRegion digits 127 0 7 10 200 112"));
  EXPECT_TRUE(Has(pressed, "Add 12 220 86 3 107 0x40000 flags 4 data 2 6 131072"));
  EXPECT_EQ(Count(pressed, "Add 11 "), 2);
}

// Four listed actors of characters 1-4: actor 2 inactive, actor 3 without a building.
class CharacterList : public KindLists {
 protected:
  void SetUp() override {
    KindLists::SetUp();
    G::MenuState = 19;
    G::MenuCursor = 0;
    G::TableGCount = 1;
    G::UiTextField04 = 4;
    for (int32_t a = 0; a < 4; ++a) {
      G::UiTextField05[a] = a;
      G::ActorActive[a] = a == 2 ? 0 : 1;
      G::ActorCharacter[a] = static_cast<int16_t>(a + 1);
      G::CharacterFlag[a + 1] = static_cast<int8_t>(a);
      G::RoleGrade[a] = static_cast<int8_t>(10 * (a + 1));
      G::RoleTextKey[a] = rt::String::FromUtf8("Role" + std::to_string(a));
      G::CharacterTextKey[a + 1] = rt::String::FromUtf8("Person" + std::to_string(a + 1));
      G::ActorsField20[a] = static_cast<int16_t>(100 * (a + 1));
      G::ActorsField13[a] = static_cast<int16_t>(a == 3 ? -1 : a);
      G::BuildingKind[a] = 5;
      G::BuildingsField05[a] = static_cast<int16_t>(40 * (a + 1));
    }
    G::BuildingKindTextKey[5] = "Bakery";
  }
};

TEST_F(CharacterList, AveragesSumTheActiveAndDivideByAllListed) {
  PaintOnce();
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + T(texts::PaintSubMenu0) + T(texts::PaintListJoin) + "1" +
                             T(texts::PaintCharListPages) + " 2 120 48 FFFEFDF8"));
  EXPECT_TRUE(Shows(T(texts::PaintCharListFooter), 48, 198, 17, kLabel));
  EXPECT_TRUE(Shows(With(texts::PaintCharListCount, 4), 48, 70, 17, kLabel));
  // Fees 10 + 20 + 40 (the inactive 30 left out) over 4; pay 100 + 200 + 400 over 4.
  EXPECT_TRUE(Shows(Money(70 / 4), 168, 198, 4, kBody));
  EXPECT_TRUE(Shows(Money(700 / 4), 210, 198, 4, kBody));
  // Every listed row is drawn, the inactive one too.
  EXPECT_TRUE(Has(lines, "DrawString Person3 48 126 FF" + kName));
  EXPECT_TRUE(Shows(Money(30), 168, 126, 4, kName));
  EXPECT_TRUE(Shows(Money(300), 210, 126, 4, kName));
  EXPECT_EQ(Count(pressed, "Add 11 "), 4);
  EXPECT_TRUE(Has(pressed, "Add 12 220 86 3 107 0x40000 data 4 6 131072"));
}

TEST_F(CharacterList, AnActorWithoutABuildingNamesNoKindAndAddsNoRating) {
  G::ListTop = 1;
  PaintOnce();
  EXPECT_TRUE(Shows(T(texts::PaintCharListRole), 48, 70, 17, kLabel));
  EXPECT_TRUE(Shows(T(texts::PaintCharListWorkplace), 115, 70, 17, kLabel));
  EXPECT_TRUE(Shows(T(texts::PaintKindBuildingsRating), 208, 70, 4, kLabel));
  EXPECT_TRUE(Shows("Role0", 48, 94, 17, kName));
  EXPECT_TRUE(Shows("Bakery", 115, 94, 17, kName));
  EXPECT_TRUE(Has(lines, "DrawRegion digits 127 0 7 10 202 96"));
  // Row 3: the role but no kind and no rating box.
  EXPECT_TRUE(Shows("Role3", 48, 142, 17, kName));
  EXPECT_EQ(TextsAt(142), 1);
  EXPECT_FALSE(Has(lines, "DrawRegion digits 127 0 7 10 202 144"));
  // The average box of (40 + 80) / 4 = 30 (the inactive actor's 120 left out), rated as 30 is.
  const int32_t row = G::LevelOf(30);
  EXPECT_TRUE(Has(lines, "DrawRegion digits 127 " + std::to_string(10 * row) + " 7 10 200 200"));
}

TEST_F(CharacterList, PageTwoBestValueAndTheTopValueText) {
  G::ListTop = 2;
  G::ActorsField40[0] = 0;
  G::SelectedTableJRow = -1;
  PaintOnce();
  EXPECT_TRUE(Shows(T(texts::PaintCharBest), 48, 70, 17, kLabel));
  for (int32_t m = 0; m < 4; ++m) EXPECT_TRUE(Shows(U(G::MenuItemsField04[m]), 102 + 32 * m, 70, 2, kLabel));
  EXPECT_TRUE(Shows(U(game::InGameMenuPainter::BestRatingText(0)), 72, 94, 4, kName));
  // A composite value at the cap reads as the top value.
  G::TableGCount = 2;
  G::ActorsField36[0][1] = 1;
  G::CharacterBaseValue[1] = 10;
  G::TableGCompositeBonus[1] = 5000;
  PaintOnce();
  EXPECT_TRUE(Shows(T(texts::PaintCharMax), 72, 94, 4, kName));
}

TEST_F(CharacterList, APlanListNamesThePlanAndShowsNoAverages) {
  G::MenuCursor = 1;
  game::GameMain::TableJListRow = 2;
  G::TableJTextKey[2] = "Festival";
  PaintOnce();
  EXPECT_TRUE(Has(lines, "DrawStringAnchored " + T(texts::PaintCharListHolders) + "1" + T(texts::PaintCharListPages) +
                             " 2 120 48 FFFEFDF8"));
  EXPECT_TRUE(Shows("Festival" + T(texts::PaintCharListPlanFooter), 120, 198, 2, kLabel));
  EXPECT_FALSE(Shows(T(texts::PaintCharListFooter), 48, 198, 17, kLabel));
  EXPECT_EQ(TextsAt(198), 1);
  G::ListTop = 1;
  PaintOnce();
  EXPECT_EQ(Count(lines, "DrawRegion digits 127 0 7 10 200 200"), 0);
}

TEST_F(CharacterList, TheScrollControlDragsFromSevenEntries) {
  struct Case {
    int32_t n;
    const char* scroll;
  };
  const Case cases[] = {{0, "Add 12 220 86 3 107 0x40000 data 0 6 131072"},
                        {6, "Add 12 220 86 3 107 0x40000 data 6 6 131072"},
                        {7, "Add 12 220 86 3 107 0x40000 flags 4 data 7 6 131072"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    G::UiTextField04 = c.n;
    for (int32_t a = 4; a < c.n; ++a) {
      G::UiTextField05[a] = a;
      G::ActorsField13[a] = -1;
    }
    PaintOnce();
    EXPECT_TRUE(Has(pressed, c.scroll));
    EXPECT_EQ(Count(pressed, "Add 11 "), std::min(c.n, 6));
    // No entries: no averages either.
    EXPECT_EQ(TextsAt(198), c.n == 0 ? 1 : 3);
  }
}

}  // namespace
}  // namespace game_test
