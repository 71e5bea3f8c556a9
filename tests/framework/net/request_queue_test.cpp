#include "framework/net/request_queue.h"

#include <gtest/gtest.h>

namespace vmf {
namespace {

TEST(RequestQueue, ReplacesBySameKeyOrNameElseAppends) {
  auto queue = rt::New<RequestQueue>();
  auto fieldA = rt::BoxValue(rt::String("a"));
  auto fieldB = rt::BoxValue(rt::String("a"));  // equal text, another key object
  auto first = rt::New<PackEntry>(fieldA, 1, nullptr, nullptr);
  RequestQueue::AddOrReplace(queue, first);
  RequestQueue::AddOrReplace(queue, rt::New<PackEntry>(fieldB, 2, nullptr, nullptr));
  auto again = rt::New<PackEntry>(fieldA, rt::BoxValue(5), nullptr, nullptr);
  RequestQueue::AddOrReplace(queue, again);
  ASSERT_EQ(2u, queue->Entries().size());
  EXPECT_EQ(again.Get(), queue->Entries()[0].Get());
  EXPECT_EQ(-1, again->index);
  EXPECT_EQ(2, queue->Entries()[1]->index);

  auto named = rt::New<PackEntry>(fieldA, 3, nullptr, nullptr);
  named->name = "n";
  RequestQueue::AddOrReplace(queue, named);  // a named entry matches by name only
  EXPECT_EQ(3u, queue->Entries().size());
  auto renamed = rt::New<PackEntry>(fieldB, 4, nullptr, nullptr);
  renamed->name = "n";
  RequestQueue::AddOrReplace(queue, renamed);
  EXPECT_EQ(renamed.Get(), queue->Entries()[2].Get());
}

}  // namespace
}  // namespace vmf
