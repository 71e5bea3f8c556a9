/*
 * Steps, edits, searches and serialises a tree of task nodes. Step walks the root chain, and Visit
 * runs a node's children before handing the node itself to the handler. While the handler runs,
 * cursor_ points at that node, which is how Add and BeginGroup know where new work belongs. Write
 * and Read mirror each other field by field, so a change to one needs the same change in the
 * other. Payload classes must be registered before a stream that holds them is read.
 */
#include "framework/media/task_tree.h"

#include <mutex>
#include <set>
#include <string>

#include "framework/media/class_name_table.h"
#include "framework/media/media_texts.h"
#include "framework/storage/serializer.h"
#include "runtime/throw.h"

namespace vmf {

namespace mt = media_texts;

namespace {

// Guards the set of names, which all trees share, unlike a tree itself.
std::mutex g_payloadMu;
// Built on the first call, so a registration made during static initialisation already finds a
// live set.
std::set<rt::String>& PayloadClasses() {
  static std::set<rt::String> names;
  return names;
}

rt::String Text(int32_t v) { return rt::String::FromUtf8(std::to_string(v)); }

// A registered serialisable payload class by name; any other name fails the read.
rt::Ref<rt::Object> CreatePayload(const rt::String& name) {
  // The lock covers just the lookup in the set. The factory runs after it is released, so a
  // constructor that registers a class cannot deadlock on the non-recursive mutex.
  bool allowed;
  {
    std::lock_guard<std::mutex> lock(g_payloadMu);
    allowed = !name.IsNull() && PayloadClasses().count(name) > 0;
  }
  const rt::reflect::TypeInfo* type = allowed ? rt::reflect::Registry::Instance().FindType(name) : nullptr;
  if (!type || !type->factory)
    throw rt::Exception(rt::String(mt::kUnknownPayload) + (name.IsNull() ? rt::String("null") : name));
  return type->factory();
}

// Depth first: each node, then its children's chains in list order, then its next sibling; an
// explicit stack, so deep trees are searched like flat ones.
void FindIn(const rt::Ref<TaskNode>& chain, int32_t id, bool firstOnly, std::vector<rt::Ref<TaskNode>>& found) {
  // What is pushed last is popped first, hence next goes in before the children and the children
  // go in reversed. For A with children B, C and next sibling D the pushes are D, C, B and the
  // visits B, C, D; B's own siblings come before C.
  std::vector<rt::Ref<TaskNode>> pending;
  if (chain) pending.push_back(chain);
  while (!pending.empty()) {
    const rt::Ref<TaskNode> n = std::move(pending.back());
    pending.pop_back();
    // Searching for -1 finds the finished nodes still in the tree.
    if (n->state->get_Value() == id) {
      found.push_back(n);
      if (firstOnly) return;
    }
    if (n->next) pending.push_back(n->next);
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
      if (*it) pending.push_back(*it);
  }
}

}  // namespace

// ---- TaskNodeRecord ----

void TaskNodeRecord::Reset() {
  // The array and the auto-reset flag keep their values.
  vector_ = FloatVec3(0.0f, 0.0f, 0.0f);
  for (int32_t& v : i_) v = -1;
}

int32_t TaskNodeRecord::GetInt(int32_t index) const {
  if (index < 0 || index > 3) rt::ThrowIndexOutOfRange();
  return i_[index];
}

void TaskNodeRecord::SetInt(int32_t index, int32_t value) {
  if (index < 0 || index > 3) rt::ThrowIndexOutOfRange();
  i_[index] = value;
}

void TaskNodeRecord::Write(const rt::Ref<StreamOutput>& out) const {
  Serializer::WriteFloat3(out, vector_);
  for (int32_t v : i_) Serializer::WriteInt32(out, v);
  Serializer::WriteArray(out, array_, 4);
  Serializer::WriteBoolean(out, autoReset_);
}

// The stored flag replaces the one given to the constructor.
void TaskNodeRecord::Read(const rt::Ref<InputStreamBase>& in) {
  vector_ = Serializer::ReadFloat3(in);
  for (int32_t& v : i_) v = Serializer::ReadInt32(in);
  array_ = Serializer::ReadTyped<rt::Array<int32_t>>(in);
  autoReset_ = Serializer::ReadBoolean(in);
}

// ---- TaskNode ----

TaskNode::TaskNode() : state(EventId::None()) {}

TaskNode::TaskNode(const rt::Ref<EventId>& state, const rt::Array<int32_t>& ints) : state(state), ints(ints) {
  // IsFinished and the search read the state without a check, so null is refused here; a node with
  // nothing to do carries EventId::None instead.
  if (!this->state) rt::ThrowNullReference();
}

TaskNode::TaskNode(const rt::Ref<EventId>& state, const rt::Array<int32_t>& ints, const rt::Array<int64_t>& longs,
                   const rt::Array<float>& floats, const rt::Array<rt::String>& texts, const rt::Ref<rt::Object>& payload)
    : state(state), ints(ints), longs(longs), floats(floats), texts(texts), payload(payload) {
  if (!this->state) rt::ThrowNullReference();
}

// RegisterPayloadClass calls this after registering the type itself. Adding a name twice changes
// nothing.
void TaskNode::AllowPayloadClass(const rt::String& fullName) {
  std::lock_guard<std::mutex> lock(g_payloadMu);
  PayloadClasses().insert(fullName);
}

TaskNode::~TaskNode() {
  // Nodes held only here are taken apart one by one, so neither a long sibling chain nor a deep
  // nesting of children recurses.
  std::vector<rt::Ref<TaskNode>> pending;
  // Moves the links out of a node, so that its own destructor finds nothing left to follow.
  auto release = [&pending](TaskNode& n) {
    if (n.next) pending.push_back(std::move(n.next));
    for (auto& c : n.children)
      if (c) pending.push_back(std::move(c));
    n.children.clear();
  };
  release(*this);
  while (!pending.empty()) {
    rt::Ref<TaskNode> n = std::move(pending.back());
    pending.pop_back();
    // A count of 1 means this local reference is the last one and the node dies at the end of the
    // pass. A node still held elsewhere keeps its siblings and children.
    if (n.Shared().use_count() == 1) release(*n);
  }
}

namespace {
// A node being written or read: its head done, then its children one by one, then its record.
struct NodeStep {
  // The last two fields change meaning with the direction. Write uses child as the index of the
  // next child and remaining as a mark that the count is out; Read uses child as the mark that the
  // count is in and remaining as the number of children still to read.
  TaskNode* node;
  bool headDone;
  size_t child;
  int32_t remaining;
};
}  // namespace

void TaskNode::Write(const rt::Ref<StreamOutput>& out) const {
  // The stream nests a node's next sibling and its children inside it; an explicit stack walks
  // that nesting, however deep.
  std::vector<NodeStep> stack{{const_cast<TaskNode*>(this), false, 0, 0}};
  while (!stack.empty()) {
    // This reference points into the vector, and a push may move the vector's storage. That is why
    // the step is updated before a push and the loop starts over straight after it.
    NodeStep& top = stack.back();
    TaskNode* n = top.node;
    if (!top.headDone) {
      top.headDone = true;
      n->WriteHead(out);
      if (n->next) {
        // For A with next sibling B and child C the stream holds A's head, all of B, the count 1,
        // all of C, then A's record flag.
        stack.push_back({n->next.Get(), false, 0, 0});
        continue;
      }
    }
    if (top.remaining == 0) {
      Serializer::WriteInt32(out, static_cast<int32_t>(n->children.size()));
      top.remaining = 1;  // the count is written
    }
    if (top.child < n->children.size()) {
      TaskNode* c = n->children[top.child++].Get();
      stack.push_back({c, false, 0, 0});
      continue;
    }
    Serializer::WriteBoolean(out, static_cast<bool>(n->record));
    if (n->record) n->record->Write(out);
    stack.pop_back();
  }
}

void TaskNode::WriteHead(const rt::Ref<StreamOutput>& out) const {
  Serializer::WriteBoolean(out, static_cast<bool>(state));
  if (state) state->Write(out);
  Serializer::WriteInt32(out, visitA);
  Serializer::WriteInt32(out, visitB);
  Serializer::WriteArray(out, ints, 4);
  Serializer::WriteArray(out, longs, 4);
  Serializer::WriteArray(out, floats, 4);
  Serializer::WriteArray(out, texts, 4);
  // A null payload, or one that is not IStreamSerializable, is written as absent, so the node
  // reads back without it.
  auto* serialisable = dynamic_cast<IStreamSerializable*>(payload.Get());
  Serializer::WriteBoolean(out, serialisable != nullptr);
  if (serialisable) {
    // Only the number is stored, so the reader's ClassNameTable has to give the same name for it.
    Serializer::WriteInt32(out, ClassNameTable::Register(payload->GetClassName()));
    Serializer::WriteSerializable(out, serialisable);
  }
  // Must stay last in the head: ReadHead returns this flag, and Read takes it as the order to read
  // a sibling next.
  Serializer::WriteBoolean(out, static_cast<bool>(next));
}

void TaskNode::Read(const rt::Ref<InputStreamBase>& in) {
  // As Write: an explicit stack, so a stream nested 50,000 deep reads like a flat one. Nodes are
  // linked in as they are begun, so on a failure part-way the owner frees what was read.
  std::vector<NodeStep> stack{{this, false, 0, 0}};
  while (!stack.empty()) {
    NodeStep& top = stack.back();
    TaskNode* n = top.node;
    if (!top.headDone) {
      top.headDone = true;
      if (n->ReadHead(in)) {
        n->next = rt::New<TaskNode>();
        stack.push_back({n->next.Get(), false, 0, 0});
        continue;
      }
    }
    if (top.child == 0) {
      // No reserve: a count from damaged data ends in the end-of-data failure, not an allocation.
      n->children.clear();
      // A count of zero or less leaves the node without children.
      top.remaining = Serializer::ReadInt32(in);
      top.child = 1;
    }
    if (top.remaining > 0) {
      --top.remaining;
      auto child = rt::New<TaskNode>();
      n->children.push_back(child);
      stack.push_back({child.Get(), false, 0, 0});
      continue;
    }
    // Cleared first, so a node that is read a second time does not keep its old record.
    n->record = nullptr;
    if (Serializer::ReadBoolean(in)) {
      n->record = rt::New<TaskNodeRecord>(true);
      n->record->Read(in);
    }
    stack.pop_back();
  }
}

bool TaskNode::ReadHead(const rt::Ref<InputStreamBase>& in) {
  if (Serializer::ReadBoolean(in)) {
    auto id = rt::New<EventId>();
    id->Read(in);
    state = id;
  } else {
    // The state is set to None and not to null, because IsFinished dereferences it.
    state = EventId::None();
  }
  visitA = Serializer::ReadInt32(in);
  visitB = Serializer::ReadInt32(in);
  ints = Serializer::ReadTyped<rt::Array<int32_t>>(in);
  longs = Serializer::ReadTyped<rt::Array<int64_t>>(in);
  floats = Serializer::ReadTyped<rt::Array<float>>(in);
  texts = Serializer::ReadTyped<rt::Array<rt::String>>(in);
  payload = nullptr;
  if (Serializer::ReadBoolean(in)) {
    // An unregistered class name throws here, before any of the payload's body is read.
    rt::Ref<rt::Object> value = CreatePayload(ClassNameTable::GetName(Serializer::ReadInt32(in)));
    auto* serialisable = dynamic_cast<IStreamSerializable*>(value.Get());
    if (!serialisable) throw rt::Exception(rt::String(mt::kUnknownPayload) + value->GetClassName());
    // A second flag stands in front of the body; when it is false the payload stays null although
    // its class was named.
    if (Serializer::ReadBoolean(in)) {
      serialisable->Read(in);
      payload = value;
    }
  }
  next = nullptr;
  return Serializer::ReadBoolean(in);
}

rt::String TaskNode::ToString() const {
  return rt::String(mt::kNodeOpen) + (state ? state->ToString() : rt::String("null")) + mt::kNodeVisits + Text(visitA) +
         mt::kNodeClose;
}

// ---- TaskTree ----

void TaskTree::Step() {
  if (!root_) return;
  OnBegin();
  // Root siblings run in sequence: the first one still busy ends the loop and those behind it
  // wait. If A finishes in this step, its sibling B becomes the root and gets its first visit in
  // the same step.
  while (root_) {
    if (!Visit(root_)) break;
    root_ = root_->next;
  }
  OnEnd();
}

bool TaskTree::Visit(const rt::Ref<TaskNode>& node) {
  // Checked before the counter goes up, so the throw leaves the counter balanced. The guard below
  // lowers it on every way out, exceptions included; otherwise later steps would start too deep.
  if (visitDepth_ >= kMaxVisitDepth) rt::ThrowInvalidOperation("task tree nested too deep to step");
  struct Depth {
    int32_t& d;
    explicit Depth(int32_t& v) : d(v) { ++d; }
    ~Depth() { --d; }
  } depth(visitDepth_);
  for (;;) {
    size_t i = 0;
    while (i < node->children.size()) {
      // A counted copy, since replacing or erasing the slot below may drop the list's reference
      // while the child is still in use.
      const rt::Ref<TaskNode> child = node->children[i];
      if (!Visit(child)) {
        // The index moves on only past a child that stays. With children A (next sibling B) and C,
        // a finished A is replaced by B in slot 0, B is visited, and C follows once B stays or is
        // erased.
        ++i;
      } else if (child->next) {
        node->children[i] = child->next;  // visited at once, in this same pass
      } else {
        node->children.erase(node->children.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    // A finished node that still has children stays in the tree for their sake, but its handler is
    // not called again.
    if (node->IsFinished()) break;
    cursor_ = node;
    // Both counters start at -1, so the handler sees 0 on its first call.
    ++node->visitA;
    ++node->visitB;
    if (node->record && node->record->GetAutoReset()) node->record->Reset();
    bool again = false;
    if (!handler_) {
      // Without a handler nobody could finish the node, so it finishes at once and the tree
      // drains.
      node->state = EventId::None();
    } else {
      node->context.Begin(node.Get());
      const size_t before = node->children.size();
      bool finished = false;
      handler_(this, node, finished);
      if (finished) {
        node->state = EventId::None();
      } else if (before == 0 && !node->children.empty()) {
        // The loop runs the new children and then, if the node is still unfinished, calls its
        // handler again. The visit counters can therefore rise by more than one in a step.
        again = true;  // the new children start in this same step
      }
    }
    cursor_ = nullptr;
    if (!again) break;
  }
  return node->IsFinished() && node->children.empty();
}

void TaskTree::Clear() {
  root_ = nullptr;
  cursor_ = nullptr;
}

rt::Ref<TaskNode> TaskTree::Add(const rt::Ref<TaskNode>& node) {
  if (!node) rt::ThrowNullReference();
  // The request holds for one Add; the old root chain follows the new node.
  if (insertAtFront_) {
    if (root_) node->next = root_;
    root_ = node;
    insertAtFront_ = false;
  } else if (!root_) {
    root_ = node;
  } else if (cursor_) {
    // With A the cursor in A, C, adding B gives A, B, C. The cursor then moves to B, so a further
    // D lands behind B and nodes added in one visit keep their order.
    node->next = cursor_->next;
    cursor_->next = node;
  } else {
    GetLast()->next = node;
  }
  cursor_ = node;
  return node;
}

void TaskTree::BeginGroup() {
  // An empty tree gets a placeholder root that is already finished; it leaves once its children
  // are done.
  if (!root_) Add(rt::New<TaskNode>());
  if (!cursor_) cursor_ = root_;
  groups_.push_back(cursor_);
  // The branch begins with a finished node. Nodes added next chain behind it, and the first visit
  // drops it and goes on to them in the same pass.
  auto group = rt::New<TaskNode>();
  cursor_->children.push_back(group);
  cursor_ = group;
}

void TaskTree::EndGroup() {
  // A call without an open group is ignored. Otherwise the cursor returns to the node that owns
  // the branch, so the next Add becomes that node's sibling.
  if (groups_.empty()) return;
  cursor_ = groups_.back();
  groups_.pop_back();
}

void TaskTree::Finish(const rt::Ref<TaskNode>& node) {
  if (!node) rt::ThrowNullReference();
  // Only marks the node; a later visit unlinks it when its children are gone.
  node->state = EventId::None();
}

rt::Ref<EventId> TaskTree::GetState() const { return root_ ? root_->state : EventId::None(); }

rt::Ref<TaskNode> TaskTree::GetLast() const {
  rt::Ref<TaskNode> n = root_;
  while (n && n->next) n = n->next;
  return n;
}

// Counts the root chain alone, without children.
int32_t TaskTree::Count() const {
  int32_t count = 0;
  for (rt::Ref<TaskNode> n = root_; n; n = n->next) ++count;
  return count;
}

rt::Ref<TaskNode> TaskTree::FindFirst(int32_t id) const {
  std::vector<rt::Ref<TaskNode>> found;
  FindIn(root_, id, true, found);
  return found.empty() ? nullptr : found.front();
}

rt::Array<rt::Ref<TaskNode>> TaskTree::FindAll(int32_t id) const {
  std::vector<rt::Ref<TaskNode>> found;
  FindIn(root_, id, false, found);
  return rt::Array<rt::Ref<TaskNode>>::FromVector(found);
}

void TaskTree::WriteTree(const rt::Ref<StreamOutput>& out) const {
  Serializer::WriteBoolean(out, static_cast<bool>(root_));
  if (root_) root_->Write(out);
}

void TaskTree::ReadTree(const rt::Ref<InputStreamBase>& in) {
  // Built aside, so a read that throws leaves the present tree untouched.
  rt::Ref<TaskNode> root;
  if (Serializer::ReadBoolean(in)) {
    root = rt::New<TaskNode>();
    root->Read(in);
  }
  root_ = root;
  // The cursor and the open groups refer to nodes of the old tree; kept, they would make Add link
  // new work there.
  cursor_ = nullptr;
  groups_.clear();
}

rt::String TaskTree::ToString() const {
  rt::String out = rt::String::Empty();
  int32_t i = 0;
  for (rt::Ref<TaskNode> n = root_; n; n = n->next, ++i) {
    if (i > 0) out = out + mt::kTreeLineSeparator;
    out = out + mt::kTreeLineOpen + Text(i) + mt::kTreeLineMiddle + n->ToString();
  }
  return out;
}

}  // namespace vmf
