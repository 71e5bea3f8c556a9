// The in-game menu window as a player who confirms each window at once.
#include <gtest/gtest.h>

#include "framework/draw/draw_context.h"
#include "game/windows/popup_window.h"
#include "game/windows/confirming_player.h"
#include "tests/game/support/fresh_record.h"

namespace game {
namespace {

using G = GameMain;

// Each call of CloseCurrentWindow confirms the window named by MenuState and moves on to the next
// one. OnClose receives the state being closed, so the closed list records the order in which the
// windows went by.
class Closing : public game_test::FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    auto g = rt::New<vmf::DrawContext>(240, 240);
    g->get_CurrentStyle()->Set(1, true);
    G::DefaultDrawContext = g;
    ConfirmingPlayer::OnClose = [this](int32_t s) { closed.push_back(s); };
  }
  // Joins the current notice lines without a separator and reads no further than NoticeLineCount.
  static rt::String Shown() {
    rt::String all = rt::String::Empty();
    for (int32_t i = 0; i < G::NoticeLineCount; ++i) all += G::NoticeLines[i];
    return all;
  }
  std::vector<int32_t> closed;
};

TEST_F(Closing, EachWindowLeadsToTheNextThenToTheMap) {
  struct Case {
    const char* name;
    int32_t menu, next, noticeStyle;
    const char* followUp;  // EventsField16
    const char* text;      // UiTextField03
    std::vector<int32_t> closed;
  };
  // In the third row, notice 8 opens box 13 because NoticeStyle is 0, the box finds "more" in
  // EventsField16 and opens 29, and 29 leads to the map. A NoticeStyle of -1 means that there is
  // no box.
  const Case cases[] = {
      {"notice to its next state", 8, 24, -1, "", "", {8, 24}},
      {"notice to its entry's box", 8, 0, 0, "", "", {8, 13}},
      {"box to its follow-up", 8, 0, 0, "more", "", {8, 13, 29}},
      {"notice with a follow-up text", 8, 0, -1, "", "later", {8, 29}},
      {"the match, unplayed", 46, 0, -1, "", "", {46}},
      {"any other window", 14, 0, -1, "", "", {14}},
  };
  for (const Case& c : cases) {
    // gtest prepares the fixture once per test, not once per table row, so each row starts again
    // from a fresh record by hand.
    Reset();
    SetUp();
    closed.clear();
    G::BuildMessageText("title", "the body", 0);
    G::MenuState = c.menu;
    G::UiTextField11 = c.next;
    G::NoticeStyle = c.noticeStyle;
    G::EventsField16 = rt::String::FromUtf8(c.followUp);
    G::UiTextField03 = rt::String::FromUtf8(c.text);
    // State 0 is the map. The limit of 8 lets a window that leads back to itself fail the
    // comparison instead of looping forever; the longest expected chain has 3.
    for (int32_t i = 0; i < 8 && G::MenuState != 0; ++i) ConfirmingPlayer::CloseCurrentWindow();
    EXPECT_EQ(closed, c.closed) << c.name;
    EXPECT_TRUE(G::EventsField16.IsEmpty()) << c.name;
    EXPECT_TRUE(G::UiTextField03.IsEmpty()) << c.name;
  }
}

TEST_F(Closing, TheBoxesShowTheirTextsWithTheirPicturesAndSounds) {
  G::BuildMessageText("title", "the body", 0);
  G::MenuState = 8;
  G::NoticeStyle = 0;
  G::EventsField16 = "follow";
  G::EventsField15 = 1;
  ConfirmingPlayer::CloseCurrentWindow();
  EXPECT_EQ(G::MenuState, 13);
  EXPECT_EQ(Shown(), "the body");
  // The style is used up when the box opens, so the notices further down go to their follow-up
  // text and not to a box.
  EXPECT_EQ(G::NoticeStyle, -1);
  Played();
  ConfirmingPlayer::CloseCurrentWindow();
  EXPECT_EQ(G::MenuState, 29);
  EXPECT_EQ(Shown(), "follow");
  EXPECT_EQ(Played().back(), "jingle 11");  // sound 5, with its fade-in
  // A follow-up text after a notice: sound 2 with the normal picture, 5 after a failure.
  for (const auto& [picture, sound] : {std::pair{0, "jingle 8"}, std::pair{1, "jingle 11"}}) {
    G::MenuState = 8;
    G::UiTextField11 = 0;
    G::EventsField07 = picture;
    G::UiTextField03 = "result";
    ConfirmingPlayer::CloseCurrentWindow();
    EXPECT_EQ(G::MenuState, 29);
    EXPECT_EQ(Shown(), "result");
    EXPECT_EQ(Played().back(), sound);
  }
}

TEST_F(Closing, APendingPrizeIsBookedOnceTheWindowsAreClosed) {
  G::EventsField02 = 600;
  G::EventsField03 = 6;
  G::BuildMessageText("title", "the body", 0);
  G::MenuState = 8;
  G::NoticeStyle = 0;
  ConfirmingPlayer::CloseCurrentWindow();
  EXPECT_EQ(G::Money, 3000);  // the box is still open
  ConfirmingPlayer::CloseCurrentWindow();
  // The second close reaches the map and books the prize: 3000 + 600, entered in ledger row 6 as
  // set in EventsField03.
  EXPECT_EQ(G::Money, 3600);
  EXPECT_EQ(G::Ledger[6][0][0], 600);
  // Clearing the amount keeps a later close from booking the same prize again.
  EXPECT_EQ(G::EventsField02, 0);
  EXPECT_EQ(ConfirmingPlayer::PrizesBooked, 1);
  // A negative amount is not booked.
  G::EventsField02 = -5;
  // Window 29 leads straight to the map, the point where a positive amount would be booked.
  G::MenuState = 29;
  ConfirmingPlayer::CloseCurrentWindow();
  EXPECT_EQ(G::Money, 3600);
}

}  // namespace
}  // namespace game
