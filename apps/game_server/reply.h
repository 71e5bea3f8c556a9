// Replies in the client's framing: "OK", one skipped byte, then the body (one blob, or blobs each
// after its 32-bit big-endian length); an error is "NG", the skipped byte, then
// "code<separator>message".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/net/net_protocol.h"

namespace game_server {

struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "application/octet-stream";
  std::vector<std::pair<std::string, std::string>> headers;
};

inline void AppendInt32(std::string& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((u >> shift) & 0xFF));
}

inline Reply OkReply(const std::string& blob) {
  Reply r;
  r.body = std::string{vmf::net_protocol::kOkByte1, vmf::net_protocol::kOkByte2, vmf::net_protocol::kSkippedByte};
  r.body += blob;
  return r;
}

inline Reply OkBlobs(const std::vector<std::string>& blobs) {
  Reply r = OkReply("");
  for (const auto& b : blobs) {
    AppendInt32(r.body, static_cast<int32_t>(b.size()));
    r.body += b;
  }
  return r;
}

inline Reply ErrorReply(int32_t code, const std::string& message) {
  Reply r;
  r.body = std::string(vmf::net_protocol::kErrorStatus) + vmf::net_protocol::kSkippedByte + std::to_string(code) +
           vmf::net_protocol::kFieldSeparator + message;
  return r;
}

}  // namespace game_server
