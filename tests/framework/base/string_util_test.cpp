/*
 * Fixes the edge behaviour of StringUtil's text helpers with literal inputs and exact results.
 * Many cases separate an empty string from a null one, written rt::String(), because a null may be
 * returned as it is, count as no data or throw, depending on the helper and the argument. Piece
 * lists are turned into UTF-8 vectors so that a whole result is compared at once. The last case
 * uses a fake stream to check that reading lines closes its input on success and on failure.
 */
#include "framework/base/string_util.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/exceptions.h"

using namespace vmf;

namespace {

std::vector<std::string> Texts(const rt::Array<rt::String>& a) {
  std::vector<std::string> out;
  for (const rt::String& s : a) out.push_back(s.ToUtf8());
  return out;
}

}  // namespace

TEST(StringUtilTest, SplitTable) {
  // skip drops empty pieces, and escapes lets a backslash protect what follows. One backslash
  // before a comma keeps the comma in the piece; two make a literal backslash and the comma still
  // cuts; three give a literal backslash and a kept comma. Empty text gives no pieces at all,
  // while a separator at the end adds an empty last one.
  struct Case {
    const char* text;
    const char* sep;
    bool trim, skip, escapes;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a, b,,c", ",", true, false, false, {"a", "b", "", "c"}},
      {"a, b,,c", ",", true, true, false, {"a", "b", "c"}},
      {"a\\,b,c", ",", false, false, true, {"a,b", "c"}},
      {"a\\\\,b", ",", false, false, true, {"a\\", "b"}},
      {"a\\\\\\,b", ",", false, false, true, {"a\\,b"}},
      {"", ",", true, false, false, {}},
      {"a,", ",", false, false, false, {"a", ""}},
      {"a,", ",", false, true, false, {"a"}},
      {"a::b::c", "::", false, false, false, {"a", "b", "c"}},
      {" \t x \x01", ",", true, false, false, {"x"}},
      {"\u3000x\u3000", ",", true, false, false, {"\u3000x\u3000"}},  // only units up to 32 are trimmed
      {"a,b", "", false, false, false, {"a,b"}},                      // an empty separator gives one piece
      {"x\\ty", ",", false, false, true, {"x\ty"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Texts(StringUtil::SplitEx(c.text, c.sep, c.trim, c.skip, c.escapes)), c.pieces) << c.text;
  // Null text gives an empty array, so callers can loop over the result without a null check.
  EXPECT_EQ(StringUtil::SplitEx(rt::String(), ",", true, true, true).Length(), 0);
  EXPECT_EQ(Texts(StringUtil::Split("a, b,,c", ",")), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(Texts(StringUtil::SplitSkip("a, b,,c", ",", true)), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(StringUtilTest, ParseIntList) {
  // Blanks around a number are trimmed and empty pieces skipped, so four pieces give three
  // numbers.
  EXPECT_EQ(StringUtil::ParseIntList("1, 2,,3", ",").ToVector(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_THROW(StringUtil::ParseIntList("1,x", ","), rt::FormatException);
  // All digits but beyond int32_t is an overflow, not a format error.
  EXPECT_THROW(StringUtil::ParseIntList("1,99999999999", ","), rt::OverflowException);
}

TEST(StringUtilTest, ReplaceAllNeverRescansInsertedText) {
  // Each original "a" is replaced once, giving six; searching the inserted text again would never
  // finish.
  EXPECT_EQ(StringUtil::ReplaceAll("aaa", "a", "aa"), rt::String("aaaaaa"));
  EXPECT_EQ(StringUtil::ReplaceAll("abcabc", "bc", ""), rt::String("aa"));
  EXPECT_EQ(StringUtil::ReplaceAll("abc", "", "x"), rt::String("abc"));
  EXPECT_EQ(StringUtil::ReplaceAll("abc", rt::String(), "x"), rt::String("abc"));
  // A null replacement leaves the text alone, whereas an empty one deletes the matches.
  EXPECT_EQ(StringUtil::ReplaceAll("abc", "b", rt::String()), rt::String("abc"));
  EXPECT_TRUE(StringUtil::ReplaceAll(rt::String(), "b", "c").IsNull());
}

TEST(StringUtilTest, FormatFillsIndexedPlaceholders) {
  // The second argument is one string cut at each "|", and a placeholder picks a piece by index,
  // in any order and as often as needed.
  EXPECT_EQ(StringUtil::Format("{1} has {0} coins, {1}!", "12|Ann"), rt::String("Ann has 12 coins, Ann!"));
  EXPECT_EQ(StringUtil::Format("{0}-{1}-{2}", "a||c"), rt::String("a--c"));
  // A placeholder with no matching piece stays as written. An empty argument string counts as no
  // pieces, so {0} stays too, unlike the empty middle piece above, which fills {1} with nothing.
  EXPECT_EQ(StringUtil::Format("{0} {1}", "only"), rt::String("only {1}"));
  EXPECT_EQ(StringUtil::Format("{0}", ""), rt::String("{0}"));
  EXPECT_EQ(StringUtil::Format("{0}", rt::String()), rt::String("{0}"));
  EXPECT_TRUE(StringUtil::Format(rt::String(), "a").IsNull());
}

TEST(StringUtilTest, Unescape) {
  // An unknown escape vanishes together with its letter, and a lone backslash at the end is
  // dropped.
  EXPECT_EQ(StringUtil::Unescape("x\\qy"), rt::String("xy"));
  EXPECT_EQ(StringUtil::Unescape("ab\\"), rt::String("ab"));
  EXPECT_EQ(StringUtil::Unescape("a\\tb\\nc\\\\d"), rt::String("a\tb\nc\\d"));
  EXPECT_THROW(StringUtil::Unescape(rt::String()), rt::NullReferenceException);
}

TEST(StringUtilTest, PadCountsUtf8Bytes) {
  EXPECT_EQ(StringUtil::PadLeftSpaces("7", 3), rt::String("  7"));
  EXPECT_EQ(StringUtil::PadLeftSpaces(u"\u65e5", 4), rt::String(u" \u65e5"));  // the kanji counts 3
  EXPECT_EQ(StringUtil::PadRight("ab", 5, u'.'), rt::String("ab..."));
  // Units are added while the byte count is below the width: 1 becomes 3, still under 4, and then
  // 5.
  EXPECT_EQ(StringUtil::PadLeft("a", 4, u'\u00b7'), rt::String(u"\u00b7\u00b7a"));  // 2 bytes a unit: overshoots
  EXPECT_EQ(StringUtil::PadLeftSpaces("abcdef", 3), rt::String("abcdef"));          // never cut
  EXPECT_EQ(StringUtil::PadNumber(-42, 5), rt::String("  -42"));
  EXPECT_EQ(StringUtil::PadNumber(7, 3, u'0'), rt::String("007"));
  EXPECT_THROW(StringUtil::PadLeftSpaces(rt::String(), 3), rt::NullReferenceException);
}

TEST(StringUtilTest, ToFullWidth) {
  // Printable ASCII moves up by 0xFEE0, so 0x41 becomes 0xFF21. The space and text already outside
  // ASCII stay as they are.
  EXPECT_EQ(StringUtil::ToFullWidth("A1 ~"), rt::String(u"\uFF21\uFF11 \uFF5E"));
  EXPECT_EQ(StringUtil::ToFullWidth(u"\u3042"), rt::String(u"\u3042"));
}

TEST(StringUtilTest, JoinFlattensNestedArraysAndKeepsNullSlots) {
  using Items = rt::Array<rt::Ref<rt::Object>>;
  Items inner{rt::BoxValue(rt::String("b")), nullptr};
  // The text grows from "a" to "a,b", then "a,b," for the inner null, then "a,b,,3".
  Items items{nullptr, rt::BoxValue(rt::String("a")), rt::BoxValue(inner), rt::BoxValue(int32_t{3})};
  // The leading null adds nothing (the text is still empty); the inner null adds a separator.
  EXPECT_EQ(StringUtil::Join(",", items), rt::String("a,b,,3"));
  EXPECT_EQ(StringUtil::Join(",", Items(0)), rt::String(""));
}

namespace {

// Hands out its bytes, then fails instead of reporting the end; records whether it was closed.
class FailingInput : public InputStreamBase {
 public:
  explicit FailingInput(bool fail) : fail_(fail) {}
  using InputStreamBase::Read;
  // Ignores the requested count and stores three bytes on the first call, so the caller's buffer
  // needs room for them after the offset.
  int32_t Read(const rt::ByteArray& buffer, int32_t offset, int32_t) override {
    if (!given_) {
      given_ = true;
      for (int i = 0; i < 3; i++) buffer[offset + i] = static_cast<uint8_t>("a\nb"[i]);
      return 3;
    }
    if (fail_) throw rt::IOException(rt::String("device gone"));
    return -1;
  }
  void Close() override { closed = true; }
  bool closed = false;

 private:
  bool fail_;
  bool given_ = false;
};

}  // namespace

TEST(StringUtilTest, ReadLinesClosesItsStream) {
  auto ok = rt::New<FailingInput>(false);
  // The last line counts even without a newline after it.
  EXPECT_EQ(Texts(StringUtil::ReadLinesFromStream(ok)), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(ok->closed);
  auto failing = rt::New<FailingInput>(true);
  // The read error must reach the caller, and the stream must be closed on the way out.
  EXPECT_THROW(StringUtil::ReadLinesFromStream(failing), rt::IOException);
  EXPECT_TRUE(failing->closed);
}
