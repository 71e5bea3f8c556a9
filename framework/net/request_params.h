// A record of named values exchanged with the server's record endpoint: three numbers, two flags
// and an ordered list of entries, each either valued (set by the caller) or asked (a bare name the
// server fills). It has a request form (the body of a record request, each value encoded by the
// field rule) and a stored form (the serialisable-record interface).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/net/net_protocol.h"
#include "framework/storage/stream_serializable.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class RequestParams : public rt::Object, public IStreamSerializable {
  RT_CLASS("vmf.RequestParams")

 public:
  struct Entry {
    rt::String name;
    rt::ByteArray value;
    bool isValue = false;
    bool answered = false;
  };
  static constexpr const char* kListSeparator = ",";
  // The record endpoint's path, which with the entry name decides a value's field mode.
  static constexpr const char* kRecordPath = net_protocol::kRecordPath;

  RequestParams() = default;  // only to be followed by Read
  RequestParams(int32_t userNumber, int32_t recordNo, bool flag);
  RequestParams(int32_t userNumber, int32_t recordNo, const rt::String& query, bool flag);
  // The current user's number: the online service's user id text, parsed (a bad text raises).
  static rt::Ref<RequestParams> ForCurrentUser(int32_t recordNo, bool flag);
  static rt::Ref<RequestParams> ForCurrentUser(int32_t recordNo, const rt::String& query, bool flag);

  void SetBytes(const rt::String& name, const rt::ByteArray& bytes);
  void SetString(const rt::String& name, const rt::String& text);
  void SetLong(const rt::String& name, int64_t value);
  // True when the asked entry was there already.
  bool AddName(const rt::String& name);
  void SetAnswer(const rt::String& name, const rt::ByteArray& bytes);
  // "a=1, b, c=x=y": valued a and c, asked b.
  void ParseQuery(const rt::String& text);

  // Lookup: answered asked entries first, then valued entries, each in list order.
  bool Has(const rt::String& name) const;
  bool TryGetBytes(const rt::String& name, rt::ByteArray& out, const rt::ByteArray& fallback) const;
  bool TryGetInt(const rt::String& name, int32_t& out, int32_t fallback) const;
  bool TryGetLong(const rt::String& name, int64_t& out, int64_t fallback) const;
  bool TryGetString(const rt::String& name, rt::String& out, const rt::String& fallback) const;
  rt::ByteArray GetBytes(const rt::String& name) const;
  int32_t GetInt(const rt::String& name) const;   // int32 minimum when missing
  int64_t GetLong(const rt::String& name) const;  // int64 minimum when missing
  rt::String GetString(const rt::String& name) const;  // null when missing
  int32_t GetRecordId() const { return recordId; }
  int32_t GetUserNumber() const { return userNumber; }
  int32_t GetRecordNo() const { return recordNo; }
  bool IsComplete() const { return complete; }
  rt::Array<rt::String> GetNames() const;
  rt::String ToString() const override;

  rt::Ref<RequestParams> Clone() const;
  // The copy a record request fills from its reply: like Clone, but not yet complete.
  rt::Ref<RequestParams> CloneForReply() const;
  rt::Ref<RequestParams> CopyFiltered(bool valued) const;

  void WriteRequest(const rt::Ref<StreamOutput>& out) const;
  void Write(const rt::Ref<StreamOutput>& out) override;
  // A stream that ends inside the form raises end-of-data, the record left partly filled.
  void Read(const rt::Ref<InputStreamBase>& in) override;

  const std::vector<Entry>& Entries() const { return entries; }

  int32_t recordId = -1;
  int32_t userNumber = 0;
  int32_t recordNo = 0;
  std::vector<Entry> entries;
  bool complete = true;
  bool flag = false;

 private:
  const Entry* Find(const rt::String& name) const;
};

}  // namespace vmf
