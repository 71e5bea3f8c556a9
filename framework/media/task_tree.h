// Scripted work over many frames. Each TaskNode is a unit of work named by an event id and
// visited once per step until its handler finishes it (id -1). A node's children run side by
// side, each child's chain of next siblings one after another; children are visited before their
// parent. The tree, with each node's parameters and a payload of a registered serialisable class
// (stored by number through ClassNameTable), travels in the serialiser's big-endian form, a
// node's next sibling written inside it before its children. One thread steps a tree.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/app/event_id.h"
#include "framework/base/input_stream_base.h"
#include "framework/base/stream_output.h"
#include "framework/containers/task_visit_context.h"
#include "framework/containers/vector_records.h"
#include "framework/storage/stream_serializable.h"
#include "runtime/array.h"
#include "runtime/delegate.h"
#include "runtime/object.h"
#include "runtime/registry.h"
#include "runtime/string.h"

namespace vmf {

class TaskTree;

class TaskNodeRecord : public rt::Object {
  RT_CLASS("vmf.TaskNodeRecord")

 public:
  explicit TaskNodeRecord(bool autoReset) : autoReset_(autoReset) {}
  void Reset();
  void SetFirstPair(int32_t a, int32_t b) {
    i_[0] = a;
    i_[1] = b;
  }
  FloatVec3 GetVector() const { return vector_; }
  void SetVector(const FloatVec3& v) { vector_ = v; }
  int32_t GetInt(int32_t index) const;
  void SetInt(int32_t index, int32_t value);
  rt::Array<int32_t> GetArray() const { return array_; }
  void SetArray(const rt::Array<int32_t>& a) { array_ = a; }
  bool GetAutoReset() const { return autoReset_; }
  void SetAutoReset(bool v) { autoReset_ = v; }

  void Write(const rt::Ref<StreamOutput>& out) const;
  void Read(const rt::Ref<InputStreamBase>& in);

 private:
  FloatVec3 vector_{0.0f, 0.0f, 0.0f};
  int32_t i_[4] = {-1, -1, -1, -1};
  rt::Array<int32_t> array_;
  bool autoReset_;
};

class TaskNode : public rt::Object {
  RT_CLASS("vmf.TaskNode")

 public:
  // Finished at once: state EventId::None.
  TaskNode();
  TaskNode(const rt::Ref<EventId>& state, const rt::Array<int32_t>& ints);
  TaskNode(const rt::Ref<EventId>& state, const rt::Array<int32_t>& ints, const rt::Array<int64_t>& longs,
           const rt::Array<float>& floats, const rt::Array<rt::String>& texts, const rt::Ref<rt::Object>& payload);
  // Releases long sibling chains and deep nestings one node after another, not by recursion.
  ~TaskNode() override;

  void Write(const rt::Ref<StreamOutput>& out) const;
  // Fills this node (and the nodes it holds) from the stream.
  void Read(const rt::Ref<InputStreamBase>& in);
  rt::String ToString() const override;

  // Only payload classes registered here can be read back from a stream.
  template <class T>
  static void RegisterPayloadClass(const rt::String& fullName) {
    static_assert(std::is_base_of_v<IStreamSerializable, T>, "payloads travel through their own body");
    rt::reflect::RegisterType<T>(fullName);
    AllowPayloadClass(fullName);
  }

  rt::Ref<EventId> state;
  int32_t visitA = -1;
  int32_t visitB = -1;
  rt::Array<int32_t> ints;
  rt::Array<int64_t> longs;
  rt::Array<float> floats;
  rt::Array<rt::String> texts;
  rt::Ref<rt::Object> payload;
  rt::Ref<TaskNode> next;
  std::vector<rt::Ref<TaskNode>> children;
  rt::Ref<TaskNodeRecord> record;
  TaskVisitContext context;

  int32_t GetVisitCountA() const { return visitA; }
  bool IsFinished() const { return state->get_Value() == -1; }
  rt::Ref<TaskNode> AddChild(const rt::Ref<TaskNode>& child) {
    children.push_back(child);
    return child;
  }

 private:
  static void AllowPayloadClass(const rt::String& fullName);
  // A node's fields up to its next sibling. Write and Read walk the nesting of siblings and
  // children with their own stack, so its depth is not bounded by the thread's stack.
  void WriteHead(const rt::Ref<StreamOutput>& out) const;
  bool ReadHead(const rt::Ref<InputStreamBase>& in);
};

class TaskTree : public rt::Object {
  RT_CLASS("vmf.TaskTree")

 public:
  // (tree, node, out finished)
  using VisitHandler = rt::Delegate<void(TaskTree*, const rt::Ref<TaskNode>&, bool&)>;

  explicit TaskTree(VisitHandler handler = nullptr) : handler_(std::move(handler)) {}
  void SetHandler(VisitHandler handler) { handler_ = std::move(handler); }

  // One step of the whole tree; several finished roots can be passed in one step.
  void Step();
  // True when the node is finished and has no children left.
  bool Visit(const rt::Ref<TaskNode>& node);
  virtual void OnBegin() {}
  virtual void OnEnd() {}

  void Clear();
  // During a visit the node becomes the processed node's next sibling; outside one it follows the
  // last node added.
  rt::Ref<TaskNode> Add(const rt::Ref<TaskNode>& node);
  void InsertNextAtFront() { insertAtFront_ = true; }
  // Opens a parallel branch under the cursor; nodes added until EndGroup chain inside it.
  void BeginGroup();
  void EndGroup();
  static void Finish(const rt::Ref<TaskNode>& node);

  rt::Ref<EventId> GetState() const;
  rt::Ref<TaskNode> GetRoot() const { return root_; }
  rt::Ref<TaskNode> GetCursor() const { return cursor_; }
  bool IsEmpty() const { return !root_; }
  rt::Ref<TaskNode> GetLast() const;
  int32_t Count() const;
  rt::Ref<TaskNode> FindFirst(int32_t id) const;
  rt::Array<rt::Ref<TaskNode>> FindAll(int32_t id) const;

  void WriteTree(const rt::Ref<StreamOutput>& out) const;
  void ReadTree(const rt::Ref<InputStreamBase>& in);
  rt::String ToString() const override;

 private:
  // A step recurses once per level; trees the game builds are a few levels deep, so a deeper one
  // (only a damaged stream makes it) fails the step instead of overflowing the stack.
  static constexpr int32_t kMaxVisitDepth = 4096;
  int32_t visitDepth_ = 0;
  rt::Ref<TaskNode> root_;
  rt::Ref<TaskNode> cursor_;
  std::vector<rt::Ref<TaskNode>> groups_;
  bool insertAtFront_ = false;
  VisitHandler handler_;
};

}  // namespace vmf
