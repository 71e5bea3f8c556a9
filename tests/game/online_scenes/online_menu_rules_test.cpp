// The online menu's rules shared by its keys and its painter: which slot shows and opens what,
// the list cursor, the counter wrap, time texts, code groups and the parts of an error text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/text/language.h"
#include "game/online_scenes/online_menu_scene.h"

namespace game {
namespace {

using M = OnlineMenuScene;
using K = M::SlotKind;

class MenuRules : public ::testing::Test {
 protected:
  void SetUp() override {
    vmf::Language::ResetForTests();
    vmf::Language::ForcedIndex = 0;
  }
  void TearDown() override { vmf::Language::ResetForTests(); }
};

// Each case: limit, counted, waiting, then what every slot 0 .. limit-1 opens ("8:i" counted
// entry i, "6" the waiting entry, "3" an empty slot), and slot limit opens nothing.
TEST_F(MenuRules, SlotsMapToTheirPages) {
  struct Case {
    int32_t limit, counted, waiting;
    std::vector<std::string> slots;
  } cases[] = {
      // One list page: the waiting entry takes the last slot.
      {5, 3, 1, {"8:0", "8:1", "8:2", "3", "6"}},
      {5, 2, 1, {"8:0", "8:1", "3", "3", "6"}},
      // A full list leaves the waiting entry out.
      {5, 5, 1, {"8:0", "8:1", "8:2", "8:3", "8:4"}},
      {5, 1, 0, {"8:0", "3", "3", "3", "3"}},
      // Several pages: the waiting entry first, the counted ones one slot later.
      {12, 3, 2, {"6", "8:0", "8:1", "8:2", "3", "3", "3", "3", "3", "3", "3", "3"}},
      {8, 7, 1, {"6", "8:0", "8:1", "8:2", "8:3", "8:4", "8:5", "8:6"}},
      {8, 8, 1, {"8:0", "8:1", "8:2", "8:3", "8:4", "8:5", "8:6", "8:7"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (int32_t i = 0; i < c.limit; ++i) {
      const M::Slot s = M::MapSlot(i, c.limit, c.counted, c.waiting);
      got.push_back(s.Kind == K::Counted ? "8:" + std::to_string(s.Index) : std::to_string(s.Page()));
    }
    EXPECT_EQ(got, c.slots) << c.limit << " " << c.counted << " " << c.waiting;
    EXPECT_EQ(M::MapSlot(c.limit, c.limit, c.counted, c.waiting).Page(), -1);
    EXPECT_EQ(M::MapSlot(-1, c.limit, c.counted, c.waiting).Page(), -1);
  }
}

TEST_F(MenuRules, TheListCursorMovesAcrossRowsAndPages) {
  enum { Up = 1, Down = 2, Left = 4, Right = 8 };
  struct Case {
    const char* name;
    int32_t limit;
    M::ListCursor from;
    int32_t keys;
    M::ListCursor to;
  } cases[] = {
      {"down to the next slot", 5, {0, 0, 0}, Down, {1, 0, 0}},
      {"up from the top to the buttons", 5, {0, 0, 0}, Up, {5, 0, 0}},
      {"up from the buttons to the last slot", 5, {5, 0, 1}, Up, {4, 0, 1}},
      // Page 1 of a limit of 7 holds slots 5 and 6.
      {"up from the buttons on a short page", 7, {5, 1, 0}, Up, {1, 1, 0}},
      {"down past the page's last slot", 7, {1, 1, 0}, Down, {5, 1, 0}},
      {"right to the next page", 12, {3, 0, 0}, Right, {3, 1, 0}},
      {"right from the last page wraps", 12, {0, 2, 0}, Right, {0, 0, 0}},
      {"left from the first page wraps, onto its last slot", 12, {3, 0, 0}, Left, {1, 2, 0}},
      {"left and right toggle the button row's column", 12, {5, 0, 0}, Left, {5, 0, 1}},
      {"and back", 12, {5, 0, 1}, Right, {5, 0, 0}},
      {"one page: right stays", 5, {2, 0, 0}, Right, {2, 0, 0}},
  };
  for (const Case& c : cases) {
    const M::ListCursor got =
        M::MoveListCursor(c.from, c.limit, c.keys & Up, c.keys & Down, c.keys & Left, c.keys & Right);
    EXPECT_EQ(got.Cursor, c.to.Cursor) << c.name;
    EXPECT_EQ(got.ListPage, c.to.ListPage) << c.name;
    EXPECT_EQ(got.Column, c.to.Column) << c.name;
  }
}

TEST_F(MenuRules, CountersWrapToZeroAfterTheLastValue) {
  const int32_t cases[][2] = {{0, 1}, {23, 24}, {0x7FFFFFFD, 0x7FFFFFFE}, {0x7FFFFFFE, 0}, {0x7FFFFFFF, 1}};
  for (const auto& c : cases) EXPECT_EQ(M::NextTick(c[0]), c[1]) << c[0];
}

TEST_F(MenuRules, TimesAndCodesAreShownTheirWay) {
  struct Time {
    int32_t minutes;
    const char* text;
  } times[] = {{0, "0:0"}, {59, "0:59"}, {60, "1:0"}, {125, "2:5"}, {6000, "100:0"}};
  for (const Time& t : times) EXPECT_EQ(M::MinutesText(t.minutes).ToUtf8(), t.text) << t.minutes;
  struct Code {
    const char* code;
    const char* shown;
  } codes[] = {{"123456789", "123-456-789"}, {"12345", "12-345"}, {"123", "123"}, {"1", "1"},
               {"1234", "1-234"}, {"", ""}};
  for (const Code& c : codes)
    EXPECT_EQ(M::GroupCode(rt::String::FromUtf8(c.code), rt::String(u"-")).ToUtf8(), c.shown) << c.code;
  EXPECT_EQ(M::GroupCode(rt::String(), rt::String(u"-")).ToUtf8(), "");
}

TEST_F(MenuRules, ErrorTextsLoseTheMarkerTakeTheLimitAndTheEntryAndSplit) {
  const std::string def = M::ErrorParts(rt::String(), 5, rt::String())[0].ToUtf8();
  EXPECT_FALSE(def.empty());
  struct Case {
    const char* text;
    const char* arg;  // null: none
    std::vector<std::string> parts;
  } cases[] = {
      {"", nullptr, {def}},
      {"Full: {limit} towns", nullptr, {"Full: 5 towns"}},
      {"##Busy##", nullptr, {"Busy"}},
      {"{0} is gone", "Oak", {"Oak is gone"}},
      {"Title\n Message ", nullptr, {"Title", "Message"}},
      {"A\nB\nC", nullptr, {"A", "B", "C"}},
      {"##", nullptr, {}},
  };
  for (const Case& c : cases) {
    const rt::Array<rt::String> got =
        M::ErrorParts(rt::String::FromUtf8(c.text), 5, c.arg ? rt::String::FromUtf8(c.arg) : rt::String());
    std::vector<std::string> parts;
    for (int32_t i = 0; i < got.Length(); ++i) parts.push_back(got[i].ToUtf8());
    EXPECT_EQ(parts, c.parts) << c.text;
  }
}

}  // namespace
}  // namespace game
