#include "framework/storage/account_record.h"

#include "framework/base/calendar_fields.h"
#include "framework/storage/serializer.h"

namespace vmf {

void AccountRecord::WriteTo(const rt::Ref<StreamOutput>& out) const {
  Serializer::WriteString(out, Data);
  Serializer::WriteString(out, Name);
  Serializer::WriteString(out, Text);
  Serializer::WriteInt64(out, Time);
  Serializer::WriteBoolean(out, State);
  Serializer::WriteInt32(out, ValueA);
  Serializer::WriteInt32(out, ValueB);
}

void AccountRecord::ReadFrom(const rt::Ref<InputStreamBase>& in) {
  Data = Serializer::ReadString(in);
  Name = Serializer::ReadString(in);
  Text = Serializer::ReadString(in);
  Time = Serializer::ReadInt64(in);
  State = Serializer::ReadBoolean(in);
  ValueA = Serializer::ReadInt32(in);
  ValueB = Serializer::ReadInt32(in);
}

rt::String AccountRecord::ToText() const {
  return Data + kTextSeparator + rt::String::FromUtf8(std::to_string(Time)) + kTextSeparator + Name;
}

rt::String AccountRecord::FormatTime(bool dateOnly) const {
  if (Time <= 0) return rt::String::Empty();
  auto calendar = CalendarFields::Now();
  calendar->SetMillis(Time);
  auto part = [&](int32_t field, int32_t add) {
    rt::String text = rt::String::FromUtf8(std::to_string(calendar->Get(field) + add));
    return text.Length() == 1 ? rt::String(kPadding) + text : text;
  };
  const rt::String year = rt::String::FromUtf8(std::to_string(calendar->Get(CalendarFields::kYear)));
  rt::String date = year + "-" + part(CalendarFields::kMonth, 1) + "-" + part(CalendarFields::kDayOfMonth, 0);
  if (dateOnly) return date;
  return date + kDateTimeSeparator + part(CalendarFields::kHourOfDay, 0) + kTimeSeparator +
         part(CalendarFields::kMinute, 0) + kTimeSeparator + part(CalendarFields::kSecond, 0);
}

}  // namespace vmf
