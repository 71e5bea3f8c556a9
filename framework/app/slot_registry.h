// A static table of numbered entries: created from a count at start-up, then marked as started
// (the time of the first start is kept) and read back as values from a four-value table.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class SlotEntry : public rt::Object {
  RT_CLASS("vmf.SlotEntry")

 public:
  static constexpr const char* kFieldSeparator = ",";

  // Fields in the text's order: id, value, flag (1 = set), text A, text B. One field sets the id
  // alone; two to four fields raise the index failure once the fields present are set.
  static rt::Ref<SlotEntry> Parse(const rt::String& text);

  int32_t Id = 0;
  int32_t Value = 0;  // selects a table value
  bool Flag = false;
  rt::String TextA = rt::String::Empty();
  rt::String TextB = rt::String::Empty();
  int64_t StartTime = -1;  // milliseconds of the first start; -1 while not started
};

// Receives the registry's notices; the start-up sequence scene implements it. Nothing in the
// framework registers a listener.
class SlotRegistryListener {
 public:
  virtual ~SlotRegistryListener() = default;
  virtual void OnCount(int32_t count) = 0;  // -1: the count could not be had
  virtual void OnStarted(int32_t index) = 0;
  virtual void OnValue(int32_t index, int32_t value) = 0;
};

// Main thread only.
class SlotRegistry {
 public:
  static constexpr int32_t kDefaultTable[4] = {1, 2, 5, 10};

  // count <= 0 changes nothing; otherwise count fresh entries with ids 0 .. count - 1.
  static void Init(int32_t count);
  static rt::Array<rt::Ref<SlotEntry>> get_Entries() { return entries_; }
  // Only an array of exactly four values is taken; another length is logged and ignored.
  static void SetValueTable(const rt::Array<int32_t>& table);
  static void Start(int32_t index, bool once);
  // False (with a log line) before Init; true inside the array; the index failure outside it.
  static bool IsKnown(int32_t index);
  // The remainder keeps the sign of v, so a negative v raises the index failure.
  static int32_t TableValue(int32_t v);
  // Index -1: the total over the started entries.
  static int32_t GetValue(int32_t index);
  static int32_t GetTotal() { return GetValue(-1); }
  static void PassThroughA();
  static void PassThroughB();

  static void ResetForTests();

 private:
  static rt::Array<int32_t> DefaultTable();
  static inline rt::Array<int32_t> table_ = DefaultTable();
  static inline rt::Array<rt::Ref<SlotEntry>> entries_;
};

}  // namespace vmf
