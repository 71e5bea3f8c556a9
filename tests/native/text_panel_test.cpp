/*
 * Checks the desktop message dialog and the text entry panel. Dialog tests replace the message box
 * with a handler that picks a button, then read the stored answer through NativeDialogGetResult.
 * Panel tests call Show, then Confirm or Back, and look at the code, the alert and the result that
 * remain. The panel is a single shared instance, so its fixture resets it before and after each
 * test. Accepted text comes back with an end mark, and much of the checking concerns when that
 * mark is added or kept.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/message_box.h"
#include "native/desktop/desktop_plugin.h"
#include "native/desktop/text_panel.h"
#include "runtime/string.h"

namespace {

using native::desktop::TextPanel;

// Copies the view into an owned string, because the converted rt::String is a temporary that ends
// with this statement.
std::u16string U(const char* utf8) { return std::u16string(rt::String::FromUtf8(utf8).View()); }

class TextPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel().ResetForTests();
    // Seven points a unit keeps the English width rule easy to follow.
    panel().SetWidthMeasure([](const std::u16string& t) { return static_cast<int32_t>(t.size()) * 7; });
  }
  void TearDown() override { panel().ResetForTests(); }
  static TextPanel& panel() { return TextPanel::Instance(); }
};

// Labels and results share positions: in type 4, index 1 is CANCEL and answers 2. The index just
// past the last button answers -1, which for types 5 and -1 is already index 0.
TEST(NativeDialog, ButtonSetsAndResultCodes) {
  struct Case {
    int32_t type;
    std::vector<std::string> labels;
    std::vector<int32_t> results;
  } cases[] = {
      {0, {"OK"}, {1}},
      {1, {"OK"}, {1}},
      {2, {"OK"}, {1}},
      {3, {"NO", "YES"}, {8, 4}},
      {4, {"NO", "CANCEL", "YES"}, {8, 2, 4}},
      {5, {}, {}},
      {-1, {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(native::desktop::DialogButtonLabels(c.type), c.labels) << c.type;
    for (size_t i = 0; i < c.results.size(); ++i)
      EXPECT_EQ(native::desktop::DialogButtonResult(c.type, static_cast<int32_t>(i)), c.results[i]) << c.type;
    EXPECT_EQ(native::desktop::DialogButtonResult(c.type, static_cast<int32_t>(c.results.size())), -1);
  }
}

TEST(NativeDialog, ShowAsksTheMessageBoxAndKeepsItsAnswer) {
  std::vector<std::string> seen;
  engine::MessageBox::SetHandler([&](const rt::String& title, const rt::String&,
                                     const std::vector<engine::MessageBoxButton>& buttons) {
    std::string line = title.ToUtf8() + ":";
    for (const auto& b : buttons) line += " " + b.label.ToUtf8() + "=" + std::to_string(b.result);
    seen.push_back(line);
    // Picks the second button where there is one, so the answers differ by type: CANCEL=2 for type
    // 4, YES=4 for type 3, and the lone OK=1 for type 2.
    return buttons.size() > 1 ? buttons[1].result : buttons[0].result;
  });
  NativeDialogShow(4, "Save", "Keep it?", true);
  EXPECT_EQ(NativeDialogGetResult(), 2);
  NativeDialogShow(3, "Quit", "Sure?", false);
  EXPECT_EQ(NativeDialogGetResult(), 4);
  NativeDialogShow(2, "Note", "Done", true);
  EXPECT_EQ(NativeDialogGetResult(), 1);
  // Outside the five types nothing is shown and there is never an answer.
  NativeDialogShow(7, "None", "None", true);
  // The earlier answer of 1 must not survive a dialog that was not shown.
  EXPECT_EQ(NativeDialogGetResult(), -1);
  // The handler holds a reference to the local list, so it has to be removed before the list goes
  // out of scope.
  engine::MessageBox::SetHandler(nullptr);
  // Three lines for four calls: type 7 did not reach the handler.
  EXPECT_EQ(seen, (std::vector<std::string>{"Save: NO=8 CANCEL=2 YES=4", "Quit: NO=8 YES=4", "Note: OK=1"}));
}

// With 2 as the third argument the Japanese message gives the limit in both widths, ten half-width
// or five full-width; with 0 it gives the plain number. In English the message is a single space.
TEST_F(TextPanelTest, LimitsAndMessages) {
  panel().Show(u"Name", u"", 2, 10, true);
  EXPECT_EQ(panel().Message(), U("全角5(半角10)文字以内で\n入力してください"));
  panel().Show(u"Count", u"", 0, 7, true);
  EXPECT_EQ(panel().Message(), U("7文字以内で\n入力してください"));
  panel().Show(u"Name", u"", 2, 10, false);
  EXPECT_EQ(panel().Message(), u" ");
  // Single-precision products, truncated.
  EXPECT_EQ(panel().MaxWidth(), 86);
  panel().Show(u"Name", u"", 2, 7, false);
  EXPECT_EQ(panel().MaxWidth(), 60);
  EXPECT_EQ(panel().BackLabel(), u"Back");
  EXPECT_EQ(panel().OkLabel(), u"OK");
  panel().Show(u"Name", u"", 2, 7, true);
  EXPECT_EQ(panel().BackLabel(), U("戻る"));
  EXPECT_EQ(panel().OkLabel(), U("決定"));
}

// Code 0 accepts, 1 is too long, 2 is a forbidden character and 3 is empty. Japanese mode counts
// units, one for half-width and two for others, so six kana make 12 against 10. English mode
// measures width, so 12 letters are 84 points and 13 are 91 against 86. Emoji are removed before
// the emptiness check, and the forbidden check comes before the length check. Text equal to the
// default without its marks returns the caller's default as given, with both marks if it had two.
TEST_F(TextPanelTest, AnswerTable) {
  const std::u16string end(1, TextPanel::kEndMark);
  struct Case {
    const char* what;
    bool japanese;
    int32_t maxLength;
    std::u16string original, typed;
    int32_t code;
    std::u16string result;  // when accepted
  } cases[] = {
      {"ten half-width letters fit ten", true, 10, u"", u"abcdefghij", 0, u"abcdefghij" + end},
      {"six kana count twelve", true, 10, u"", U("あいうえおか"), 1, u""},
      {"U+00BF counts one", true, 2, u"", u"\u00BF\u00BF", 0, u"\u00BF\u00BF" + end},
      {"U+00C0 counts two", true, 2, u"", u"\u00C0", 0, u"\u00C0" + end},
      {"U+FF61 half-width kana counts one", true, 1, u"", u"\uFF61", 0, u"\uFF61" + end},
      {"U+FEFF counts two", true, 1, u"", u"\uFEFF", 1, u""},
      {"English width: 12 units is 84 of 86", false, 10, u"", u"abcdefghijkl", 0, u"abcdefghijkl" + end},
      {"English width: 13 units is 91 of 86", false, 10, u"", u"abcdefghijklm", 1, u""},
      {"forbidden before length", true, 2, u"", u"abc/def", 2, u""},
      {"forbidden yen sign", false, 10, u"", u"a\u00A5", 2, u""},
      {"forbidden comma", false, 10, u"", u"a,b", 2, u""},
      {"empty is code 3", false, 10, u"", u"", 3, u""},
      {"only an emoji is empty", false, 10, u"", u"\U0001F600", 3, u""},
      {"trailing emoji removed", false, 10, u"", u"ab\U0001F600", 0, u"ab" + end},
      {"sun sign removed", false, 10, u"", u"a\u2600b", 0, u"ab" + end},
      {"accented letter stays", false, 10, u"", u"caf\u00E9", 0, u"caf\u00E9" + end},
      {"line feed becomes a space", false, 10, u"", u"a\nb", 0, u"a b" + end},
      {"unchanged default gets the end mark", false, 10, u"abc", u"abc", 0, u"abc" + end},
      {"unchanged default with its mark is the caller's text", false, 10, u"abc" + end, u"abc", 0,
       u"abc" + end},
      {"end mark once", false, 10, u"abc" + end + end, u"abc", 0, u"abc" + end + end},
      {"changed text", false, 10, u"abc" + end, u"abd", 0, u"abd" + end},
  };
  for (const auto& c : cases) {
    // Each row shows the panel anew, which clears the result and the alert left by the row before.
    panel().Show(u"T", c.original, 2, c.maxLength, c.japanese);
    EXPECT_EQ(panel().Confirm(c.typed), c.code) << c.what;
    EXPECT_EQ(panel().ButtonPressed(), c.code == 0) << c.what;
    if (c.code == 0) {
      // Stops the test here on a null result, since the next line dereferences it.
      ASSERT_NE(panel().Result(), nullptr) << c.what;
      EXPECT_EQ(*panel().Result(), c.result) << c.what;
      EXPECT_FALSE(panel().Visible()) << c.what;
    } else {
      EXPECT_EQ(panel().Result(), nullptr) << c.what;
      EXPECT_TRUE(panel().Visible() && panel().AlertUp()) << c.what;
    }
  }
}

TEST_F(TextPanelTest, FailedCheckShowsAgainWithTheAlertAndRemembersTheDisplayedDefault) {
  const std::u16string end(1, TextPanel::kEndMark);
  panel().Show(u"Town", u"Oak" + end, 2, 10, false);
  const int32_t generation = panel().Generation();
  EXPECT_EQ(panel().FieldText(), u"Oak");
  EXPECT_EQ(panel().Confirm(u"Oak/"), TextPanel::kForbidden);
  // The generation grows when the panel shows itself again after a failed check, so a change in it
  // marks a new showing.
  EXPECT_GT(panel().Generation(), generation);
  // The rejected text stays in the field for correction, while the default goes back to the
  // displayed one.
  EXPECT_EQ(panel().FieldText(), u"Oak/");
  EXPECT_EQ(panel().AlertTitle(), u"Message");
  EXPECT_EQ(panel().AlertMessage(), u"Do not use: / | < > \u00A5 ,");
  EXPECT_EQ(panel().DefaultText(), u"Oak");
  EXPECT_EQ(panel().OriginalText(), u"Oak");
  EXPECT_FALSE(panel().ButtonPressed());
  panel().DismissAlert();
  // The caller's end mark is gone with the failed check: the default is now the displayed text.
  EXPECT_EQ(panel().Confirm(u"Oak"), 0);
  EXPECT_EQ(*panel().Result(), u"Oak" + end);

  panel().Show(u"Town", u"", 2, 4, true);
  // Four kana count eight against a limit of four, so the check fails on length and the alert
  // repeats the panel's own message.
  panel().Confirm(U("あいうえ"));
  EXPECT_EQ(panel().AlertTitle(), U("ﾒｯｾｰｼﾞ"));
  EXPECT_EQ(panel().AlertMessage(), panel().Message());
  // No dismissal in between: a further failed check replaces the text of an alert that is still
  // up.
  panel().Confirm(u"a|");
  EXPECT_EQ(panel().AlertMessage(), U("システムの都合上 / | < > ¥ , は使えません"));
  panel().Confirm(u"");
  EXPECT_EQ(panel().AlertMessage(), U("名前を入力してください"));
  panel().Show(u"Town", u"", 2, 4, false);
  // Fourteen letters are 98 points, more than even the 86 that a limit of ten allows.
  panel().Confirm(u"abcdefghijklmn");
  EXPECT_EQ(panel().AlertMessage(), u"Please shorten the content");
  panel().Confirm(u"");
  EXPECT_EQ(panel().AlertMessage(), u"Please enter a name.");
}

TEST_F(TextPanelTest, BackLeavesNoResultThroughTheEntryPoints) {
  NativeTextPanelShow("Name", "abc", 2, 10, false);
  EXPECT_FALSE(NativeTextPanelButtonPressed());
  EXPECT_EQ(NativeTextPanelGetResult(), nullptr);
  panel().Back();
  // Back counts as a pressed button but leaves no result; that null is how a caller tells it from
  // an accepted answer.
  EXPECT_TRUE(NativeTextPanelButtonPressed());
  EXPECT_EQ(NativeTextPanelGetResult(), nullptr);
  NativeTextPanelShow("Name", "abc", 2, 10, false);
  // Showing the panel again clears the press left by Back.
  EXPECT_FALSE(NativeTextPanelButtonPressed());
  panel().Confirm(U("zoë"));
  char* result = NativeTextPanelGetResult();
  ASSERT_NE(result, nullptr);
  // The result is UTF-8: the accented letter takes two bytes and the end mark is the single byte
  // \b. The caller owns the buffer and releases it with free.
  EXPECT_EQ(std::string(result), "zo\xC3\xAB\b");
  std::free(result);
}

TEST(TextPanelEmoji, ComposedSequencesGoWhole) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"a\U0001F44D\U0001F3FDb", u"ab"},                   // skin tone with its emoji
      {u"\U0001F468\u200D\U0001F469\u200D\U0001F467x", u"x"},  // a family joined by joiners
      {u"\u2764\uFE0Fy", u"y"},                            // heart with its variation selector
      {u"\U0001F1EF\U0001F1F5z", u"z"},                  // a flag is one sequence
      {u"e\u0301", u"e\u0301"},                            // a letter keeps its mark
      {u"\u27BF\u27C0", u"\u27C0"},
      {u"\U0001D000\U0001F780", u"\U0001F780"},
      {u"\xD83D", u"\xD83D"},                               // a lone high surrogate stays
      {u"\xDE00x", u"\xDE00x"},
      {u"\u20E3", u"\u20E3"},
  };
  for (const auto& c : cases) EXPECT_EQ(TextPanel::RemoveEmoji(c.in), c.out);
}

}  // namespace
