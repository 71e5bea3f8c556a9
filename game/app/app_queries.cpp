// The application object's blocking server queries: addresses built from the configured bases,
// the game's label and data version and labelled parameters, sent as GETs through the request pool.
#include <string>

#include "framework/app/config.h"
#include "framework/net/http_request_pool.h"
#include "game/app/app_manager.h"

namespace game {

namespace {

// Values go out percent-encoded (UTF-8, upper-case hexadecimal); unreserved characters, and in a
// path also '/', stay as they are, so outside text cannot change the address's shape.
rt::String Encoded(const rt::String& text, bool path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: a byte of 0x80 or more held as a negative char would make c >> 4 a
  // negative index into kHex. The loop works on bytes, not characters, so a two-byte letter such
  // as C3 A9 goes out as %C3%A9.
  for (unsigned char c : text.ToUtf8()) {
    // '%' is not in the kept set, so values must arrive unencoded: "%20" would go out as "%2520".
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~' || (path && c == '/');
    if (keep) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return rt::String::FromUtf8(out);
}

// A null base counts as empty, so the result then starts at the label: with version code 12 it is
// "/game/12".
rt::String Base(const rt::String& url) {
  const rt::String base = url.IsNull() ? rt::String::Empty() : url;
  return base + AppManager::kGameLabel + rt::String(std::to_string(vmf::Config::VersionCode).c_str());
}

}  // namespace

// Null leaves the parameter out together with its label, while an empty value still sends the
// label with nothing after it. The label is not encoded, because its '?', '&' and '=' have to stay
// separators.
rt::String AppManager::JoinIfPresent(const char* label, const rt::String& value) {
  if (value.IsNull()) return rt::String::Empty();
  return rt::String(label) + Encoded(value, false);
}

// The '?' comes from the first label, so the order of the joins matters: "x y" and "1" give
// "?a=x%20y&b=1" after the base.
rt::String AppManager::BuildQueryA(const rt::String& a, const rt::String& b) {
  return Base(vmf::Config::EndpointUrlA) + JoinIfPresent(kLabels[0], a) + JoinIfPresent(kLabels[1], b);
}

// Parameter names follow the label index, not the argument names: a, b and c go out as c, b and e.
rt::String AppManager::BuildQueryB(const rt::String& a, const rt::String& b, const rt::String& c) {
  return Base(vmf::Config::EndpointUrlB) + JoinIfPresent(kLabels[2], a) + JoinIfPresent(kLabels[1], b) +
         JoinIfPresent(kLabels[4], c);
}

// Here a, b and c go out as c, d and b, so the last two arguments are not interchangeable with
// those of BuildQueryB.
rt::String AppManager::BuildQueryC(const rt::String& a, const rt::String& b, const rt::String& c) {
  return Base(vmf::Config::EndpointUrlC) + JoinIfPresent(kLabels[2], a) + JoinIfPresent(kLabels[3], b) +
         JoinIfPresent(kLabels[1], c);
}

rt::String AppManager::BuildQueryD(const rt::String& a) {
  return Base(vmf::Config::EndpointUrlD) + JoinIfPresent(kLabels[2], a);
}

rt::String AppManager::BuildInfoQuery(const rt::String& prefix, const rt::String& path) {
  const rt::String base = vmf::Config::InfoUrl.IsNull() ? rt::String::Empty() : vmf::Config::InfoUrl;
  // A null prefix drops the separator too, but an empty one keeps it. "news" and "a/b" give
  // "news/a/b.dat" after the base, with neither game label nor version.
  const rt::String head = prefix.IsNull() ? rt::String::Empty() : Encoded(prefix, true) + kInfoSeparator;
  return base + head + Encoded(path.IsNull() ? rt::String::Empty() : path, true) + kInfoSuffix;
}

rt::ByteArray AppManager::HttpGet(const rt::String& a, const rt::String& b) {
  return vmf::HttpRequestPool::RequestFirst(BuildQueryA(a, b), true);
}

rt::ByteArray AppManager::HttpGetB(const rt::String& a, const rt::String& b, const rt::String& c) {
  return vmf::HttpRequestPool::RequestFirst(BuildQueryB(a, b, c), false);
}

rt::ByteArray AppManager::HttpGetC(const rt::String& a, const rt::String& b, const rt::String& c) {
  return vmf::HttpRequestPool::RequestFirst(BuildQueryC(a, b, c), false);
}

rt::ByteArray AppManager::HttpGetD(const rt::String& a) {
  return vmf::HttpRequestPool::RequestFirst(BuildQueryD(a), false);
}

rt::Array<rt::ByteArray> AppManager::HttpGetInfo(const rt::String& prefix, const rt::String& path) {
  return vmf::HttpRequestPool::Request(BuildInfoQuery(prefix, path), false, true);
}

rt::ByteArray AppManager::HttpGetInfoFirst(const rt::String& prefix, const rt::String& path) {
  // Taking entry 0 requires the pool's answer to hold at least one entry.
  return vmf::HttpRequestPool::Request(BuildInfoQuery(prefix, path), false, false)[0];
}

rt::String AppManager::LastErrorText() { return vmf::HttpRequestPool::GetLastErrorText(); }

}  // namespace game
