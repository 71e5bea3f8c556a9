// The notice reader (29) and the contest result (43).
#include "game/windows/in_game_menu.h"
#include "game/windows/popup_window.h"
#include "tests/game/windows/menu_c_fixture.h"

namespace game_test {
namespace {

// Drives state 29 for the notice tests. The contest tests build on it, because confirming a
// contest result leads into the same reader.
class Notices : public MenuC {
 protected:
  // Sets the number of lines but not their text, since paging depends on the count alone. Tests
  // set follow-up, money and answer fields after this call.
  void Lines(int32_t n) {
    G::NoticeLineCount = n;
    G::NoticeScroll = 0;
    G::MenuState = 29;
  }
  // A confirm while the painter has shown the page.
  void Confirm(int32_t key = S) {
    // A confirm uses the flag up, so it is set again before each key. A plain Frame leaves it as
    // it is.
    G::MenuField15 = 1;
    Frame(key);
  }
  int32_t Ledger6() { return G::Ledger[6][0][0]; }
};

// The page count is the number of lines divided by three and rounded up, but at least 1: no lines
// still make one page to close, 4 lines make two and 7 make three.
TEST_F(Notices, PagesOfThreeLinesAndTheLastPageCloses) {
  struct Case {
    int32_t lines, pages;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{3, 1}, Case{4, 2}, Case{7, 3}}) {
    SCOPED_TRACE(c.lines);
    Lines(c.lines);
    // Turns all pages but the last. The last one is confirmed with a tap to show that it counts
    // like the key; closing also resets the scroll and sets the answer to -1.
    for (int32_t p = 1; p < c.pages; ++p) {
      Confirm();
      EXPECT_EQ(G::NoticeScroll, p);
      EXPECT_EQ(G::MenuState, 29);
    }
    Confirm(Tap);
    EXPECT_EQ(G::MenuState, 0);
    EXPECT_EQ(G::NoticeScroll, 0);
    EXPECT_EQ(G::EventsField06, -1);
  }
}

TEST_F(Notices, ConfirmsCountOnlyWithTheReadyFlag) {
  Lines(4);
  G::MenuField15 = 0;
  Frame(S);
  EXPECT_EQ(G::NoticeScroll, 0);
  Confirm();
  EXPECT_EQ(G::NoticeScroll, 1);
  // Turning the page clears the flag, so the new page must be shown before another confirm counts.
  EXPECT_EQ(G::MenuField15, 0);
}

TEST_F(Notices, TheAnswerTogglesOnTheLastPageOnly) {
  Lines(4);
  G::EventsField06 = 0;
  Frame(R);
  EXPECT_EQ(G::EventsField06, 0);
  // Four lines make two pages, so this reaches the last one. Before it, Right left the answer at
  // 0; from here Right and Left switch between 1 and 0.
  Confirm();
  Frame(R);
  EXPECT_EQ(G::EventsField06, 1);
  Frame(L);
  EXPECT_EQ(G::EventsField06, 0);
  // A notice that asks nothing keeps -1.
  G::EventsField06 = -1;
  Frame(R);
  EXPECT_EQ(G::EventsField06, -1);
}

TEST_F(Notices, MoneyIsPaidOnlyAtTheClose) {
  Lines(4);
  G::EventsField02 = 700;
  G::EventsField03 = 6;
  const int32_t money = G::Money;
  Confirm();
  EXPECT_EQ(G::Money, money);
  // The amount is cleared together with the payment, so it cannot be paid a second time by a later
  // notice.
  Confirm();
  EXPECT_EQ(G::Money, money + 700);
  EXPECT_EQ(G::EventsField02, 0);
}

// EventsField05 selects what happens after the last page. The parts share one record, so each sets
// its own code after calling Lines, and the counters are compared with a value read just before.
TEST_F(Notices, FollowUps) {
  // 0 starts the pending music.
  Lines(1);
  G::EventsField05 = 0;
  G::PendingBgm = 3;
  Confirm();
  EXPECT_EQ(G::CurrentBgm, 3);
  EXPECT_EQ(G::PendingBgm, 0);
  // 2 shows the stage's notice and counts the achievement by stage.
  for (int32_t stage : {1, 2, 4}) {
    SCOPED_TRACE(stage);
    Lines(1);
    G::EventsField05 = 2;
    G::GameStage = stage;
    const int32_t before = G::ProgressField53;
    Confirm();
    EXPECT_EQ(G::MenuState, 8);
    // Stage 1 adds one achievement, and stages 2 and 4 add two.
    EXPECT_EQ(G::ProgressField53, before + (stage == 1 ? 1 : 2));
    EXPECT_EQ(G::EventsField05, 0);
  }
  // 3 grants the role's yield and opens the received window.
  Lines(1);
  G::EventsField05 = 3;
  // The path runs from actor slot 2 to character 4, and the yield granted is row 1 of the role
  // table: 2, 3, 4, 5. It lands in the pending amounts that the received window (45) shows.
  G::FreeActorSlot = 2;
  G::ActorCharacter[2] = 4;
  G::CharacterFlag[4] = 1;
  for (int32_t i = 0; i < 4; ++i) G::RoleQuadB[1][i] = static_cast<int8_t>(i + 2);
  Confirm();
  EXPECT_EQ(G::MenuState, 45);
  EXPECT_EQ(G::ProgressField43[0], 2);
  EXPECT_EQ(G::ProgressField43[3], 5);
  // 1 does nothing more.
  Lines(1);
  G::EventsField05 = 1;
  Confirm();
  EXPECT_EQ(G::MenuState, 0);
}

TEST_F(Notices, AChainedMessageLogTextIsShownNext) {
  Lines(1);
  G::NoticeStyle = 1;
  // Style 1 refers to log entry 1. Because that entry has a second text, it opens as a notice in
  // state 13 and the follow-up code is cleared without being run.
  G::MessageLogTextB[1] = "The next entry";
  G::EventsField05 = 3;  // not run: the chained text takes its place
  Confirm();
  EXPECT_EQ(G::MenuState, 13);
  EXPECT_EQ(Notice(), "The next entry");
  EXPECT_EQ(G::EventsField05, 0);
}

class Contest : public Notices {
 protected:
  // Confirms a contest result with the given place. The 77 is a marker that must reappear in
  // ProgressField34 once the result has been taken over.
  void Place(int32_t p) {
    G::ProgressField31 = p;
    G::ProgressField32 = 77;
    G::MenuState = 43;
    G::MenuField15 = 1;
    Frame(S);
  }
  // Stock is kept by table row, so the item id is translated to its row first.
  int32_t Stock(int32_t id) { return G::TableIField01[G::TableIRowOfId[id]]; }
};

TEST_F(Contest, BestPlaceAndAchievementsAreSetOnce) {
  // A lower place is better, so starting from 101 makes place 1 a new best. It earns all four
  // achievements at once, hence the count of 4.
  G::Progress2288 = 101;
  const int32_t before = G::ProgressField53;
  Place(1);
  EXPECT_EQ(G::Progress2288, 1);
  EXPECT_EQ(G::ProgressField53, before + 4);
  for (int32_t e : {33, 38, 39, 40}) EXPECT_EQ(G::ProgressField55[e], 1) << e;
  EXPECT_EQ(G::MenuState, 29);
  EXPECT_EQ(G::ProgressField33, 1);
  EXPECT_EQ(G::ProgressField34, 77);
  // Place 12 after a best of 10 changes nothing.
  Fresh();
  G::Progress2288 = 10;
  // These three are marked as earned beforehand, so place 12 must not count them again. Number 40
  // stays open because place 12 does not reach it.
  G::ProgressField55[33] = G::ProgressField55[38] = G::ProgressField55[39] = 1;
  const int32_t count = G::ProgressField53;
  Place(12);
  EXPECT_EQ(G::Progress2288, 10);
  EXPECT_EQ(G::ProgressField53, count);
  EXPECT_EQ(G::ProgressField55[40], 0);
}

// replay holds the numbers the draws return and bounds the limits they must be asked for, in
// order. Up to place 10 a resource (of 4) and an item (of 7) are drawn; the item id is the draw
// plus 1. From 11 to 40 a first draw of 2 picks one of them: 0 a resource, 1 an item. From 41 on
// nothing is drawn.
TEST_F(Contest, RewardsByPlaceAndTheirDrawOrder) {
  struct Case {
    int32_t place;
    std::vector<int32_t> replay, bounds;
    int32_t money, resource, resourceAmount, itemId, itemAmount;
  };
  const Case cases[] = {
      {1, {2, 3}, {4, 7}, 3000, 2, 50, 4, 5},
      {5, {0, 0}, {4, 7}, 2300, 0, 40, 1, 4},
      {10, {3, 6}, {4, 7}, 1600, 3, 30, 7, 3},
      {11, {0, 1}, {2, 4}, 1000, 1, 20, -1, 0},
      {40, {1, 2}, {2, 7}, 1000, -1, 0, 3, 2},
      {41, {}, {}, 600, -1, 0, -1, 0},
      {80, {}, {}, 400, -1, 0, -1, 0},
      {95, {}, {}, 250, -1, 0, -1, 0},
      {100, {}, {}, 100, -1, 0, -1, 0},
      {101, {}, {}, 0, -1, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    Fresh();
    // Starting at 0 lets the resource amounts be compared directly with the table.
    for (int32_t k = 0; k < 4; ++k) G::ProgressField41[k] = 0;
    RecordingRand rand;
    rand.Replay(c.replay);
    Place(c.place);
    EXPECT_EQ(rand.Bounds(), c.bounds);
    EXPECT_EQ(G::EventsField02, c.money);
    if (c.money > 0) EXPECT_EQ(G::EventsField03, 6);
    for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(G::ProgressField41[k], k == c.resource ? c.resourceAmount : 0) << k;
    if (c.itemId > 0) EXPECT_EQ(Stock(c.itemId), c.itemAmount);
    // Place 101 pays nothing and sets this field to 1; better places set it to 0.
    EXPECT_EQ(G::EventsField07, c.place < 101 ? 0 : 1);
    EXPECT_EQ(G::EventsField12, 1);
  }
}

TEST_F(Contest, TheItemCapComesBeforeTheGrant) {
  G::TableIField01[G::TableIRowOfId[3]] = 97;
  RecordingRand rand;
  // The second draw, 2, selects item 3. Five are granted for first place, so 97 + 5 = 102 must end
  // as 99, and a full stock of 99 must not move.
  rand.Replay({0, 2});
  Place(1);
  EXPECT_EQ(Stock(3), 99);
  G::TableIField01[G::TableIRowOfId[3]] = 99;
  rand.Replay({0, 2});
  G::Progress2288 = 101;
  Place(1);
  EXPECT_EQ(Stock(3), 99);
}

TEST_F(Contest, TheMoneyIsPaidWhenTheResultNoticeCloses) {
  const int32_t money = G::Money;
  Place(41);
  EXPECT_EQ(G::MenuState, 29);
  EXPECT_EQ(G::Money, money);
  EXPECT_NE(Notice().find("41"), std::string::npos);
  // The number of pages follows from the notice's text, so the loop runs until the state changes.
  // The limit of ten keeps a notice that never closes from hanging the test.
  for (int32_t page = 0; page < 10 && G::MenuState == 29; ++page) Confirm();
  EXPECT_EQ(G::MenuState, 0);
  EXPECT_EQ(G::Money, money + 600);
}

TEST_F(Contest, ConfirmWaitsForTheReadyFlag) {
  G::ProgressField31 = 5;
  G::MenuState = 43;
  G::MenuField15 = 0;
  Frame(S);
  EXPECT_EQ(G::MenuState, 43);
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

// Through the in-game menu window itself: the result is confirmed, its notice paged, and the
// money arrives with the last page only.
TEST_F(Contest, TheMenuWindowPaysTheContestMoneyAtTheNoticesLastPage) {
  game::InGameMenu::Player = nullptr;
  const rt::Ref<game::PopupWindow> window = rt::New<game::PopupWindow>(9);
  // The window reads the same screen the keys are pressed on, so presses reach it through its own
  // update instead of a direct handler call.
  window->Device = screen;
  const int32_t money = G::Money;
  G::ProgressField31 = 41;
  G::MenuState = 43;
  G::InputBlocked = 1;
  auto frame = [&](int32_t key) {
    G::MenuField15 = 1;  // the painter has shown the page
    screen->PressKey(key, true);
    screen->PollInput();
    game::InGameMenu::Update(*window);
    screen->ReleaseKey(key);
    screen->PollInput();
  };
  frame(S);
  ASSERT_EQ(G::MenuState, 29);
  const int32_t pages = (G::NoticeLineCount - 1) / 3 + 1;
  // With a single page the loop below would not run, and the check that earlier pages pay nothing
  // would be empty.
  EXPECT_GE(pages, 2);
  for (int32_t p = 1; p < pages; ++p) {
    frame(S);
    EXPECT_EQ(G::MenuState, 29);
    EXPECT_EQ(G::Money, money) << p;
  }
  frame(S);
  EXPECT_EQ(G::MenuState, 0);
  EXPECT_EQ(G::Money, money + 600);
}

}  // namespace
}  // namespace game_test
