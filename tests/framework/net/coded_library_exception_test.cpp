/*
 * Checks that the numeric code picks the category opening Extra, that code and message follow it,
 * and that Text includes an inner exception's message.
 */
#include "framework/net/coded_library_exception.h"

#include <gtest/gtest.h>

namespace vmf {
namespace {

TEST(CodedLibraryException, CategoryByCodeAndText) {
  const std::string connection = CodedLibraryException(107, "").Extra.ToUtf8();
  const std::string other = CodedLibraryException(5, "").Extra.ToUtf8();
  // Taking the category from a sample, up to " (", keeps its wording out of the test.
  const std::string connectionCategory = connection.substr(0, connection.find(" ("));
  const std::string otherCategory = other.substr(0, other.find(" ("));
  EXPECT_NE(connectionCategory, otherCategory);
  // 108 rules out a plain 107 to 230 range; 0 and 240 rule out accepting every multiple of ten.
  const std::pair<int32_t, bool> cases[] = {{107, true}, {180, true}, {190, true}, {200, true}, {210, true},
                                            {220, true}, {230, true}, {0, false},  {108, false}, {240, false}};
  for (const auto& [code, isConnection] : cases) {
    SCOPED_TRACE(code);
    CodedLibraryException e(code, "lost");
    const std::string extra = e.Extra.ToUtf8();
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(0u, extra.rfind(isConnection ? connectionCategory : otherCategory, 0)) << extra;
    EXPECT_NE(std::string::npos, extra.find(" (" + std::to_string(code) + ") lost")) << extra;
    EXPECT_EQ(code, e.get_Code());
    EXPECT_EQ("lost", e.Message().ToUtf8());
  }
  CodedLibraryException b(5, "x");
  CodedLibraryException wrapped(1, "outer", std::make_exception_ptr(rt::InvalidOperationException("inner")));
  EXPECT_NE(std::string::npos, wrapped.Text().ToUtf8().find("inner"));
  EXPECT_NE(std::string::npos, b.Text().ToUtf8().find("x"));
}

}  // namespace
}  // namespace vmf
