/*
 * Checks the text form that carries nested string lists: elements are quoted and escaped, then
 * joined with a separator for each level. Joining and parsing must give back the same lists, with
 * null and empty elements kept apart.
 */
#include "framework/base/bridge_text.h"

#include <gtest/gtest.h>

#include "runtime/exceptions.h"

namespace vmf {
namespace {

using Strings = rt::Array<rt::String>;

// Compares nullness before content, so a null that came back as an empty string fails.
void ExpectSame(const Strings& a, const Strings& b) {
  ASSERT_EQ(a.Length(), b.Length());
  for (int32_t i = 0; i < a.Length(); ++i) {
    EXPECT_EQ(a[i].IsNull(), b[i].IsNull()) << i;
    if (!a[i].IsNull()) {
      EXPECT_EQ(a[i].ToUtf8(), b[i].ToUtf8()) << i;
    }
  }
}

TEST(BridgeText, QuoteEscapesTheSetAndNullBecomesEmpty) {
  EXPECT_EQ(BridgeText::Quote(nullptr).ToUtf8(), "");
  EXPECT_EQ(BridgeText::Quote("").ToUtf8(), "\"\"");
  // Each separator, the quote and the backslash get a backslash in front, so an element can hold
  // them without being split.
  EXPECT_EQ(BridgeText::Quote("a,b&c@d\"e\\f").ToUtf8(), "\"a\\,b\\&c\\@d\\\"e\\\\f\"");
  // Reverses the null case above: null is written as nothing at all, an empty string as two
  // quotes.
  EXPECT_TRUE(BridgeText::Unquote("").IsNull());
  EXPECT_EQ(BridgeText::Unquote("\"a\\,b\"").ToUtf8(), "a,b");
  EXPECT_THROW(BridgeText::Unquote(nullptr), rt::NullReferenceException);
  EXPECT_THROW(BridgeText::SplitEscaped(nullptr, u','), rt::NullReferenceException);
}

TEST(BridgeText, SplitKeepsEscapesAndTheLastPart) {
  ExpectSame(BridgeText::SplitEscaped("", u','), {""});
  // An escaped comma does not split and keeps its backslash for a later unquoting; a trailing
  // comma yields a last empty part.
  ExpectSame(BridgeText::SplitEscaped("a\\,b,,c,", u','), {"a\\,b", "", "c", ""});
}

TEST(BridgeText, NestedListsRoundTrip) {
  rt::Array<Strings> two{Strings{"a", "b"}, Strings{"c"}};
  rt::String joined = BridgeText::JoinList2(two);
  EXPECT_EQ(joined.ToUtf8(), "\"a\",\"b\"&\"c\"");
  auto back = BridgeText::ParseList2(joined);
  ASSERT_EQ(back.Length(), 2);
  ExpectSame(back[0], two[0]);
  ExpectSame(back[1], two[1]);

  // Separators, quotes and escapes inside elements, and null next to empty.
  Strings awkward{"x,y", "p&q", "r@s", "\"q\"", "back\\slash", nullptr, "", "日本"};
  rt::Array<rt::Array<Strings>> three{rt::Array<Strings>{awkward, Strings{"z"}}, rt::Array<Strings>{Strings{"w"}}};
  auto parsed = BridgeText::ParseList3(BridgeText::JoinList3(three));
  ASSERT_EQ(parsed.Length(), 2);
  ExpectSame(parsed[0][0], awkward);
  ExpectSame(parsed[0][1], Strings{"z"});
  ExpectSame(parsed[1][0], Strings{"w"});
}

TEST(BridgeText, NullAndEmptyLists) {
  EXPECT_TRUE(BridgeText::JoinList(nullptr).IsNull());
  EXPECT_TRUE(BridgeText::ParseList(nullptr).IsNull());
  EXPECT_TRUE(BridgeText::ParseList2(nullptr).IsNull());
  // Empty text is a list with one null element, not an empty list.
  auto one = BridgeText::ParseList("");
  ASSERT_EQ(one.Length(), 1);
  EXPECT_TRUE(one[0].IsNull());
}

}  // namespace
}  // namespace vmf
