#include "framework/app/param_string.h"

#include <gtest/gtest.h>

#include "runtime/exceptions.h"

using vmf::ParamString;

namespace {

void ExpectEntries(const char* text, std::vector<std::pair<const char*, const char*>> want) {
  ParamString p{rt::String(text)};
  auto keys = p.Keys();
  ASSERT_EQ(keys.Length(), static_cast<int32_t>(want.size())) << text;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(keys[static_cast<int32_t>(i)], rt::String(want[i].first)) << text;
    EXPECT_EQ(p.GetString(want[i].first), rt::String(want[i].second)) << text << " key " << want[i].first;
  }
}

}  // namespace

TEST(ParamString, Parsing) {
  ExpectEntries("a=1, b=2", {{"a", "1"}, {"b", "2"}});
  ExpectEntries("a 1 b 2", {{"a", "1"}, {"b", "2"}});
  ExpectEntries("a=1\u3000b=2", {{"a", "1"}, {"b", "2"}});
  ExpectEntries("name=\"a b, c\" level=3", {{"name", "a b, c"}, {"level", "3"}});
  ExpectEntries("a=b c", {{"a", "b"}, {"c", ""}});
  ExpectEntries("x=1,,y=2", {{"x", "1"}, {"y", "2"}});
  ExpectEntries("", {{"", ""}});
  ExpectEntries("k=1 k=2", {{"k", "2"}});
  // Blanks right after an opening quote are dropped; an unquoted quote is ordinary.
  ExpectEntries("a=\"  x y\" b=c\"d", {{"a", "x y"}, {"b", "c\"d"}});
  // An escaped quote inside quotes becomes a plain quote.
  ExpectEntries("say=\"he said \\\"hi\\\"\" n=1", {{"say", "he said \"hi\""}, {"n", "1"}});
  // Two quotes do not make an empty value: the next characters, separators included, are the value.
  ExpectEntries("a=\"\" b=2", {{"a", "b=2"}});
}

TEST(ParamString, Tokenizer) {
  rt::String tok;
  EXPECT_EQ(ParamString::NextToken("ab cd", 0, tok), 3);
  EXPECT_EQ(tok, rt::String("ab"));
  EXPECT_EQ(ParamString::NextToken("ab cd", 3, tok), -1);
  EXPECT_EQ(tok, rt::String("cd"));
  EXPECT_EQ(ParamString::NextToken("ab cd", -1, tok), -1);
  EXPECT_EQ(tok, rt::String(""));
}

TEST(ParamString, Getters) {
  ParamString p{rt::String("i= 42 l=-9000000000 f=2.5e1 bad=abc s=text")};
  EXPECT_EQ(p.GetInt("i"), 42);
  EXPECT_EQ(p.GetLong("l"), -9000000000LL);
  EXPECT_FLOAT_EQ(p.GetFloat("f"), 25.0f);
  EXPECT_EQ(p.GetIntOr("bad", 5), 5);
  EXPECT_EQ(p.GetLongOrZero("bad"), 0);
  EXPECT_FLOAT_EQ(p.GetFloatOr("bad", 1.5f), 1.5f);
  EXPECT_EQ(p.GetStringOr("missing", "d"), rt::String("d"));
  EXPECT_TRUE(p.ContainsKey("s"));
  EXPECT_FALSE(p.IsEmpty());
  EXPECT_TRUE(ParamString().IsEmpty());
  // Strict getters fail on unparsable values; every getter but GetStringOr fails on a missing key.
  EXPECT_THROW(p.GetInt("bad"), rt::Exception);
  EXPECT_THROW(p.GetLong("bad"), rt::Exception);
  EXPECT_THROW(p.GetFloat("bad"), rt::Exception);
  EXPECT_THROW(p.GetString("missing"), rt::Exception);
  EXPECT_THROW(p.GetIntOr("missing", 5), rt::Exception);
  EXPECT_THROW(p.GetLongOrZero("missing"), rt::Exception);
  EXPECT_THROW(p.GetFloatOr("missing", 1), rt::Exception);
}
