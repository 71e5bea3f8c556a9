// The daily grant's web exchange: a token for each grant request, a page for the token, and the
// poll that answers "code<TAB>message<TAB>Base64 response" from the offer row. A control route
// sets the offer; tokens are kept so a poll with an unknown token is refused.
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <string>

#include "apps/game_server/address.h"
#include "apps/game_server/routes.h"
#include "apps/game_server/text_parse.h"
#include "game/online/grant_protocol.h"

namespace game_server {

namespace {

namespace gp = game::grant_protocol;
namespace np = vmf::net_protocol;

// EVP_EncodeBlock writes four characters for every three input bytes, pads the last group and adds
// a zero byte, which is why the buffer has one extra place. 36 bytes need 49 places and give n =
// 48, so the resize drops the zero byte.
std::string Base64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

// Writes the low bytes of v, highest first, so 300 in 4 bytes becomes 00 00 01 2C. Bits above the
// given width are dropped.
void Put(std::string& out, int64_t v, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// A column that holds no integer reads as 0, so a missing value and a stored 0 look the same to
// the callers.
int64_t Int(const Value& v) { return std::holds_alternative<int64_t>(v) ? std::get<int64_t>(v) : 0; }
std::string Text(const Value& v) { return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : ""; }

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The body without the pool's end mark.
std::string Body(const Request& r) {
  std::string body = r.body;
  const uint32_t mark = static_cast<uint32_t>(np::kBodyEndMark);
  // The mark is compared byte by byte, highest first, so the result does not depend on the
  // machine's byte order.
  const char tail[4] = {static_cast<char>(mark >> 24), static_cast<char>((mark >> 16) & 0xFF),
                        static_cast<char>((mark >> 8) & 0xFF), static_cast<char>(mark & 0xFF)};
  // Only one mark is cut, and a body without it is returned whole. A body that is nothing but the
  // mark becomes empty, which Token and Poll refuse with 400.
  if (body.size() >= 4 && body.compare(body.size() - 4, 4, tail, 4) == 0) body.resize(body.size() - 4);
  return body;
}

// The request's leading text (the stored web value, or the client's default source): never the
// value itself, only the digest the registration logs for it, or "none".
std::string StoredMark(const std::string& body) {
  if (body.size() < 4) return "none";
  // The length is big-endian. The casts through unsigned char keep a byte of 0x80 or more from
  // being sign-extended into the higher bits.
  const uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(body[0])) << 24 |
                     static_cast<uint32_t>(static_cast<unsigned char>(body[1])) << 16 |
                     static_cast<uint32_t>(static_cast<unsigned char>(body[2])) << 8 |
                     static_cast<uint32_t>(static_cast<unsigned char>(body[3]));
  // Subtracting on the right is sound because the size is at least 4 here, while n + 4 could wrap
  // in 32 bits.
  if (n == 0 || n > body.size() - 4) return "none";
  const std::string source = body.substr(4, n);
  return source == "app" ? "none" : Md5Hex(source).substr(0, 10);
}

// Stores the request under a new token, which Poll and Page then look up. With the offer's
// empty_token set, the reply is empty and no row is stored.
Reply Token(Services& s, Request& r) {
  const std::string body = Body(r);
  if (body.empty()) return ErrorReply(400, "No grant request");
  const auto offer = s.store.Query("SELECT empty_token FROM grant_offer WHERE id = 1");
  // Without an offer row the switch counts as off, so tokens can be given out before Offer has
  // ever run.
  if (!offer.empty() && Int(offer[0][0]) != 0) return OkReply("");
  unsigned char raw[8];
  if (RAND_bytes(raw, sizeof raw) != 1) return ErrorReply(500, "No token");
  static const char* kHex = "0123456789abcdef";
  std::string token;
  for (unsigned char c : raw) {
    // High half first: the byte 0x3F becomes "3f", and the 8 bytes give a token of 16 digits.
    token.push_back(kHex[c >> 4]);
    token.push_back(kHex[c & 15]);
  }
  s.store.Exec("INSERT INTO grant_tokens (token, body, received) VALUES (?, ?, ?)",
               {token, Blob(body.begin(), body.end()), NowMs()});
  r.logged.emplace_back("request", std::to_string(body.size()));
  r.logged.emplace_back("stored", StoredMark(body));
  return OkReply(token);
}

// The token only has to exist: it is not used up and does not select the answer. Every known token
// gets the one offer row as it stands at the time of the poll.
Reply Poll(Services& s, Request& r) {
  const std::string token = r.Field("token");
  r.logged.emplace_back("zone", r.Field(gp::kZoneKey));
  r.logged.emplace_back("lang", r.Field(gp::kLanguageKey));
  if (token.empty() || s.store.Query("SELECT 1 FROM grant_tokens WHERE token = ?", {token}).empty())
    return ErrorReply(404, "Unknown grant token");
  if (Body(r).empty()) return ErrorReply(400, "No grant request");
  const auto rows = s.store.Query(
      "SELECT code, message, result, amount, time, state, gkey, pairs, raw FROM grant_offer WHERE id = 1");
  // A known token with no offer set yet gets an empty OK reply, not an error.
  if (rows.empty()) return OkReply("");
  const Row& o = rows[0];
  std::string response;
  // A raw text replaces the built bytes and skips Base64, so it has to be in its final form
  // already.
  if (std::holds_alternative<std::string>(o[8])) {
    response = Text(o[8]);
  } else {
    std::string bytes;
    // The field order and widths are the wire format: result 4, amount 4, time 8, state 4, gkey 4,
    // pair count 4, then 8 for each pair. One pair makes 36 bytes.
    Put(bytes, Int(o[2]), 4);
    Put(bytes, Int(o[3]), 4);
    // A stored time of 0 stands for the moment of the poll.
    Put(bytes, Int(o[4]) != 0 ? Int(o[4]) : NowMs(), 8);
    Put(bytes, Int(o[5]), 4);
    Put(bytes, Int(o[6]), 4);
    // "1,2;3,4": pairs of numbers.
    std::vector<std::pair<int64_t, int64_t>> pairs;
    const std::string list = Text(o[7]);
    size_t at = 0;
    // For "1,2;3,4" the items are cut at 0 to 3 and 4 to 7, then at = 8 ends the loop. The last
    // item needs no semicolon.
    while (at < list.size()) {
      size_t end = list.find(';', at);
      if (end == std::string::npos) end = list.size();
      const std::string item = list.substr(at, end - at);
      const size_t comma = item.find(',');
      int64_t a = 0, b = 0;
      if (comma != std::string::npos && ParseInt(item.substr(0, comma), &a) && ParseInt(item.substr(comma + 1), &b))
        pairs.emplace_back(a, b);
      at = end + 1;
    }
    // The count is taken after parsing, so items that were dropped as malformed are not counted
    // and the number matches the pairs that follow.
    Put(bytes, static_cast<int64_t>(pairs.size()), 4);
    for (const auto& [a, b] : pairs) {
      Put(bytes, a, 4);
      Put(bytes, b, 4);
    }
    response = Base64(bytes);
  }
  r.logged.emplace_back("code", std::to_string(Int(o[0])));
  return OkReply(std::to_string(Int(o[0])) + gp::kFieldSeparator + Text(o[1]) + gp::kFieldSeparator + response);
}

Reply Page(Services& s, Request& r) {
  const std::string token = r.Field("token");
  Reply reply;
  reply.contentType = "text/html; charset=utf-8";
  if (s.store.Query("SELECT 1 FROM grant_tokens WHERE token = ?", {token}).empty()) {
    reply.status = 404;
    reply.body = "<html><body>Unknown grant token</body></html>";
  } else {
    reply.body = "<html><body><h1>Today's grant</h1></body></html>";
  }
  return reply;
}

// Sets the offer from a query-form body: code, message, result, amount, time, state, key, pairs,
// raw (sent as the response field as it is), empty (1: the token reply is empty).
Reply Offer(Services& s, Request& r) {
  // Each call writes the whole row: a field left out goes back to its default, not to its earlier
  // value. An empty body therefore sets code 0, message "ok", amount 300 and pairs "1,2".
  const auto f = ParseQuery(Body(r));
  auto field = [&](const char* name, const std::string& fallback) {
    const auto it = f.find(name);
    return it == f.end() ? fallback : it->second;
  };
  auto number = [&](const char* name, int64_t fallback) {
    // A number that does not parse is replaced by its default without an error.
    int64_t v = fallback;
    return ParseInt(field(name, std::to_string(fallback)), &v) ? v : fallback;
  };
  // Presence is tested apart from content, so "raw=" stores an empty text while a missing raw
  // leaves the column without one and Poll builds the response.
  const Value raw = f.count("raw") ? Value(field("raw", "")) : Value();
  s.store.Exec(
      "INSERT OR REPLACE INTO grant_offer (id, code, message, result, amount, time, state, gkey, pairs, raw, "
      "empty_token) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {number("code", 0), field("message", "ok"), number("result", 0), number("amount", 300), number("time", 0),
       number("state", 0), number("key", 1), field("pairs", "1,2"), raw, number("empty", 0)});
  return OkReply("");
}

}  // namespace

void RegisterGrantRoutes(RouteTable& table) {
  table.Add("POST", std::string("/") + gp::kTokenPath, Token);
  table.Add("POST", std::string("/") + gp::kPollPath, Poll);
  table.Add("GET", std::string("/") + gp::kPagePath, Page);
  table.Add("POST", gp::kControlOfferPath, Offer);
}

}  // namespace game_server
