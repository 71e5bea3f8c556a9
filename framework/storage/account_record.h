// The record the online service keeps per account item: data, name, a text, a time stamp
// (ms since 1970, -1 none), a state and two numbers. Its byte form has no tags.
#pragma once

#include <cstdint>

#include "framework/base/input_stream_base.h"
#include "framework/base/stream_output.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class AccountRecord : public rt::Object {
  RT_CLASS("vmf.AccountRecord")

 public:
  static constexpr const char* kDefaultText = "-";
  static constexpr const char* kTextSeparator = ":";
  static constexpr const char* kDateTimeSeparator = " ";
  static constexpr const char* kTimeSeparator = ":";
  static constexpr const char* kPadding = "0";

  AccountRecord() : AccountRecord(rt::String::Empty(), rt::String::Empty(), 0, 0) {}
  AccountRecord(const rt::String& data, const rt::String& name, int32_t valueA, int32_t valueB)
      : Data(data), Name(name), ValueA(valueA), ValueB(valueB) {}

  const rt::String& get_Data() const { return Data; }
  const rt::String& get_Name() const { return Name; }
  int32_t get_ValueA() const { return ValueA; }
  int32_t get_ValueB() const { return ValueB; }
  AccountRecord* SetTime(int64_t time) {
    Time = time;
    return this;
  }
  AccountRecord* SetState(bool state) {
    State = state;
    return this;
  }
  AccountRecord* SetText(const rt::String& text) {
    Text = text;
    return this;
  }

  void WriteTo(const rt::Ref<StreamOutput>& out) const;
  void ReadFrom(const rt::Ref<InputStreamBase>& in);
  // Data, separator, decimal time, separator, name.
  rt::String ToText() const;
  // "" for no time; year-month-day, with the time of day unless dateOnly.
  rt::String FormatTime(bool dateOnly) const;

  rt::String Data;
  rt::String Name;
  rt::String Text = kDefaultText;
  int64_t Time = -1;
  bool State = false;
  int32_t ValueA;
  int32_t ValueB;
};

}  // namespace vmf
