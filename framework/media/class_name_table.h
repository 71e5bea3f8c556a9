// Small numbers for class names, so serialised data can name a class by number. Numbers below
// 1000000 come from the table shipped in a resource archive (lines "number TAB group TAB name",
// "\n" inside group and name standing for a line break); numbers from 1000000 up are registered
// at run time under the current group and travel in their own stream form. Removing a group
// frees its slots for reuse while every other number stays valid. One thread at a time.
#pragma once

#include <cstdint>

#include "framework/base/input_stream_base.h"
#include "framework/base/stream_output.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class ResourceArchive;

class ClassNameTable {
 public:
  static constexpr int32_t kDynamicBase = 1000000;

  struct NameRecord {
    int32_t number;  // the slot, without kDynamicBase
    rt::String group;
    rt::String name;
  };

  static void SetGroup(const rt::String& group);
  static rt::String GetGroup();
  static int32_t Register(const rt::String& name);
  // Null for a number without a record.
  static rt::String GetName(int32_t number);
  static void RemoveGroup();
  // Replaces the shipped records with the archive's table; bad lines are skipped.
  static void Load(const rt::Ref<ResourceArchive>& archive);
  // The shipped records parsed from the table's text.
  static void LoadText(const rt::String& text);
  static void WriteDynamic(const rt::Ref<StreamOutput>& out);
  static void ReadDynamic(const rt::Ref<InputStreamBase>& in);

  // Empty tables, the empty group (tests).
  static void ResetForTests();
};

}  // namespace vmf
