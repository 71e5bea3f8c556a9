// Request parameter records: setting and asking, the answered-first lookup, copies, the stored
// form (and one cut short) and the request form.
#include "framework/net/request_params.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/base/io_failure.h"
#include "framework/net/online_service_base.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

rt::ByteArray B(const std::string& s) { return rt::ByteArray::FromVector(std::vector<uint8_t>(s.begin(), s.end())); }
std::string S(const rt::ByteArray& b) { return b.IsNull() ? "<null>" : std::string(b.Data(), b.Data() + b.Length()); }

rt::ByteArray Stored(const rt::Ref<RequestParams>& p) {
  auto out = rt::New<ByteArrayOutput>();
  p->Write(out);
  return out->ToArray();
}

TEST(RequestParams, ParseQuerySetAndAsk) {
  auto p = rt::New<RequestParams>(5, 6, "a=1 , b , c=x=y", true);
  ASSERT_EQ(3u, p->Entries().size());
  EXPECT_EQ("1", p->GetString("a").ToUtf8());
  EXPECT_EQ("x=y", p->GetString("c").ToUtf8());
  EXPECT_FALSE(p->Entries()[1].isValue);
  EXPECT_EQ("b", p->Entries()[1].name.ToUtf8());
  EXPECT_FALSE(p->Has("b"));  // asked, not answered
  auto empty = rt::New<RequestParams>(1, 2, "", false);
  EXPECT_TRUE(empty->Entries().empty());

  p->SetBytes("a", B("2"));
  p->SetLong("n", -42);
  EXPECT_TRUE(p->AddName("b"));
  EXPECT_FALSE(p->AddName("a"));  // an asked entry beside the valued one
  EXPECT_EQ(5u, p->Entries().size());
  EXPECT_EQ(-42, p->GetLong("n"));
  EXPECT_EQ(2, p->GetInt("a"));
  // The answered entry wins over the valued one of the same name.
  p->SetAnswer("a", B("99"));
  p->SetAnswer("missing", B("x"));
  EXPECT_EQ(5u, p->Entries().size());
  EXPECT_EQ(99, p->GetInt("a"));
  EXPECT_EQ("99", S(p->GetBytes("a")));
  EXPECT_EQ(INT32_MIN, p->GetInt("none"));
  EXPECT_EQ(INT64_MIN, p->GetLong("none"));
  EXPECT_TRUE(p->GetString("none").IsNull());
  int32_t v = 0;
  EXPECT_FALSE(p->TryGetInt("none", v, 7));
  EXPECT_EQ(7, v);
  EXPECT_THROW(p->GetInt("c"), rt::Exception);  // "x=y" is no number
  const auto names = p->GetNames();
  ASSERT_EQ(4, names.Length());
  EXPECT_EQ("a", names[0].ToUtf8());
  EXPECT_EQ("n", names[3].ToUtf8());
}

TEST(RequestParams, CopiesAndForCurrentUser) {
  auto p = rt::New<RequestParams>(1, 2, true);
  p->SetString("score", "10");
  p->SetString("a.b", "x");
  p->AddName("rank");
  p->AddName("c.d");
  const auto valued = p->CopyFiltered(true);
  ASSERT_EQ(1u, valued->Entries().size());
  EXPECT_EQ("score", valued->Entries()[0].name.ToUtf8());
  const auto asked = p->CopyFiltered(false);
  ASSERT_EQ(2u, asked->Entries().size());
  EXPECT_EQ("c.d", asked->Entries()[1].name.ToUtf8());
  EXPECT_TRUE(asked->flag);
  const auto reply = p->CloneForReply();
  EXPECT_FALSE(reply->IsComplete());
  EXPECT_TRUE(p->Clone()->IsComplete());
  EXPECT_EQ(p->Entries()[0].value.Data(), reply->Entries()[0].value.Data());  // values shared

  auto service = OnlineServiceBase::Instance();
  service->userId = "1234";
  EXPECT_EQ(1234, RequestParams::ForCurrentUser(3, "k=v", false)->GetUserNumber());
  service->userId = "not a number";
  EXPECT_THROW(RequestParams::ForCurrentUser(3, false), rt::Exception);
  service->userId = rt::String();
}

TEST(RequestParams, StoredForm) {
  auto fresh = rt::New<RequestParams>(0x01020304, 7, true);
  const rt::ByteArray bytes = Stored(fresh);
  EXPECT_EQ(std::string("\xFF\xFF\xFF\xFF\x01\x02\x03\x04\x00\x00\x00\x07\x01\x00\x00\x00\x00", 17), S(bytes));

  auto p = rt::New<RequestParams>(1, 2, true);
  p->SetString("name", "値");
  p->SetBytes("none", rt::ByteArray());
  p->AddName("asked");
  p->SetAnswer("asked", B("yes"));
  const rt::ByteArray stored = Stored(p);
  auto back = rt::New<RequestParams>();
  back->Read(rt::New<ByteArrayInput>(stored));
  EXPECT_FALSE(back->flag);  // not stored
  EXPECT_TRUE(back->IsComplete());
  ASSERT_EQ(3u, back->Entries().size());
  EXPECT_EQ("値", back->GetString("name").ToUtf8());
  EXPECT_TRUE(back->Entries()[1].value.IsNull());
  EXPECT_TRUE(back->Entries()[2].answered);
  EXPECT_EQ(S(stored), S(Stored(back)));

  // Cut short anywhere: end-of-data, with what was read so far kept.
  for (int32_t cut : {3, 13, 20, stored.Length() - 1}) {
    SCOPED_TRACE(cut);
    auto partial = rt::New<RequestParams>();
    EXPECT_THROW(partial->Read(rt::New<ByteArrayInput>(stored, 0, cut)), IOFailure);
    if (cut >= 12) EXPECT_EQ(2, partial->GetRecordNo());
  }
}

TEST(RequestParams, RequestForm) {
  auto p = rt::New<RequestParams>(3, 4, false);
  p->SetString("k", "v");
  p->AddName("q");
  auto out = rt::New<ByteArrayOutput>();
  p->WriteRequest(out);
  const std::string expected = std::string("\xFF\xFF\xFF\xFF\x00\x00\x00\x03\x00\x00\x00\x04\x00\x00\x00\x02", 16) +
                               std::string("\x00\x00\x00\x01k\x00\x00\x00\x01v", 10) +
                               std::string("\x00\x00\x00\x01q\xFF\xFF\xFF\xFF", 9);
  EXPECT_EQ(expected, S(out->ToArray()));
}

}  // namespace
}  // namespace vmf
