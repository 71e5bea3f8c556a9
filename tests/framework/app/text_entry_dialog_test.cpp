/*
 * Drives a dialog by keys alone and checks its mode, its result and the labels it offers, then its
 * texts by language, its scaling and the splitting of an argument line. A dialog is opened, reads
 * one key per frame, and on closing goes back to mode 0 with the result left to be read. The
 * forced language is static and has to be put back after use.
 */
#include "framework/app/text_entry_dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/text/language.h"

namespace vmf {
namespace {

using K = GuiDialog;

// Presses one key per frame and lets the dialog read it.
struct Driver {
  GuiDialog dialog;
  int32_t pressed = 0;
  Driver() {
    dialog.KeyPressed = [this](int32_t mask) { return (pressed & mask) != 0; };
  }
  // True when a key of the sequence closed the dialog.
  bool Press(const std::vector<int32_t>& keys) {
    for (int32_t k : keys) {
      pressed = k;
      // Stops at the key that closes the dialog, so the rest of the sequence is never sent.
      if (dialog.HandleGuiKeys()) return true;
    }
    pressed = 0;
    return false;
  }
};

TEST(GuiDialogKeys, TextEntry) {
  struct Case {
    std::vector<int32_t> keys;
    bool closed;
    int32_t result;
  };
  // Focus starts on the field and moves in a ring of field, OK and Cancel. One step right reaches
  // OK (1) and two reach Cancel (2); going left meets them in the reverse order. Back gives 2 from
  // the field.
  for (const Case& c : std::initializer_list<Case>{
           {{K::kKeyDown, K::kKeySelect}, true, 1},
           {{K::kKeyUp, K::kKeySelect}, false, 0},  // select on the field only refocuses it
           {{K::kKeyBack}, true, 2},
           {{K::kKeyRight, K::kKeySelect}, true, 1},
           {{K::kKeyRight, K::kKeyRight, K::kKeySelect}, true, 2},
           {{K::kKeyLeft, K::kKeySelect}, true, 2},
           {{K::kKeyLeft, K::kKeyLeft, K::kKeySelect}, true, 1},
           {{0}, false, 0},
       }) {
    Driver d;
    d.dialog.OpenTextEntry("Name", "Ann", nullptr, "OK", "Cancel");
    // Answers false while an entry is open and leaves it open, since the keys sent next still
    // reach it.
    EXPECT_FALSE(d.dialog.CloseTextEntryIfOpen());
    EXPECT_EQ(d.Press(c.keys), c.closed);
    EXPECT_EQ(d.dialog.get_Mode(), c.closed ? 0 : 1);
    EXPECT_EQ(d.dialog.get_TextEntryState(), c.result);
    // The text is kept whether the entry was confirmed or cancelled.
    EXPECT_EQ(d.dialog.get_TextEntryTarget().ToUtf8(), "Ann");
  }
  Driver idle;
  EXPECT_TRUE(idle.dialog.CloseTextEntryIfOpen());  // nothing open
}

TEST(GuiDialogKeys, ChoiceLabelsValuesAndKeys) {
  struct Case {
    int32_t type;
    rt::String items;
    std::vector<int32_t> keys;
    int32_t labels, values, result;
  };
  // Focus starts on the first choice and wraps at both ends. In "a, b ,c", one step left lands on
  // index 2. With "p,q" for type 4 there are two labels but three values, so two choices are
  // offered and left lands on index 1, not 2. An unknown type such as 9 behaves like a single
  // choice with value 1.
  for (const Case& c : std::initializer_list<Case>{
           {3, nullptr, {K::kKeyRight, K::kKeySelect}, 2, 2, 8},
           {3, nullptr, {K::kKeySelect}, 2, 2, 4},
           {5, "a, b ,c", {K::kKeyLeft, K::kKeySelect}, 3, 3, 2},
           {5, "a,b,c", {K::kKeyRight, K::kKeyBack}, 3, 3, 1},
           {4, nullptr, {K::kKeyRight, K::kKeyRight, K::kKeySelect}, 3, 3, K::kType4Values[2]},
           {0, nullptr, {K::kKeyRight, K::kKeySelect}, 1, 1, 1},
           {9, nullptr, {K::kKeySelect}, 1, 1, 1},
           // Only as many choices as have both a label and a value are offered.
           {1, "x,y", {K::kKeyRight, K::kKeySelect}, 2, 1, 1},
           {4, "p,q", {K::kKeyLeft, K::kKeySelect}, 2, 3, K::kType4Values[1]},
       }) {
    Driver d;
    d.dialog.OpenChoice(c.type, "T", "M", c.items);
    // These are the full lengths of both arrays, which may differ; the number of choices on offer
    // is the smaller one.
    EXPECT_EQ(d.dialog.get_ChoiceLabels().Length(), c.labels) << c.type;
    EXPECT_EQ(d.dialog.get_ChoiceValues().Length(), c.values) << c.type;
    EXPECT_TRUE(d.Press(c.keys)) << c.type;
    EXPECT_EQ(d.dialog.get_TextEntryState(), c.result) << c.type;
  }
  Driver d;
  d.dialog.OpenChoice(5, "T", "M", "a, b ,c");
  EXPECT_EQ(d.dialog.get_ChoiceLabels()[1].ToUtf8(), "b");
  // The argument becomes the result as it is, even though 7 is not the value of any choice here.
  d.dialog.CloseGuiDialog(7);
  EXPECT_EQ(d.dialog.get_Mode(), 0);
  EXPECT_EQ(d.dialog.get_TextEntryState(), 7);
}

// The dialog's own labels and title are keys of the built-in pairs: each language shows its own text.
TEST(GuiDialogTexts, FixedTextsInEachLanguage) {
  struct Case {
    int32_t language;
    std::vector<std::string> type4, type0;
    std::string title;
  };
  for (const Case& c : std::initializer_list<Case>{
           {0, {"はい", "いいえ", "キャンセル"}, {"OK"}, "入力"},
           {1, {"Yes", "No", "Cancel"}, {"OK"}, "Input"},
       }) {
    Language::ForcedIndex = c.language;
    // Texts cached for the previous language could otherwise be shown for this one.
    Language::ClearCache();
    GuiDialog d;
    d.OpenChoice(4, "T", "M", nullptr);
    std::vector<std::string> labels;
    for (int32_t i = 0; i < d.get_ChoiceLabels().Length(); ++i) labels.push_back(d.get_ChoiceLabels()[i].ToUtf8());
    EXPECT_EQ(labels, c.type4) << c.language;
    d.OpenChoice(0, "T", "M", nullptr);
    EXPECT_EQ(d.get_ChoiceLabels()[0].ToUtf8(), c.type0[0]) << c.language;
    EXPECT_EQ(Language::Translate(GuiDialog::kDefaultTitle, true).ToUtf8(), c.title) << c.language;
  }
  // Put back so that later tests do not run in the last forced language.
  Language::ForcedIndex = -1;
  Language::ClearCache();
}

TEST(GuiDialogScale, WholeMultiplesOf240AndFontsFollow) {
  struct Case {
    int32_t w, h;
    float scale;
  };
  // The shorter side decides, divided by 240, cut to a whole number and never below 1. 1536 / 240
  // = 6.4 gives 6, 320 / 240 gives 1 although the width would give 2, and 200 / 240 is raised from
  // 0 to 1.
  for (const Case& c : std::initializer_list<Case>{{480, 320, 1}, {1536, 2048, 6}, {200, 300, 1}, {720, 840, 3}})
    EXPECT_EQ(GuiDialog::GuiScale(c.w, c.h), c.scale) << c.w << "x" << c.h;

  GuiDialog d;
  d.OpenChoice(0, "T", "M", nullptr);
  d.EnsureGuiStyles(2);
  EXPECT_EQ(d.get_Scale(), 2);
  EXPECT_EQ(d.get_ButtonStyle()->fontSize, 40);
  EXPECT_EQ(d.get_TitleStyle()->fontSize, 40);
  EXPECT_EQ(d.get_SmallLabelStyle()->fontSize, 24);
  // A new scale has to rebuild the existing styles. Sizes are 20 and 12 times the scale, so 3
  // gives 60 and 36.
  d.EnsureGuiStyles(3);
  EXPECT_EQ(d.get_ButtonStyle()->fontSize, 60);
  EXPECT_EQ(d.get_SmallLabelStyle()->fontSize, 36);
}

TEST(NativeArgsSplit, BlanksQuotesAndEmptyWords) {
  struct Case {
    rt::String text;
    std::vector<std::string> words;
  };
  // A run of blanks separates words without making empty ones, while a pair of quotes makes a word
  // even with nothing inside. An opening quote also ends the word before it. The wide space U+3000
  // separates like a blank, but a tab stays part of the word.
  for (const Case& c : std::initializer_list<Case>{
           {"a \"b c\"  d", {"a", "b c", "d"}},
           {"\"\"", {""}},
           {"\"  \"", {"  "}},
           {nullptr, {}},
           {"   ", {}},
           {"x\"y z", {"x", "y z"}},  // an unclosed quote keeps what it gathered
           {u"one\u3000two", {"one", "two"}},
           {"-v\t", {"-v\t"}},
       }) {
    auto got = NativeArgs::Split(c.text);
    std::vector<std::string> words;
    for (int32_t i = 0; i < got.Length(); ++i) words.push_back(got[i].ToUtf8());
    EXPECT_EQ(words, c.words) << c.text.Debug();
  }
}

}  // namespace
}  // namespace vmf
