// The prefetch batch: a body of (address, body) pairs, each answered as if it had come alone; blob
// i of the reply is the whole reply (status bytes and all) to pair i. Control routes and the batch
// itself are not served inside a batch.
#include <cstdint>
#include <string>
#include <vector>

#include "apps/game_server/address.h"
#include "apps/game_server/routes.h"
#include "framework/net/net_protocol.h"

namespace game_server {

namespace np = vmf::net_protocol;

namespace {

// Takes four bytes with the highest first: 00 00 01 02 gives 258, FF FF FF FF gives -1. The cast
// to uint8_t keeps a byte above 127 from being sign-extended over the others. On a short buffer
// neither at nor the output changes.
bool ReadInt32(const std::string& b, size_t& at, int32_t* out) {
  if (b.size() - at < 4) return false;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(b[at++]);
  *out = static_cast<int32_t>(v);
  return true;
}

bool ReadBlock(const std::string& b, size_t& at, std::string* out, bool* isNull) {
  int32_t n = 0;
  if (!ReadInt32(b, at, &n)) return false;
  *isNull = n == -1;
  out->clear();
  if (n == -1) return true;
  // Compared with what is left rather than adding n to at, so a huge length can't overflow the
  // sum.
  if (n < 0 || static_cast<size_t>(n) > b.size() - at) return false;
  out->assign(b, at, static_cast<size_t>(n));
  at += static_cast<size_t>(n);
  return true;
}

}  // namespace

void RegisterPrefetchRoutes(RouteTable& table, const std::vector<uint8_t>& key) {
  const std::string batchPath = std::string("/") + np::kPrefetchPath;
  // The table is captured by reference and must outlive this route; the lookup runs per request,
  // so routes added after this one are found too.
  table.Add("POST", batchPath, [&table, key, batchPath](Services& s, Request& r) -> Reply {
    size_t at = 0;
    int32_t count = 0;
    // An item takes at least two lengths, 8 bytes, so the count is bounded before the vector is
    // sized: 16 bytes left allow at most 2 items. A count of 0 passes and answers no blobs.
    if (!ReadInt32(r.body, at, &count) || count < 0 || static_cast<size_t>(count) > (r.body.size() - at) / 8)
      return ErrorReply(400, "Malformed prefetch batch");
    struct Item {
      std::string address, body;
      bool noBody = false;
    };
    std::vector<Item> items(static_cast<size_t>(count));
    for (Item& item : items) {
      bool nullAddress = false;
      if (!ReadBlock(r.body, at, &item.address, &nullAddress) || nullAddress ||
          !ReadBlock(r.body, at, &item.body, &item.noBody))
        return ErrorReply(400, "Malformed prefetch batch");
    }
    if (at != r.body.size()) return ErrorReply(400, "Malformed prefetch batch");
    r.logged.emplace_back("items", std::to_string(items.size()));
    std::vector<std::string> blobs;
    for (const Item& item : items) {
      Request inner;
      // Only a length of -1 makes a GET; a body of length 0 is still a POST.
      inner.method = item.noBody ? "GET" : "POST";
      const size_t scheme = item.address.find("://");
      const size_t slash = item.address.find('/', scheme == std::string::npos ? 0 : scheme + 3);
      const std::string target = slash == std::string::npos ? "/" : item.address.substr(slash);
      const size_t q = target.find('?');
      inner.path = target.substr(0, q);
      inner.rawQuery = q == std::string::npos ? std::string() : target.substr(q + 1);
      inner.query = ParseQuery(inner.rawQuery);
      inner.body = item.body;
      std::string error;
      Reply reply;
      if (!DecodeAddress(inner, key, &error)) {
        reply = ErrorReply(400, error);
      } else if (inner.path == batchPath || inner.path.rfind("/control/", 0) == 0) {
        reply = ErrorReply(404, "Not served in a batch " + inner.path);
      } else if (const Route* route = table.Find(inner.method, inner.path)) {
        reply = RunRoute(*route, s, inner);
        // Of what the inner route logged, only errors reach the batch's own log.
        for (const auto& field : inner.logged)
          if (field.first == "error") r.logged.push_back(field);
      } else {
        reply = ErrorReply(404, "Unknown request " + inner.path);
      }
      r.logged.emplace_back("item", inner.method + " " + inner.path);
      // Failed items add their error body as well, so blob i stays the answer to item i.
      blobs.push_back(reply.body);
    }
    return OkBlobs(blobs);
  });
}

}  // namespace game_server
