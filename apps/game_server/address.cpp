/*
 * Turns a received request address into the plain form that handlers read. DecodeAddress strips
 * the path's leading segments, checks and decrypts the protected query, merges it with the outer
 * fields and then verifies the body against its digest. The request is changed in place along the
 * way, so after a failure it may be partly decoded. The key comes from ReadQueryKey, whose empty
 * result means failure.
 */
#include "apps/game_server/address.h"

#include <openssl/evp.h>

#include <optional>
#include <sstream>

#include "apps/game_server/text_parse.h"
#include "engine/core/files.h"
#include "framework/net/net_protocol.h"

namespace game_server {

namespace np = vmf::net_protocol;

namespace {

// The key file holds three bytes in hex with comments: far below this.
constexpr int64_t kMaxQueryKeyBytes = 64 << 10;

// Strict standard Base64: padding only at the end, nothing else outside the alphabet.
bool FromBase64(const std::string& text, std::string* out) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  // Empty text passes and gives empty output; any other length must be whole groups of four.
  if (text.size() % 4 != 0) return false;
  out->clear();
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // Padding counts only in the last two places of the final group. Once one '=' is seen, the
      // test below refuses any other character after it.
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++pad;
      } else if (pad > 0 || (v[k] = value(c)) < 0) {
        return false;
      }
    }
    // Four 6-bit values make 24 bits, and each '=' drops one output byte. "QUI=" gives 16, 20, 8
    // and 0, so n is 0x414200 and the two bytes "AB" come out.
    const uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out->push_back(static_cast<char>(n >> 16));
    if (pad < 2) out->push_back(static_cast<char>((n >> 8) & 0xFF));
    if (pad < 1) out->push_back(static_cast<char>(n & 0xFF));
  }
  return true;
}

// "/mobile/v25/echo" -> "/echo", with the segments logged.
void StripSegments(Request& req) {
  std::string path = req.path;
  // A base address that ends with its separator puts a second '/' in front of the segments.
  while (path.size() > 1 && path[0] == '/' && path[1] == '/') path.erase(0, 1);
  const std::string suffix = np::kPlatformSuffix;
  // The separator is part of the match, so a longer first segment that merely begins with the
  // suffix is left alone.
  if (path.compare(0, suffix.size() + 1, suffix + "/") == 0) {
    path = path.substr(suffix.size());
    req.logged.emplace_back("platform", suffix.substr(1));
  }
  const std::string before = np::kVersionBefore;
  if (path.compare(0, before.size(), before) == 0) {
    size_t end = before.size();
    while (end < path.size() && path[end] >= '0' && path[end] <= '9') ++end;
    // Needs at least one digit and the closing separator, or the path stays whole. For "/v25/echo"
    // `end` stops at 4: "25" is logged and "/echo" remains, its slash kept.
    if (end > before.size() && end < path.size() && path.compare(end, 1, np::kVersionAfter) == 0) {
      req.logged.emplace_back("segment", path.substr(before.size(), end - before.size()));
      path = path.substr(end);
    }
  }
  req.path = path;
}

}  // namespace

std::vector<uint8_t> ReadQueryKey(const std::string& path, std::string* error) {
  std::optional<std::vector<uint8_t>> bytes;
  try {
    bytes = engine::Files::ReadWhole(path, kMaxQueryKeyBytes);
  } catch (const std::exception& e) {
    *error = std::string("the request key: ") + e.what();
    return {};
  }
  if (!bytes) {
    *error = "cannot read the request key " + path;
    return {};
  }
  std::istringstream in(std::string(bytes->begin(), bytes->end()));
  std::vector<uint8_t> key;
  std::string line;
  while (std::getline(in, line)) {
    // A comment is recognised only when '#' is the line's first character; after hex digits it
    // counts as damage.
    if (!line.empty() && line[0] == '#') continue;
    // Reset for each line, so a byte's two digits may be parted by blanks but not by a line break:
    // "1 2" reads as 0x12.
    int high = -1;
    for (char c : line) {
      if (c == ' ' || c == '\t' || c == '\r') continue;
      const int d = HexDigit(c);
      if (d < 0) {
        *error = "the request key is damaged: " + path;
        return {};
      }
      if (high < 0) {
        high = d;
      } else {
        key.push_back(static_cast<uint8_t>(high * 16 + d));
        high = -1;
      }
    }
    if (high >= 0) {
      *error = "the request key has an odd digit count: " + path;
      return {};
    }
  }
  // Also catches a file that is empty or holds nothing but comments.
  if (key.size() != 3) {
    *error = "the request key is not three bytes: " + path;
    return {};
  }
  return key;
}

// Gives lower-case hex, high digit first (0x3F becomes "3f"). Callers compare it as exact text, so
// a digest sent in upper case does not match.
std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  static const unsigned char kNothing = 0;
  EVP_Digest(bytes.empty() ? &kNothing : reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest,
             &length, EVP_md5(), nullptr);
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 15]);
  }
  return out;
}

bool DecodeAddress(Request& req, const std::vector<uint8_t>& key, std::string* error) {
  StripSegments(req);
  const bool hasProtected = req.Has(np::kProtectedParam);
  // Both parameters or neither: one without the other is refused.
  if (hasProtected != req.Has(np::kQueryDigestParam)) {
    *error = "Protected query without its digest";
    return false;
  }
  if (hasProtected) {
    const std::string g = req.Field(np::kProtectedParam);
    // The digest covers the Base64 text as received, so it is checked before decoding.
    if (Md5Hex(g) != req.Field(np::kQueryDigestParam)) {
      *error = "Query digest mismatch";
      return false;
    }
    std::string plain;
    // The empty-key test also protects the modulo below from dividing by zero.
    if (key.empty() || !FromBase64(g, &plain)) {
      *error = "Protected query is not Base64";
      return false;
    }
    // The key repeats along the text: with three key bytes, plain[3] is combined with key[0]
    // again.
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(plain[i] ^ key[i % key.size()]);
    // The plain fields first, then the outer ones but the protection's own.
    auto outer = req.query;
    outer.erase(np::kProtectedParam);
    outer.erase(np::kQueryDigestParam);
    req.query = ParseQuery(plain);
    // On a clash the protected value wins; an outer field is added only if its name is not there
    // yet.
    for (const auto& [k, v] : outer)
      if (!req.Has(k)) req.query.emplace(k, v);
    req.rawQuery = plain;
    req.logged.emplace_back("query", plain);
  }
  // Looked up after the merge, so the body's digest may come from the protected query or from the
  // outer fields.
  if (req.Has(np::kBodyDigestParam)) {
    // The pool may have put its end mark after the body the digest was taken of; it is no part of
    // the body.
    const uint32_t mark = static_cast<uint32_t>(np::kBodyEndMark);
    // The mark is compared with its most significant byte first. Trimming changes the request
    // itself, so later readers of the body do not see the mark either.
    const char tail[4] = {static_cast<char>(mark >> 24), static_cast<char>((mark >> 16) & 0xFF),
                          static_cast<char>((mark >> 8) & 0xFF), static_cast<char>(mark & 0xFF)};
    if (req.body.size() >= 4 && req.body.compare(req.body.size() - 4, 4, tail, 4) == 0)
      req.body.resize(req.body.size() - 4);
    if (Md5Hex(req.body) != req.Field(np::kBodyDigestParam)) {
      *error = "Body digest mismatch";
      return false;
    }
  }
  // Plain requests (the usage log's) log their own fields.
  if (!hasProtected && !req.Has(np::kEndpointCodeParam)) return true;
  // Runs only once the digests have passed, and takes the values from the merged query. Fields
  // that are absent are left out of the log.
  for (const char* name : {np::kVersionParam, np::kServiceParam, np::kLoginParam, np::kBundleParam,
                           np::kLanguageParam, np::kEndpointCodeParam})
    if (req.Has(name)) req.logged.emplace_back(name, req.Field(name));
  return true;
}

}  // namespace game_server
