/*
 * Drives the language panel chain through its native entry points, then checks the layouts of the
 * single panels. A show call starts a use, Press answers the open panel, and the poll after it is
 * true when the chain has ended and false when another panel has followed. The result, address and
 * work language are read back from one process-wide instance, so the fixture resets it before and
 * after each test. The last test needs no instance, as it builds its views directly from a screen
 * size.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "native/desktop/desktop_plugin.h"
#include "native/desktop/language_panel.h"

namespace {

using namespace native::desktop;

// Takes ownership of a text the entry allocated with malloc: it is copied first, then freed. Null
// reads as "", so a caller cannot tell a null answer from an empty one.
std::string Take(char* text) {
  std::string s = text ? text : "";
  std::free(text);
  return s;
}

class LanguagePanelChain : public ::testing::Test {
 protected:
  // The panel is a single instance that outlives a test, so state from an earlier test would show
  // up here without the reset.
  void SetUp() override {
    LanguagePanel::Instance().ResetForTests();
    LanguagePanel::Instance().SetScreen(375, 667, false);
  }
  void TearDown() override { LanguagePanel::Instance().ResetForTests(); }
};

// One use of the chain: the presses in order (a poll after each), the panels seen on the way and
// the finished answer.
TEST_F(LanguagePanelChain, Cases) {
  struct Press {
    int32_t tag;
    const char* typed;  // the address field's text before the press, or null
  };
  // The vectors are indexed by press without a bounds check: panels needs one entry per press, and
  // chainedResults one fewer, because the last press ends the chain.
  struct Case {
    const char* name;
    int32_t mode;
    bool debug;
    std::vector<Press> presses;
    std::vector<LanguagePanelKind> panels;  // open before each press
    std::vector<int32_t> chainedResults;    // the result read while the next panel is open
    int32_t result;
    // Null here means the address is still the placeholder; "" means the user emptied the field.
    // The two are different expectations.
    const char* url;
    const char* work;
  } cases[] = {
      {"close", 0, false, {{kLanguageCloseTag, nullptr}}, {LanguagePanelKind::kList}, {}, 1, nullptr, "en"},
      {"mode 2 close", 2, false, {{kLanguageCloseTag, nullptr}}, {LanguagePanelKind::kList}, {}, 1, nullptr, "en"},
      {"read first", 0, false, {{kLanguageReadFirstTag, nullptr}}, {LanguagePanelKind::kList}, {}, -4, nullptr, "en"},
      {"add cancel", 0, false, {{kLanguageAddTag, nullptr}, {kLanguageCancelTag, nullptr}},
       {LanguagePanelKind::kList, LanguagePanelKind::kMessage}, {202}, -1, nullptr, "en"},
      {"install download", 0, false,
       {{kLanguageAddTag, nullptr}, {kLanguageInstallTag, nullptr}, {kLanguageDownloadTag, "http://a.invalid/p.csv"}},
       {LanguagePanelKind::kList, LanguagePanelKind::kMessage, LanguagePanelKind::kAddress}, {202, 204}, -2,
       "http://a.invalid/p.csv", "en"},
      {"create without debug", 0, false, {{kLanguageAddTag, nullptr}, {kLanguageCreateTag, nullptr}},
       {LanguagePanelKind::kList, LanguagePanelKind::kMessage}, {202}, -3, nullptr, "en"},
      {"create with debug", 0, true,
       {{kLanguageAddTag, nullptr}, {kLanguageCreateTag, nullptr}, {kLanguageJapaneseTag, nullptr}},
       {LanguagePanelKind::kList, LanguagePanelKind::kMessage, LanguagePanelKind::kCreate}, {202, 205}, -3, nullptr,
       "ja"},
      {"create cancelled", 0, true,
       {{kLanguageAddTag, nullptr}, {kLanguageCreateTag, nullptr}, {kLanguageCancelTag, nullptr}},
       {LanguagePanelKind::kList, LanguagePanelKind::kMessage, LanguagePanelKind::kCreate}, {202, 205}, -1, nullptr,
       "en"},
      {"mode 1 address, empty", 1, false, {{kLanguageDownloadTag, ""}}, {LanguagePanelKind::kAddress}, {}, -2, "",
       "en"},
  };
  // What the address field holds after a reset, until another address is entered. The escapes are
  // full-width tildes, not ASCII ones.
  const std::string placeholder = "http://\uFF5E\uFF5E\uFF5E.csv";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LanguagePanel& p = LanguagePanel::Instance();
    p.ResetForTests();
    NativeLanguagePanelShow("English,日本語", 1, "unused", c.mode, c.debug);
    // The result before any press is -1, the same number a cancel leaves, so only the poll tells a
    // finished chain from a waiting one.
    EXPECT_EQ(NativeLanguagePanelGetResult(), -1);
    EXPECT_FALSE(NativeLanguagePanelButtonPressed());
    for (size_t i = 0; i < c.presses.size(); ++i) {
      LanguagePanelView* open = p.Open();
      // Fatal, since the lines below dereference the open panel.
      ASSERT_NE(open, nullptr);
      EXPECT_EQ(open->kind, c.panels[i]);
      if (open->kind == LanguagePanelKind::kAddress) {
        EXPECT_EQ(open->address, placeholder);
      }
      // The text has to be in the view before the press that submits it. An empty string is not
      // null, so it does replace the placeholder.
      if (c.presses[i].typed) open->address = c.presses[i].typed;
      ASSERT_TRUE(p.Press(c.presses[i].tag));
      const bool last = i + 1 == c.presses.size();
      // In "install download" the three polls answer false, false, true, while the results read
      // 202, then 204, then -2 at the end.
      EXPECT_EQ(NativeLanguagePanelButtonPressed(), last);
      if (!last) {
        EXPECT_EQ(NativeLanguagePanelGetResult(), c.chainedResults[i]);
      }
    }
    EXPECT_EQ(p.Open(), nullptr);
    EXPECT_EQ(NativeLanguagePanelGetResult(), c.result);
    EXPECT_EQ(Take(NativeLanguagePanelGetUrl()), c.url ? c.url : placeholder.c_str());
    // Only the case that presses the Japanese button in the create panel leaves "ja"; cancelling
    // that same panel leaves "en".
    EXPECT_EQ(Take(NativeLanguagePanelGetWork()), c.work);
    // A poll with nothing open keeps the answer.
    EXPECT_TRUE(NativeLanguagePanelButtonPressed());
    EXPECT_EQ(NativeLanguagePanelGetResult(), c.result);
  }
}

// The address and the pack language live for the run: a second use prefills the last address.
TEST_F(LanguagePanelChain, AddressKeptForTheRun) {
  LanguagePanel& p = LanguagePanel::Instance();
  // Mode 1 opens at the address panel, so a single press finishes this use.
  NativeLanguagePanelShow("en", 0, "", 1, false);
  p.Open()->address = "http://b.invalid/x.csv";
  p.Press(kLanguageDownloadTag);
  EXPECT_TRUE(NativeLanguagePanelButtonPressed());
  // No reset between the two uses: the address has to survive a new show call, even in another
  // mode.
  NativeLanguagePanelShow("en,ja", 0, "", 0, true);
  p.Press(kLanguageAddTag);
  NativeLanguagePanelButtonPressed();
  p.Press(kLanguageInstallTag);
  NativeLanguagePanelButtonPressed();
  EXPECT_EQ(p.Open()->address, "http://b.invalid/x.csv");
  // A refused press leaves the panel open, which is why the cancel that follows still ends the
  // chain.
  EXPECT_FALSE(p.Press(kLanguageAddTag));  // not a button of this panel
  p.Press(kLanguageCancelTag);
  EXPECT_TRUE(NativeLanguagePanelButtonPressed());
  EXPECT_EQ(NativeLanguagePanelGetResult(), -1);
  EXPECT_EQ(Take(NativeLanguagePanelGetUrl()), "http://b.invalid/x.csv");  // a cancel keeps it
}

TEST_F(LanguagePanelChain, ListLayout) {
  struct Case {
    const char* names;
    int32_t mode;
    float screenH;
    // The panel is 388 high or the whole points of a shorter screen, and the picker gets 100 less:
    // 667 gives 388 and 288, 320 gives 320 and 220, 387.9 is cut to 387 and gives 287.
    float height;
    int32_t picker;
    // Names are split at each comma, so "a,,b" makes three rows and an empty string still makes
    // one.
    size_t rows;
    std::vector<std::string> buttons;
  } cases[] = {
      {"English,日本語", 0, 667, 388, 288, 2, {"Read First", "Add", "Close"}},
      {"English,日本語", 2, 667, 388, 288, 2, {"Close"}},
      {"a,,b", 0, 320, 320, 220, 3, {"Read First", "Add", "Close"}},  // a short screen; empty names stay
      {"", 0, 387.9f, 387, 287, 1, {"Read First", "Add", "Close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    LanguagePanel& p = LanguagePanel::Instance();
    p.ResetForTests();
    // Set before the show call, because the view takes its height and position from the screen
    // size.
    p.SetScreen(375, c.screenH, false);
    NativeLanguagePanelShow(c.names, 0, "", c.mode, false);
    const LanguagePanelView* v = p.Open();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->title, "Select Language");
    EXPECT_EQ(v->height, c.height);
    EXPECT_EQ(v->pickerHeight, c.picker);
    EXPECT_EQ(v->names.size(), c.rows);
    // The panel is 318 wide and centred: (375 - 318) / 2 = 28.5.
    EXPECT_FLOAT_EQ(v->x, (375 - 318) / 2.0f);
    ASSERT_EQ(v->buttons.size(), c.buttons.size());
    for (size_t i = 0; i < c.buttons.size(); ++i) EXPECT_EQ(v->buttons[i].title, c.buttons[i]);
    if (c.mode == 2) {
      // With Close as the only button, it spans the full width of the panel.
      EXPECT_EQ(v->buttons[0].width, 318);
    }
  }
}

TEST(LanguagePanelLayout, OtherPanels) {
  const LanguagePanelView m = MakeLanguageMessage(375, 667);
  EXPECT_EQ(m.height, 394);
  EXPECT_EQ(m.title, "Language Pack Service");
  EXPECT_NE(m.label.find("\u25c6Installing Packs\nTap Install"), std::string::npos);
  const LanguagePanelView a = MakeLanguageAddress("x", 375, 667, false);
  EXPECT_EQ(a.height, 232);
  // 116 is half the panel's height of 232, so the panel is centred in what the keyboard leaves:
  // (667 - 216) / 2 - 116 = 109.5.
  EXPECT_FLOAT_EQ(a.y, (667 - 216) / 2.0f - 116);  // above the keyboard allowance
  // The last argument picks the larger allowance, 264 in place of 216: (1024 - 264) / 2 - 116 =
  // 264.
  EXPECT_FLOAT_EQ(MakeLanguageAddress("x", 768, 1024, true).y, (1024 - 264) / 2.0f - 116);
  ASSERT_EQ(a.buttons.size(), 2u);
  EXPECT_EQ(a.buttons[1].title, "Download");
  // Two buttons share the 318 width, so the second starts at 159.
  EXPECT_EQ(a.buttons[1].x, 159);
  const LanguagePanelView cr = MakeLanguageCreate(375, 667);
  EXPECT_EQ(cr.height, 166);
  EXPECT_EQ(cr.label, "どの言語パックを作成しますか？");
  EXPECT_EQ(cr.buttons[2].title, "日本語");
}

}  // namespace
