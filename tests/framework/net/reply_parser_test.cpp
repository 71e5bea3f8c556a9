// The reply parser over hand-made reply bytes: status bytes, the skipped byte, single and
// multi-blob bodies, error texts with and without a code, and the framework-status cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/config.h"
#include "framework/media/library_exception.h"
#include "framework/net/http_request_pool.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

// Copies by iterator, not as a C string, so the zero bytes that Be32 puts in a length stay in the
// reply.
rt::ByteArray Bytes(const std::string& s) { return rt::ByteArray::FromVector(std::vector<uint8_t>(s.begin(), s.end())); }

// Writes the high byte first, as the parser reads blob lengths: 3 gives 00 00 00 03. The shifts
// work on the unsigned value, so -1 gives ff ff ff ff.
std::string Be32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return std::string{static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                     static_cast<char>(u)};
}

struct Case {
  const char* name;
  std::string reply;
  bool checkOk;
  bool multiBlob;
  // Outcome: blobs (when ok), or the status, message and whether replyText is the whole reply.
  bool ok;
  // One empty blob and no blobs are different outcomes: a bare "OK" gives {""} as a single blob
  // but {} as a multi-blob body.
  std::vector<std::string> blobs;
  int32_t status;
  const char* message;  // null: unset
  bool raisesDirectly;  // a malformed payload fails the parse itself
};

TEST(ReplyParser, OutcomeTable) {
  Config::LogEnabled = false;
  // In an error reply the code runs to the first tab and the message to the next one, with each |
  // turned into a line break: "NG 42\tNo such thing|here" gives 42 and two lines. When the code is
  // not a number the status is -98 and the code's text stays in the message, its tab now a space.
  // In "OK \x01\x02" two bytes remain after the skipped one, too few for a four-byte length.
  const std::vector<Case> cases = {
      {"two-byte OK, single blob", "OK", true, false, true, {""}, 0, nullptr, false},
      {"two-byte OK, multi blob", "OK", true, true, true, {}, 0, nullptr, false},
      {"third byte skipped", "OKxdata", true, false, true, {"data"}, 0, nullptr, false},
      {"no status bytes: whole reply", "OK data", false, false, true, {"OK data"}, 0, nullptr, false},
      {"empty reply without status bytes", "", false, false, true, {""}, 0, nullptr, false},
      {"multi blob 3 and 0", "OK " + Be32(3) + "abc" + Be32(0), true, true, true, {"abc", ""}, 0, nullptr, false},
      {"server error with code and message", "NG 42\tNo such thing|here", true, false, false, {}, 42,
       "No such thing\nhere", false},
      {"server error, code only", "NG 7", true, false, false, {}, 7, nullptr, false},
      {"server error, extra separators", "NG 9\tfirst\tsecond\tthird", true, false, false, {}, 9, "first", false},
      {"server error, code not a number", "NG busy\tlater|on", true, false, false, {}, -98, "busy later\non", false},
      {"server error, code 0", "NG 0\tzero", true, false, false, {}, 0, "zero", false},
      {"short reply", "O", true, false, false, {}, 0, nullptr, false},
      {"blob length -1", "OK " + Be32(-1), true, true, false, {}, 0, nullptr, true},
      {"blob length past the end", "OK " + Be32(1 << 30) + "abc", true, true, false, {}, 0, nullptr, true},
      {"blob length cut short", "OK \x01\x02", true, true, false, {}, 0, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new context for each row, so no status or failure carries over from the row before.
    auto context = rt::New<HttpRequestContext>(true);
    HttpTransfer t;
    t.context = context;
    t.checkOk = c.checkOk;
    t.multiBlob = c.multiBlob;
    // These rows end at the throw; their ok, blobs and status columns are not compared.
    if (c.raisesDirectly) {
      EXPECT_THROW(HttpRequestPool::ParseReplyBytes(t, Bytes(c.reply)), rt::Exception);
      continue;
    }
    HttpRequestPool::ParseReplyBytes(t, Bytes(c.reply));
    if (c.ok) {
      EXPECT_FALSE(context->PendingFailure());
      ASSERT_FALSE(t.result.IsNull());
      // The length must match before the loop below indexes the result by the expected count.
      ASSERT_EQ(static_cast<int32_t>(c.blobs.size()), t.result.Length());
      for (size_t i = 0; i < c.blobs.size(); ++i) {
        const auto& b = t.result[static_cast<int32_t>(i)];
        EXPECT_EQ(c.blobs[i], std::string(b.Data(), b.Data() + b.Length()));
      }
      continue;
    }
    // Has to stop the test here, since rethrowing a null exception pointer below would be
    // undefined.
    ASSERT_TRUE(context->PendingFailure());
    EXPECT_TRUE(t.result.IsNull());
    EXPECT_EQ(c.status, context->Status());
    EXPECT_FALSE(context->RetryAllowed());  // no reply failure is retried
    if (c.message)
      EXPECT_EQ(c.message, context->Message().ToUtf8());
    else
      EXPECT_TRUE(context->Message().IsNull());
    // True only when the reply starts with NG. Of the rows that get this far, just the short reply
    // "O" takes the other branch.
    const bool serverError = c.reply.rfind("NG", 0) == 0;
    if (serverError) {
      // The reply text is kept raw, with its status bytes, tabs and | marks, unlike the message.
      EXPECT_EQ(c.reply, context->ReplyText().ToUtf8());
      try {
        std::rethrow_exception(context->PendingFailure());
      } catch (const LibraryException& e) {
        // Also holds for the code-only row, where the message is null.
        EXPECT_EQ(context->Message(), e.Extra);
      } catch (...) {
        ADD_FAILURE() << "a server error is a LibraryException";
      }
    } else {
      EXPECT_TRUE(context->ReplyText().IsNull());
    }
  }
}

// With no message in the reply the error text is still filled in. TakeStatus returns the code and
// resets it, so the second read gives 0.
TEST(ReplyParser, CodeOnlyGivesTheDefaultErrorText) {
  auto context = rt::New<HttpRequestContext>(false);
  HttpTransfer t;
  t.context = context;
  t.checkOk = true;
  HttpRequestPool::ParseReplyBytes(t, Bytes("NG 5"));
  EXPECT_FALSE(context->ErrorText().IsNull());
  EXPECT_FALSE(context->ErrorText().IsEmpty());
  EXPECT_EQ(5, context->TakeStatus());
  EXPECT_EQ(0, context->Status());
}

// The bytes ff fe are never valid UTF-8, yet the code before the tab is still read.
TEST(ReplyParser, ErrorReplyThatIsNotUtf8KeepsNoReplyText) {
  auto context = rt::New<HttpRequestContext>(false);
  HttpTransfer t;
  t.context = context;
  t.checkOk = true;
  HttpRequestPool::ParseReplyBytes(t, Bytes("NG 3\t\xff\xfe"));
  EXPECT_TRUE(context->ReplyText().IsNull());
  EXPECT_EQ(3, context->Status());
}

// The order matters: the time-out first sets the retry flag, so the last check shows that parsing
// after an abort clears it.
TEST(ReplyParser, AbortedAndMissingTransfer) {
  auto context = rt::New<HttpRequestContext>(true);
  HttpTransfer t;
  t.context = context;
  HttpRequestPool::ParseReply(t);  // no transfer object: a time-out, retry allowed
  EXPECT_TRUE(context->PendingFailure());
  EXPECT_TRUE(context->RetryAllowed());
  context->Abort();
  EXPECT_EQ(-98, context->Status());
  HttpRequestPool::ParseReply(t);
  EXPECT_FALSE(context->RetryAllowed());
}

}  // namespace
}  // namespace vmf
