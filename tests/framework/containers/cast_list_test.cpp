/*
 * Checks CastList, a typed face over an untyped object list, and the value list VectorList.
 * ToObjectList() hands out the same backing list, so a change through one shows in the other, and
 * foreign elements can enter a typed list that way. Casts therefore happen when an element is
 * read, not when it is stored. Node and Key are the element types: Key compares by value, which
 * lets the searches show whose equality they use.
 */
#include "framework/containers/cast_list.h"

#include <gtest/gtest.h>

#include "framework/containers/vector_list.h"

namespace vmf {
namespace {

class Node : public rt::Object {
  RT_CLASS("test.Node")

 public:
  explicit Node(int v = 0) : value(v) {}
  int value;
};

// Equal by value, to tell the element's test from identity.
class Key final : public Node {
  RT_CLASS("test.Key")

 public:
  using Node::Node;
  // A null or a plain Node makes the cast yield null, so the answer is false even where the values
  // agree.
  bool Equals(const rt::Ref<rt::Object>& o) const override {
    auto* k = dynamic_cast<const Key*>(o.Get());
    return k && k->value == value;
  }
};

TEST(CastList, GrowthAndCapacities) {
  CastList<Node> list;
  EXPECT_EQ(list.Capacity(), 0);
  std::vector<int32_t> caps;
  for (int i = 0; i < 9; ++i) {
    list.Add(rt::New<Node>(i));
    caps.push_back(list.Capacity());
  }
  // The first Add allocates 4 slots; the fifth and the ninth find the list full and double it to 8
  // and 16.
  EXPECT_EQ(caps, (std::vector<int32_t>{4, 4, 4, 4, 8, 8, 8, 8, 16}));
  CastList<Node> small(4);
  small.EnsureCapacity(10);
  // A request above twice the old capacity is met exactly, 10 and not 16; a smaller one below
  // changes nothing.
  EXPECT_EQ(small.Capacity(), 10);
  small.EnsureCapacity(2);
  EXPECT_EQ(small.Capacity(), 10);
  for (int i = 0; i < 3; ++i) small.Add(nullptr);
  small.TrimToSize();
  EXPECT_EQ(small.Capacity(), 3);
  small.Add(nullptr);  // grows to max(2c, 4, n+1) = 6
  EXPECT_EQ(small.Capacity(), 6);
  EXPECT_THROW(CastList<Node>(-1), rt::ArgumentOutOfRangeException);
}

TEST(CastList, IndexRulesLeaveTheListUnchanged) {
  CastList<Node> list;
  // First() and Last() give null on an empty list, while ElementAt(0) throws.
  EXPECT_TRUE(list.First().IsNull());
  EXPECT_TRUE(list.Last().IsNull());
  EXPECT_THROW(list.ElementAt(0), rt::ArgumentOutOfRangeException);
  auto a = rt::New<Node>(1), b = rt::New<Node>(2), c = rt::New<Node>(3);
  // Mind the argument order: InsertAt and SetAt take the element first, AddAt takes the index
  // first.
  list.InsertAt(a, 0);
  list.InsertAt(c, 1);  // at Count appends
  list.AddAt(1, b);
  EXPECT_EQ(list.ElementAt(1).Get(), b.Get());
  EXPECT_EQ(list.Last().Get(), c.Get());
  EXPECT_THROW(list.InsertAt(a, 4), rt::ArgumentOutOfRangeException);
  EXPECT_THROW(list.SetAt(a, 3), rt::ArgumentOutOfRangeException);
  EXPECT_THROW(list.RemoveAt(-1), rt::ArgumentOutOfRangeException);
  // A backward search must start on an existing element, so 3 fails with three elements. A forward
  // search may start at Count, where it finds nothing.
  EXPECT_THROW(list.LastIndexOfFrom(a, 3), rt::ArgumentOutOfRangeException);
  EXPECT_THROW(list.IndexOfFrom(a, 4), rt::ArgumentOutOfRangeException);
  EXPECT_EQ(list.IndexOfFrom(a, 3), -1);
  EXPECT_EQ(list.Count(), 3);
  list.SetAt(a, 2);
  // The list is now a, b, a: searching back from the end gives 2, back from index 1 gives 0, and
  // forward from 1 gives 2.
  EXPECT_EQ(list.LastIndexOf(a), 2);
  EXPECT_EQ(list.LastIndexOfFrom(a, 1), 0);
  EXPECT_EQ(list.IndexOfFrom(a, 1), 2);
}

TEST(CastList, SearchesUseTheElementsEqualityAndNulls) {
  CastList<Node> list;
  list.Add(rt::New<Key>(5));
  list.Add(nullptr);
  // A different object with value 5 is found, so the search goes through Equals().
  EXPECT_EQ(list.IndexOf(rt::New<Key>(5)), 0);
  EXPECT_EQ(list.IndexOf(nullptr), 1);
  EXPECT_TRUE(list.ElementAt(1).IsNull());
  EXPECT_FALSE(list.Remove(rt::New<Node>(5)));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.Remove(rt::New<Key>(5)));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(CastList<Node>().LastIndexOf(nullptr), -1);
}

TEST(CastList, CastFailsOnlyOnRead) {
  ObjectList objects;
  auto node = rt::New<Node>(1);
  objects.Add(node);
  objects.Add(rt::BoxValue(rt::String("text")));
  auto nodes = rt::New<CastList<Node>>();
  nodes->Add(node);
  auto shared = nodes->ToObjectList();
  shared->Add(rt::BoxValue(rt::String("text")));
  EXPECT_EQ(nodes->Count(), 2);
  // Searching does not cast, so the foreign text in the list does no harm until it is read as a
  // Node.
  EXPECT_EQ(nodes->IndexOf(node), 0);
  EXPECT_THROW(nodes->ElementAt(1), rt::InvalidCastException);
  EXPECT_THROW(nodes->ToArray(), rt::InvalidCastException);
  rt::Array<rt::Ref<Node>> two(1);
  nodes->CopyInto(two);  // copies only what fits, never reaching the text
  EXPECT_EQ(two[0].Get(), node.Get());
  nodes->CopyInto(nullptr);
  EXPECT_TRUE(nodes->Remove(node));
  EXPECT_EQ(shared->Count(), 1);
}

TEST(CastList, ViewsShareOneBackingList) {
  auto list = rt::New<CastList<Node>>();
  auto view = list->ToObjectList();
  view->Add(rt::New<Node>(1));
  EXPECT_EQ(list->Count(), 1);
  EXPECT_TRUE(list->Equals(view));
  EXPECT_TRUE(view->Equals(list));
  EXPECT_TRUE(CastList<Node>::SameAs(list, view));
  auto other = rt::New<CastList<Node>>();
  other->Add(list->ElementAt(0));
  // Equality means sharing one backing list; holding the same node is not enough.
  EXPECT_FALSE(list->Equals(other));
  EXPECT_TRUE(CastList<Node>::SameAs(rt::Ref<CastList<Node>>(), rt::Ref<ObjectList>()));
  EXPECT_TRUE(CastList<Node>::NotSameAs(list, rt::Ref<ObjectList>()));
}

TEST(CastList, SetSize) {
  CastList<Node> list;
  list.SetSize(3);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_TRUE(list.ElementAt(2).IsNull());
  list.SetAt(rt::New<Node>(1), 0);
  list.SetSize(1);
  EXPECT_FALSE(list.ElementAt(0).IsNull());
  EXPECT_THROW(list.SetSize(-1), rt::ArgumentOutOfRangeException);
  // The failed call with -1 leaves the list empty, not at its earlier size of 1.
  EXPECT_EQ(list.Count(), 0);
}

TEST(CastList, EnumerationDetectsChangesButNotReplacement) {
  CastList<Node> list;
  for (int i = 0; i < 3; ++i) list.Add(rt::New<Node>(i));
  int sum = 0;
  for (const auto& n : list) {
    sum += n->value;
    list.SetAt(rt::New<Node>(10), 2);  // replacing is allowed
  }
  // The first pass already puts 10 into slot 2, so the third pass reads 10 in place of the
  // original 2.
  EXPECT_EQ(sum, 0 + 1 + 10);

  auto e = list.Enumerate();
  ASSERT_TRUE(e.MoveNext());
  list.Add(nullptr);
  EXPECT_THROW(e.MoveNext(), rt::InvalidOperationException);
  EXPECT_FALSE(e.MoveNext());  // finished after the failure
  EXPECT_THROW(list.Enumerate().Reset(), rt::NotSupportedException);

  ObjectList mixed;
  mixed.Add(rt::BoxValue(1));
  CastList<Node> typed;
  typed.Add(rt::New<Node>());
  auto shared = typed.ToObjectList();
  shared->Add(rt::BoxValue(1));
  auto walk = typed.Enumerate();
  EXPECT_TRUE(walk.MoveNext());
  // The step onto the boxed number performs the cast, so MoveNext() throws and not a later read.
  EXPECT_THROW(walk.MoveNext(), rt::InvalidCastException);
}

TEST(VectorList, FirstAndLastFailOnEmpty) {
  VectorList<int32_t> v;
  // Unlike CastList, which answers with null, a list of plain values has nothing to return here
  // and throws.
  EXPECT_THROW(v.First(), rt::ArgumentOutOfRangeException);
  EXPECT_THROW(v.Last(), rt::ArgumentOutOfRangeException);
  VectorList<int32_t> w{1, 2, 3};
  w.InsertAt(9, 3);
  w.SetAt(7, 0);
  // Remove takes a value, not an index: 7,2,3,9 loses the 2 and becomes 7,3,9. Removing index 2
  // would leave 7,2,9.
  EXPECT_TRUE(w.Remove(2));
  EXPECT_EQ(std::vector<int32_t>(w.begin(), w.end()), (std::vector<int32_t>{7, 3, 9}));
  EXPECT_THROW(w.InsertAt(1, 5), rt::ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace vmf
