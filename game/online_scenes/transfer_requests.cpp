// The transfer's requests through the online service: one path, an action, the code.
#include <string>

#include "framework/app/config.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/huffman_codec.h"
#include "game/online_scenes/transfer_code_scene.h"
#include "runtime/exceptions.h"

namespace game {

namespace {

constexpr const char* kPath = "transfer_code";
constexpr const char* kActionName = "act";
constexpr const char* kCodeName = "code";
constexpr const char* kCountName = "n";
constexpr const char* kIssue = "issue";
constexpr const char* kFetch = "fetch";
constexpr const char* kFetchDone = "done";
constexpr const char* kCheck = "check";
constexpr const char* kPoll = "poll";
constexpr const char* kTime = "time";

using Service = vmf::OnlineServiceBase;

// Relative to the service's base once its set-up chose one; before that, below the configured one.
rt::String Path() {
  const rt::Ref<Service> s = Service::Instance();
  const rt::String base = s->serverBase.Get();
  if (!base.IsNull() && base.Length() > 0) return rt::String(kPath);
  return vmf::Config::OnlineBaseUrl + "/" + kPath;
}

rt::String Address(const char* action, const rt::String& code) {
  return Path() + Service::BuildUrl(rt::String(kActionName), rt::String(action)) +
         Service::BuildUrl(rt::String(kCodeName), code);
}

rt::String Text(const rt::ByteArray& b) {
  return b.IsNull() ? rt::String() : rt::String::FromUtf8(std::string(b.begin(), b.end()));
}

// The whole text must be one decimal number: "12" gives 12, while "12a" stops after two of three
// characters and counts as malformed. Malformed text raises when strict and gives -1 otherwise.
int64_t ParseNumber(const rt::String& text, bool strict) {
  const std::string s = text.IsNull() ? std::string() : text.ToUtf8();
  size_t used = 0;
  int64_t v = -1;
  try {
    v = std::stoll(s, &used, 10);
  } catch (const std::exception&) {
    // stoll throws when it finds no digits or the value overflows; zero then differs from the
    // length of any text that isn't empty.
    used = 0;
  }
  // Empty text needs its own test, because its length equals a used count of zero.
  if (s.empty() || used != s.size()) {
    if (strict) throw rt::FormatException("The server's answer is not a number.");
    return -1;
  }
  return v;
}

int32_t AskInt(const char* action, const rt::String& code) {
  // Offline, no request is sent, and the caller can't tell this -1 from a server that answered -1.
  if (Service::IsOffline()) return -1;
  const int64_t v = ParseNumber(Text(Service::RequestNoBody(Address(action, code))), true);
  // Checked before the narrowing cast: 2147483648 raises here instead of turning into a negative
  // status.
  if (v < INT32_MIN || v > INT32_MAX) throw rt::OverflowException("The server's answer is out of range.");
  return static_cast<int32_t>(v);
}

}  // namespace

rt::ByteArray TransferRequests::UnpackZip(const rt::ByteArray& reply) {
  // A reply without the three-letter marker passes through unchanged, and so does a bare marker
  // with nothing after it. Otherwise the marker is cut off and the rest goes to the Huffman codec,
  // so the payload is not a zip archive.
  if (reply.IsNull() || reply.Length() < 4 || reply[0] != 'Z' || reply[1] != 'I' || reply[2] != 'P') return reply;
  const std::vector<uint8_t> rest(reply.Data() + 3, reply.Data() + reply.Length());
  return vmf::HuffmanCodec::Decompress(rt::ByteArray::FromVector(rest));
}

// The functions capture no state and build the address on every call, so they follow a service
// base chosen after this object was made. Inside this member, Service:: still means the alias,
// since lookup before :: ignores functions.
TransferRequests TransferRequests::Service() {
  TransferRequests r;
  r.issue = [](const rt::ByteArray& blob) -> rt::String {
    if (Service::IsOffline()) return rt::String();
    return Text(Service::Request(Path() + Service::BuildUrl(rt::String(kActionName), rt::String(kIssue)),
                                 blob));
  };
  r.fetch = [](const rt::String& code) -> rt::ByteArray {
    if (Service::IsOffline()) return rt::ByteArray();
    return UnpackZip(Service::RequestNoBody(Address(kFetch, code)));
  };
  r.fetchDone = [](const rt::String& code) { return AskInt(kFetchDone, code); };
  r.statusCheck = [](const rt::String& code) { return AskInt(kCheck, code); };
  r.statusPoll = [](const rt::String& code) { return AskInt(kPoll, code); };
  r.transferTime = [](const rt::String& code, int32_t n) -> int64_t {
    if (Service::IsOffline()) return -1;
    // Not strict, unlike the status calls: a malformed time gives -1 instead of raising.
    const int64_t v = ParseNumber(
        Text(Service::RequestNoBody(Address(kTime, code) + Service::IntParam(rt::String(kCountName), n))), false);
    // Zero and negative times fold into -1, leaving callers one value for no time.
    return v <= 0 ? -1 : v;
  };
  return r;
}

}  // namespace game
