// The record endpoint's body and reply: the records in key order in three sections (values of
// flagged records, values of the others, asked names of all), and the reply blocks that fill the
// asked entries of the copies handed back.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/net/request_params.h"
#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class RecordRequests {
 public:
  using Records = rt::Array<rt::Ref<RequestParams>>;

  struct Body {
    rt::ByteArray bytes;
    rt::String sections;  // the names of the sections sent, joined; empty when nothing is to be sent
  };

  // Indexes of the records by userNumber * 1000 + recordNo, worked out in 64 bits; equal keys keep
  // their order.
  static std::vector<int32_t> SortedOrder(const Records& records);
  static Body BuildBody(const Records& records);
  // Each block with bytes fills the first copy with its record number and its record id or user
  // number; a block that matches none is skipped. A block cut short raises the read failure.
  static void ApplyReply(const rt::Array<rt::ByteArray>& blocks, const Records& copies);
};

}  // namespace vmf
