/*
 * Builds task trees by hand, steps them and compares the order in which nodes are processed, then
 * writes trees to bytes and reads them back. A node links to its next sibling and holds child
 * branches, where each entry of `children` is the head of a sibling chain and the branches run
 * side by side. Handlers log node ids, so one vector comparison shows the order of a whole step.
 * The stream tests fix the byte layout and the rule that a failed ReadTree leaves the target as it
 * was. Payload classes are registered in a table shared by the process, so the fixture resets it
 * around each test.
 */
#include "framework/media/task_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/base/io_failure.h"
#include "framework/media/class_name_table.h"
#include "framework/storage/serializer.h"
#include "runtime/object.h"

namespace vmf {
namespace {

// A payload that can be written. Read has to take exactly the bytes Write produced, because the
// rest of the node follows directly in the stream.
class Cargo : public rt::Object, public IStreamSerializable {
  RT_CLASS("vmf_test.Cargo")

 public:
  int32_t weight = 0;
  void Write(const rt::Ref<StreamOutput>& out) override { Serializer::WriteInt32(out, weight); }
  void Read(const rt::Ref<InputStreamBase>& in) override { weight = Serializer::ReadInt32(in); }
};

// Inherits the ability to be written but has a class name of its own, which no test registers.
// Registering Cargo does not cover it.
class Unlisted : public Cargo {
  RT_CLASS("vmf_test.Unlisted")
};

// The default-made array is written as a null one, which the byte layout test relies on for nodes
// 2 and 3.
rt::Ref<TaskNode> Node(int32_t id) { return rt::New<TaskNode>(rt::New<EventId>(id), rt::Array<int32_t>()); }

class TaskTreeTest : public ::testing::Test {
 protected:
  void SetUp() override { ClassNameTable::ResetForTests(); }
  void TearDown() override { ClassNameTable::ResetForTests(); }

  // A handler that logs each processing and finishes a node once it was processed `runs[id]` times.
  TaskTree::VisitHandler Logging(std::map<int32_t, int32_t> runs = {}) {
    // `runs` is copied into the handler because the handler outlives this call.
    return TaskTree::VisitHandler([this, runs](TaskTree*, const rt::Ref<TaskNode>& n, bool& finished) {
      const int32_t id = n->state->get_Value();
      log.push_back(id);
      auto it = runs.find(id);
      // visitA is already raised when the handler runs, so it is 0 at the first processing. With
      // runs of 2, 0 + 1 is too few and 1 + 1 finishes the node. Ids not in the map finish at
      // once.
      finished = n->visitA + 1 >= (it == runs.end() ? 1 : it->second);
    });
  }
  // Empties the log as it returns it, so the next comparison sees just what happened since.
  std::vector<int32_t> TakeLog() { return std::exchange(log, {}); }
  std::vector<int32_t> log;
};

TEST_F(TaskTreeTest, ChildrenBeforeParentAndAFinishedChildsSiblingRunsInTheSameStep) {
  TaskTree tree(Logging({{10, 2}, {3, 2}}));
  auto parent = tree.Add(Node(10));
  // AddChild returns the child, so 2 is linked behind 1 in the same branch. Node 3 below opens a
  // second branch.
  parent->AddChild(Node(1))->next = Node(2);
  parent->AddChild(Node(3));
  tree.Step();
  // When 1 finishes, 2 takes its place and runs before the step moves on to branch 3. The parent
  // comes last.
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 10}), TakeLog());
  EXPECT_EQ(1u, parent->children.size());  // 1 and 2 ran out; 3 still runs
  tree.Step();
  EXPECT_EQ((std::vector<int32_t>{3, 10}), TakeLog());
  EXPECT_TRUE(parent->children.empty());
  EXPECT_TRUE(tree.IsEmpty());  // the parent finished after both branches ran out
  // An empty tree reports the state -1.
  EXPECT_EQ(-1, tree.GetState()->get_Value());
}

TEST_F(TaskTreeTest, SeveralFinishedRootsPassInOneStepAndANewNodeIsFinishedAtOnce) {
  TaskTree tree(Logging());
  tree.Add(Node(1));
  tree.Add(Node(2));
  // A node made without arguments finishes without reaching the handler, so it is counted below
  // but missing from the log.
  tree.Add(rt::New<TaskNode>());
  tree.Add(Node(3));
  EXPECT_EQ(4, tree.Count());
  tree.Step();
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), TakeLog());
  EXPECT_TRUE(tree.IsEmpty());
  tree.Step();  // nothing to do
  EXPECT_TRUE(TakeLog().empty());
  TaskTree plain;  // without a handler every node finishes when processed
  plain.Add(Node(4));
  plain.Step();
  EXPECT_TRUE(plain.IsEmpty());
}

TEST_F(TaskTreeTest, ChildrenAddedByAHandlerStartInTheSameStep) {
  TaskTree tree;
  tree.SetHandler(TaskTree::VisitHandler([this](TaskTree* t, const rt::Ref<TaskNode>& n, bool& finished) {
    const int32_t id = n->state->get_Value();
    log.push_back(id * 10 + n->visitA);
    if (id == 1 && n->visitA == 0) {
      EXPECT_EQ(n.Get(), t->GetCursor().Get());
      // Inside a visit the cursor is the node being processed, so the group becomes a child branch
      // of node 1. EndGroup makes later additions leave that branch.
      t->BeginGroup();
      t->Add(Node(2));
      t->EndGroup();
    }
    // Node 1 finishes at its second processing, when visitA is 1, and node 2 at its first.
    finished = id == 2 || n->visitA == 1;
  }));
  tree.Add(Node(1));
  tree.Step();
  // 1 processed, its new child 2 runs at once, then 1 is processed again in the same step.
  EXPECT_EQ((std::vector<int32_t>{10, 20, 11}), TakeLog());
  EXPECT_TRUE(tree.IsEmpty());
}

TEST_F(TaskTreeTest, AddFollowsTheCursorInsideAVisitAndTheLastNodeOutsideOne) {
  TaskTree tree;
  tree.SetHandler(TaskTree::VisitHandler([this](TaskTree* t, const rt::Ref<TaskNode>& n, bool& finished) {
    log.push_back(n->state->get_Value());
    if (n->state->get_Value() == 1) t->Add(Node(9));  // becomes 1's next sibling
    // Node 2 is kept unfinished, so it is still in the tree for the insertions below.
    finished = n->state->get_Value() != 2;
  }));
  tree.Add(Node(1));
  tree.Add(Node(2));
  tree.Step();
  EXPECT_EQ((std::vector<int32_t>{1, 9, 2}), TakeLog());
  // Affects the next Add alone: 5 goes before 2, and 6 then follows 5 as usual.
  tree.InsertNextAtFront();
  tree.Add(Node(5));
  tree.Add(Node(6));  // after 5, the last node added
  std::vector<int32_t> chain;
  for (auto n = tree.GetRoot(); n; n = n->next) chain.push_back(n->state->get_Value());
  EXPECT_EQ((std::vector<int32_t>{5, 6, 2}), chain);
  // GetLast gives the end of the root chain, not the node added most recently, which is 6.
  EXPECT_EQ(2, tree.GetLast()->state->get_Value());
  // A node that was never processed shows -1 visits. Node 2 was processed once and shows 0, since
  // the counter starts at -1.
  EXPECT_EQ(
      "[0] TaskNode(Unnamed[5], visits -1)\n[1] TaskNode(Unnamed[6], visits -1)\n[2] TaskNode(Unnamed[2], visits 0)",
      tree.ToString().ToUtf8());
  tree.Clear();
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_FALSE(tree.GetCursor());
}

TEST_F(TaskTreeTest, GroupsFormParallelBranchesAndSearchesGoDepthFirst) {
  TaskTree tree;
  tree.BeginGroup();  // an empty tree gets an empty root first
  tree.Add(Node(4));
  tree.Add(Node(5));
  tree.EndGroup();
  tree.BeginGroup();
  tree.Add(Node(4));
  tree.EndGroup();
  tree.EndGroup();  // an empty stack: nothing
  tree.Add(Node(4));  // after the root, the cursor again
  auto root = tree.GetRoot();
  ASSERT_EQ(2u, root->children.size());
  // Each group opens its branch with an empty node of state -1, so the added nodes start at its
  // `next`.
  EXPECT_EQ(-1, root->children[0]->state->get_Value());
  EXPECT_EQ(4, root->children[0]->next->state->get_Value());
  EXPECT_EQ(5, root->children[0]->next->next->state->get_Value());
  EXPECT_EQ(4, root->next->state->get_Value());
  // The order is the first branch, the second branch, then the root's sibling: children are
  // searched before `next`.
  const auto all = tree.FindAll(4);
  ASSERT_EQ(3, all.Length());
  EXPECT_EQ(root->children[0]->next.Get(), all[0].Get());
  EXPECT_EQ(root->children[1]->next.Get(), all[1].Get());
  EXPECT_EQ(root->next.Get(), all[2].Get());
  EXPECT_EQ(all[0].Get(), tree.FindFirst(4).Get());
  EXPECT_FALSE(tree.FindFirst(8));

  // A match does not end the search below it: the outer 7 is found first, then the 7 among its
  // children.
  TaskTree same;
  auto outer = same.Add(Node(7));
  outer->AddChild(Node(7));
  const auto both = same.FindAll(7);
  ASSERT_EQ(2, both.Length());
  EXPECT_EQ(outer.Get(), both[0].Get());
}

TEST_F(TaskTreeTest, AHandlerFailurePropagatesOutOfStep) {
  TaskTree tree(TaskTree::VisitHandler(
      [](TaskTree*, const rt::Ref<TaskNode>&, bool&) { throw rt::InvalidOperationException("handler failed"); }));
  tree.Add(Node(1));
  EXPECT_THROW(tree.Step(), rt::InvalidOperationException);
}

// ---- stream form ----

rt::ByteArray Written(const TaskTree& tree) {
  auto out = rt::New<ByteArrayOutput>();
  tree.WriteTree(out);
  return out->ToArray();
}

TEST_F(TaskTreeTest, ASmallTreeIsWrittenWithTheNextSiblingBeforeTheChildren) {
  TaskTree tree;
  auto a = tree.Add(Node(1));
  a->ints = rt::Array<int32_t>{5};
  tree.Add(Node(2));
  auto c = a->AddChild(Node(3));
  c->record = rt::New<TaskNodeRecord>(false);
  c->record->SetFirstPair(8, 9);

  auto expected = rt::New<ByteArrayOutput>();
  // Writes the part that each node begins with. The next sibling, children and record are left to
  // the caller because they differ per node.
  auto node = [&](int32_t id, const rt::Array<int32_t>& ints) {
    Serializer::WriteBoolean(expected, true);
    rt::New<EventId>(id)->Write(expected);
    // The two visit counters, both -1 as the tree was never stepped.
    Serializer::WriteInt32(expected, -1);
    Serializer::WriteInt32(expected, -1);
    Serializer::WriteArray(expected, ints, 4);
    for (int i = 0; i < 3; ++i) Serializer::WriteInt32(expected, -1);  // three null arrays
    Serializer::WriteBoolean(expected, false);                          // no payload
  };
  Serializer::WriteBoolean(expected, true);  // a root
  node(1, rt::Array<int32_t>{5});
  // Node 2 is written whole, with its own next flag, child count and record flag, before node 1
  // goes on to its child count.
  Serializer::WriteBoolean(expected, true);  // next: node 2, inside node 1
  node(2, nullptr);
  Serializer::WriteBoolean(expected, false);
  Serializer::WriteInt32(expected, 0);
  Serializer::WriteBoolean(expected, false);
  Serializer::WriteInt32(expected, 1);  // then node 1's children
  node(3, nullptr);
  Serializer::WriteBoolean(expected, false);
  Serializer::WriteInt32(expected, 0);
  Serializer::WriteBoolean(expected, true);  // the record
  for (float f : {0.0f, 0.0f, 0.0f}) Serializer::WriteFloat32(expected, f);
  // SetFirstPair filled the first two of the record's four numbers; the other two keep their unset
  // value of -1.
  for (int32_t v : {8, 9, -1, -1}) Serializer::WriteInt32(expected, v);
  Serializer::WriteInt32(expected, -1);
  Serializer::WriteBoolean(expected, false);
  Serializer::WriteBoolean(expected, false);  // node 1 has no record
  const rt::ByteArray bytes = Written(tree);
  // Lengths are compared first because memcmp reads that many bytes from both arrays.
  ASSERT_EQ(expected->ToArray().Length(), bytes.Length());
  EXPECT_EQ(0, std::memcmp(expected->ToArray().Data(), bytes.Data(), static_cast<size_t>(bytes.Length())));

  TaskTree back;
  back.ReadTree(rt::New<ByteArrayInput>(bytes));
  // Count covers the root chain only: nodes 1 and 2, not child 3.
  EXPECT_EQ(2, back.Count());
  EXPECT_EQ(3, back.GetRoot()->children[0]->state->get_Value());
  EXPECT_EQ(9, back.GetRoot()->children[0]->record->GetInt(1));
  EXPECT_FALSE(back.GetRoot()->children[0]->record->GetAutoReset());
  EXPECT_EQ(bytes.Length(), Written(back).Length());
  // Writing the read tree again must give the same bytes, which catches fields the checks above do
  // not name.
  EXPECT_EQ(0, std::memcmp(Written(back).Data(), bytes.Data(), static_cast<size_t>(bytes.Length())));
}

TEST_F(TaskTreeTest, PayloadsTravelByClassNumberOnlyWhenSerialisableAndRegistered) {
  TaskNode::RegisterPayloadClass<Cargo>("vmf_test.Cargo");
  auto cargo = rt::New<Cargo>();
  cargo->weight = 42;
  TaskTree tree;
  tree.Add(rt::New<TaskNode>(rt::New<EventId>(1), nullptr, nullptr, nullptr, nullptr, cargo));
  // A boxed number cannot write itself to a stream. It is dropped without an error, and its node
  // survives.
  tree.Add(rt::New<TaskNode>(rt::New<EventId>(2), nullptr, nullptr, nullptr, nullptr, rt::BoxValue(int32_t{7})));
  const rt::ByteArray bytes = Written(tree);
  TaskTree back;
  back.ReadTree(rt::New<ByteArrayInput>(bytes));
  ASSERT_TRUE(back.GetRoot()->payload.Is<Cargo>());
  EXPECT_EQ(42, back.GetRoot()->payload.Cast<Cargo>()->weight);
  EXPECT_FALSE(back.GetRoot()->next->payload);  // not serialisable: written as absent

  TaskTree unlisted;
  unlisted.Add(rt::New<TaskNode>(rt::New<EventId>(1), nullptr, nullptr, nullptr, nullptr, rt::New<Unlisted>()));
  TaskTree target;
  target.Add(Node(5));
  EXPECT_THROW(target.ReadTree(rt::New<ByteArrayInput>(Written(unlisted))), rt::Exception);
  EXPECT_EQ(5, target.GetRoot()->state->get_Value());  // a failed read keeps the tree
  // The first half of a good stream ends in the middle of the data, which is reported as
  // IOFailure.
  EXPECT_THROW(target.ReadTree(rt::New<ByteArrayInput>(
                   rt::ByteArray::FromRange(bytes.Data(), bytes.Data() + bytes.Length() / 2))),
               IOFailure);
  ClassNameTable::ResetForTests();  // the number no longer names a class
  // The same bytes were read without trouble above. A payload's class number has meaning only
  // while the table holds the class.
  EXPECT_THROW(target.ReadTree(rt::New<ByteArrayInput>(bytes)), rt::Exception);
}

TEST_F(TaskTreeTest, ALongSiblingChainIsWrittenReadAndReleasedWithoutDeepRecursion) {
  constexpr int32_t kLength = 200000;
  // One id object is shared by all nodes in the chain, which keeps building 200000 of them cheap.
  const auto id = rt::New<EventId>(3);
  rt::ByteArray bytes;
  {
    // The tree lives in its own block, so its destructor has to release the whole chain before the
    // reading starts.
    TaskTree tree;
    for (int32_t i = 0; i < kLength; ++i) tree.Add(rt::New<TaskNode>(id, nullptr));
    tree.GetLast()->AddChild(Node(4));
    bytes = Written(tree);
  }
  TaskTree back;
  back.ReadTree(rt::New<ByteArrayInput>(bytes));
  EXPECT_EQ(kLength, back.Count());
  EXPECT_EQ(4, back.GetLast()->children[0]->state->get_Value());
  EXPECT_EQ(bytes.Length(), Written(back).Length());
  back.Clear();
}

TEST_F(TaskTreeTest, FiftyThousandNestedLevelsAreWrittenReadSearchedAndReleasedWithoutRecursion) {
  constexpr int32_t kDepth = 50000;
  rt::ByteArray bytes;
  {
    TaskTree tree;
    rt::Ref<TaskNode> n = tree.Add(Node(1));
    // `n` moves down with each child and ends at the deepest node, which gets id 7. The root is
    // level 1, so the loop adds 49999 levels.
    for (int32_t i = 1; i < kDepth; ++i) n = n->AddChild(Node(i == kDepth - 1 ? 7 : 1));
    n->next = Node(8);  // the deepest node has a sibling too
    bytes = Written(tree);
  }
  EXPECT_GT(bytes.Length(), 1500000);  // about 32 bytes a level
  TaskTree back;
  back.ReadTree(rt::New<ByteArrayInput>(bytes));
  // Starts at 1 to count the root.
  int32_t depth = 1;
  rt::Ref<TaskNode> n = back.GetRoot();
  for (; !n->children.empty(); ++depth) n = n->children[0];
  EXPECT_EQ(depth, kDepth);
  EXPECT_EQ(n->state->get_Value(), 7);
  ASSERT_TRUE(n->next);
  EXPECT_EQ(back.FindFirst(8).Get(), n->next.Get());
  // All levels but the deepest carry id 1, so 49999 are found.
  EXPECT_EQ(back.FindAll(1).Length(), kDepth - 1);
  EXPECT_EQ(bytes.Length(), Written(back).Length());
  // Stepping recurses per level: a tree this deep fails the step instead of the stack.
  EXPECT_THROW(back.Step(), rt::InvalidOperationException);
  // The failed step must not have removed nodes. Visit counters have a fixed size in the stream,
  // so a changed counter would not show in this length.
  EXPECT_EQ(bytes.Length(), Written(back).Length());
  // This reference would keep the deepest node and its sibling alive through Clear.
  n = nullptr;
  back.Clear();
}

TEST_F(TaskTreeTest, DamagedStreamsFailWithTheEndOfDataAndKeepTheTree) {
  TaskTree source;
  source.Add(Node(1))->AddChild(Node(2));
  source.Add(Node(3));
  const rt::ByteArray good = Written(source);
  auto bytes = [&](int32_t keep) { return rt::ByteArray::FromRange(good.Data(), good.Data() + keep); };
  auto withCount = [&](int32_t count) {
    // A root whose child count claims far more children than follow.
    auto out = rt::New<ByteArrayOutput>();
    Serializer::WriteBoolean(out, true);
    Serializer::WriteBoolean(out, true);
    rt::New<EventId>(1)->Write(out);
    // Six values of -1: the two visit counters and four null arrays.
    for (int i = 0; i < 6; ++i) Serializer::WriteInt32(out, -1);
    Serializer::WriteBoolean(out, false);  // no payload
    Serializer::WriteBoolean(out, false);  // no next
    Serializer::WriteInt32(out, count);
    return out->ToArray();
  };
  struct Case {
    const char* what;
    rt::ByteArray data;
  } cases[] = {
      {"empty", bytes(0)},
      {"cut in a head", bytes(9)},
      {"cut before the last record flag", bytes(good.Length() - 1)},
      {"two billion children", withCount(2000000000)},  // fails at the first missing child
      {"a negative child count", withCount(-5)},        // none, then the record flag is missing
  };
  // Each case gets a new target with one node, so that a partly read tree replacing it would be
  // noticed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TaskTree target;
    target.Add(Node(9));
    EXPECT_THROW(target.ReadTree(rt::New<ByteArrayInput>(c.data)), IOFailure);
    EXPECT_EQ(9, target.GetRoot()->state->get_Value());  // a failed read keeps the tree
  }
  TaskTree back;
  // The uncut bytes read well, so the failures above come from the damage and not from the source.
  back.ReadTree(rt::New<ByteArrayInput>(good));
  EXPECT_EQ(2, back.Count());
}

TEST_F(TaskTreeTest, AutoResetRecordsAreResetEachProcessing) {
  // Two runs keep node 1 in the tree after one step, so the record is examined while its node is
  // still live.
  TaskTree tree(Logging({{1, 2}}));
  auto n = tree.Add(Node(1));
  n->record = rt::New<TaskNodeRecord>(true);
  n->record->SetInt(3, 12);
  n->record->SetVector(FloatVec3(1.0f, 2.0f, 3.0f));
  tree.Step();
  // Both values set before the step are back at their unset state: -1 for numbers and 0 for the
  // vector.
  EXPECT_EQ(-1, n->record->GetInt(3));
  EXPECT_EQ(0.0f, n->record->GetVector().X);
  EXPECT_EQ(0, n->visitA);
  EXPECT_EQ(0, n->visitB);
  // The record holds four numbers, so 3 is the last valid index.
  EXPECT_THROW(n->record->GetInt(4), rt::IndexOutOfRangeException);
}

}  // namespace
}  // namespace vmf
