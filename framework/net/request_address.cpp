// Request addresses: the standard parameters, the protected query and its digests, the
// language, endpoint code and bundle that follow. The server undoes the same steps.
#include <fstream>
#include <mutex>
#include <string>

#include "engine/core/application.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/server_url_texts.h"
#include "framework/base/percent_encoding.h"
#include "framework/base/string_factory.h"
#include "framework/base/string_ops.h"
#include "framework/base/string_util.h"
#include "framework/input/input_recorder.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/net_protocol.h"
#include "framework/net/online_service_base.h"
#include "framework/net/prefetch_batch.h"
#include "framework/storage/huffman_codec.h"
#include "framework/storage/scramble_key_file.h"
#include "framework/storage/xor_scrambler.h"
#include "framework/text/language.h"
#include "runtime/base64.h"
#include "runtime/exceptions.h"
#include "runtime/md5.h"
#include "runtime/regex.h"
#include "runtime/throw.h"

namespace vmf {

namespace np = net_protocol;

namespace {

rt::String U(const char* s) { return rt::String::FromUtf8(s); }
rt::String U(const std::string& s) { return rt::String::FromUtf8(s); }

rt::ByteArray Utf8Bytes(const rt::String& s) {
  const std::string u = s.ToUtf8();
  return rt::ByteArray::FromVector(std::vector<uint8_t>(u.begin(), u.end()));
}

rt::String Md5Hex(const rt::ByteArray& bytes) {
  static const char* kHex = "0123456789abcdef";
  const auto d = rt::Md5(bytes.Length() ? bytes.Data() : nullptr, static_cast<size_t>(bytes.Length()));
  std::string out;
  for (uint8_t b : d) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return U(out);
}

rt::String Param(const char* name) { return U(std::string(np::kParamSeparator) + name + "="); }

rt::String BundleId() {
  auto core = AppCore::get_Instance();
  return core ? core->GetBundleId() : rt::String(u"");
}

std::mutex g_keyLock;
std::string g_keyPath;
rt::ByteArray g_key;

}  // namespace

void OnlineServiceBase::SetQueryKeyPathForTests(const std::string& path) {
  std::lock_guard<std::mutex> hold(g_keyLock);
  g_keyPath = path;
  g_key = nullptr;
}

rt::ByteArray OnlineServiceBase::QueryKey() {
  std::lock_guard<std::mutex> hold(g_keyLock);
  if (g_key.IsNull()) {
    const std::string path =
        g_keyPath.empty() ? engine::Application::DataPath().ToUtf8() + "/" + np::kQueryKeyFile : g_keyPath;
    rt::ByteArray key = ScrambleKeyFile::Read(path);
    if (key.IsNull()) throw rt::IOException(U("The request key is missing: " + path));
    if (key.Length() != 3) throw rt::FormatException(U("The request key is not three bytes: " + path));
    g_key = key;
  }
  return g_key;
}

rt::String OnlineServiceBase::BuildUrl(const rt::String& name, const rt::String& value) {
  if (value.IsNull() || value.Length() == 0) return rt::String(u"");
  const rt::String cleaned = value.Replace(U(np::kRemovedFromValues), rt::String(u""));
  rt::String encoded;
  try {
    encoded = PercentEncoding::EncodeWithCharset(cleaned, U(np::kServerCharset));
  } catch (const rt::ArgumentException&) {
    encoded = PercentEncoding::Encode(cleaned);
  }
  rt::String key = name;
  if (!key.StartsWith(U(np::kParamStart))) key = U(np::kParamStart) + key;
  if (!key.EndsWith(U(np::kParamEnd))) key = key + U(np::kParamEnd);
  return key + encoded;
}

rt::String OnlineServiceBase::IntParam(const rt::String& name, int32_t value) {
  return BuildUrl(name, U(std::to_string(value)));
}

void OnlineServiceBase::SetEndpointCode(const rt::String& name, int32_t a, int32_t b, int32_t c) {
  const int32_t code = (a == -1 ? 200 : a * 100) + (b == -1 ? 20 : b * 10) + (c == -1 ? 3 : c);
  std::lock_guard<std::mutex> hold(endpointLock_);
  endpointCodes_[name.Units()] = code;
}

int32_t OnlineServiceBase::GetEndpointCode(const rt::String& name) {
  std::lock_guard<std::mutex> hold(endpointLock_);
  const auto it = endpointCodes_.find(name.IsNull() ? std::u16string() : name.Units());
  return it == endpointCodes_.end() ? np::kUnknownEndpointCode : it->second;
}

namespace {
std::mutex g_itemRootLock;
std::string g_itemRootBase;  // empty: the fixed item hosts
}  // namespace

void OnlineServiceBase::SetItemRootBase(const rt::String& base) {
  std::lock_guard<std::mutex> hold(g_itemRootLock);
  g_itemRootBase = base.IsNull() ? std::string() : base.ToUtf8();
}

rt::String OnlineServiceBase::GetItemRoot() {
  {
    std::lock_guard<std::mutex> hold(g_itemRootLock);
    if (!g_itemRootBase.empty()) return U(g_itemRootBase);
  }
  if (Config::DebugMode) return U(np::kItemRoot2);
  return InputRecorder::GetMode() == 0 && serverChoice == 1 ? U(np::kItemRoot1) : U(np::kItemRoot2);
}

rt::String OnlineServiceBase::GetServerRoot() {
  std::lock_guard<std::mutex> hold(serverRootLock_);
  if (serverRoot_.IsNull()) {
    const ServerUrlTexts& roots = ServerUrlTexts::Development();
    serverRoot_ = Config::DebugMode || InputRecorder::GetMode() != 0 ? roots.onlineTestBase : roots.onlineReleaseBase;
  }
  return serverRoot_;
}

void OnlineServiceBase::SetServerRoot(const rt::String& root) {
  std::lock_guard<std::mutex> hold(serverRootLock_);
  serverRoot_ = root;
}

namespace {
std::mutex g_prefixLock;
std::string g_prefixBase;  // empty: the fixed bulk host
}  // namespace

void OnlineServiceBase::SetUrlPrefixBase(const rt::String& base) {
  std::lock_guard<std::mutex> hold(g_prefixLock);
  g_prefixBase = base.IsNull() ? std::string() : base.ToUtf8();
}

rt::String OnlineServiceBase::GetUrlPrefix() {
  const bool test = Config::DebugMode || InputRecorder::GetMode() != 0;
  std::string base;
  {
    std::lock_guard<std::mutex> hold(g_prefixLock);
    base = g_prefixBase.empty() ? std::string(np::kSecureScheme) + np::kUrlPrefixHost1 + np::kUrlPrefixHost2
                                : g_prefixBase + "/";
  }
  return U(base + (test ? np::kUrlPrefixTest : np::kUrlPrefixRelease) + np::kUrlPrefixVersion +
           std::to_string(Config::VersionCode));
}

namespace {

// Int32.TryParse's plain form: an optional sign and decimal digits that fit.
bool ParsesAsInt(const rt::String& text) {
  const std::string t = text.Trim().ToUtf8();
  size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  if (i >= t.size() || t.size() - i > 10) return false;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
  }
  return v <= 2147483648LL;
}

bool IsNumberedField(const rt::String& part, char prefix) {
  return part.Length() > 1 && part[0] == static_cast<char16_t>(prefix) && ParsesAsInt(part.Substring(1));
}

}  // namespace

int32_t OnlineServiceBase::GetFieldMode(const rt::String& path, const rt::String& nameIn) {
  if (path.IsNull() || nameIn.IsNull()) return -1;
  const rt::String name = nameIn.Trim();
  if (path != U(np::kRecordPath)) return path == U(np::kRecordPath2) && name == U(np::kRecordPath2TextField) ? 1 : -1;
  for (const char* n : np::kTextFieldNames)
    if (name == U(n)) return 1;
  const rt::Array<rt::String> parts = StringUtil::Split(name, U(np::kFieldPartSeparator));
  const rt::String first = parts.Length() > 0 ? parts[0] : name;
  for (const char* n : np::kTextFieldParts)
    if (first == U(n)) return 1;
  if (IsNumberedField(first, np::kTextFieldPrefix)) return 1;
  for (const char* n : np::kBinaryFieldParts)
    if (first == U(n)) return 2;
  if (IsNumberedField(first, np::kBinaryFieldPrefix)) return 2;
  return 0;
}

rt::ByteArray OnlineServiceBase::DecodeBody(const rt::String& path, const rt::String& name, const rt::ByteArray& value) {
  if (value.IsNull()) return value;
  const int32_t mode = GetFieldMode(path, name);
  if (mode == 2) {
    if (value.Length() == 0) return value;
    const rt::ByteArray data =
        rt::ByteArray::FromVector(std::vector<uint8_t>(value.Data() + 1, value.Data() + value.Length()));
    return value[0] == 1 ? HuffmanCodec::Decompress(data) : data;
  }
  if (mode == 1) {
    try {
      return StringOps::ToUtf8(StringFactory::FromBytes(value, U(np::kTransferCharset)));
    } catch (const rt::Exception&) {
      return value;
    }
  }
  return value;
}

rt::Array<rt::ByteArray> OnlineServiceBase::RequestBlobs(const rt::String& path, bool multiBlob) {
  return RequestCore(path, rt::ByteArray(), multiBlob, true);
}

rt::Array<rt::ByteArray> OnlineServiceBase::SendBlobs(const rt::String& url, const rt::ByteArray& body, bool checkOk,
                                                      bool multiBlob) {
  if (IsPrefetchActive()) {
    rt::Array<rt::ByteArray> kept = TakePrefetched(url, body, checkOk, multiBlob);
    if (!kept.IsNull()) return kept;
  }
  if (auto session = SessionOfThisThread())
    return HttpRequestPool::RunWithRetry(session, url, body, checkOk, multiBlob);
  return HttpRequestPool::Request(url, body, checkOk, multiBlob);
}

rt::ByteArray OnlineServiceBase::TakePrefetchedFirst(const rt::String& address, const rt::ByteArray& body,
                                                     bool checkOk) {
  const rt::Array<rt::ByteArray> kept = TakePrefetched(address, body, checkOk, false);
  if (kept.IsNull()) return rt::ByteArray();
  if (kept.Length() == 0) throw rt::IndexOutOfRangeException(U("The kept reply holds no blob."));
  return kept[0];
}

rt::ByteArray OnlineServiceBase::StaticRequest(const rt::String& baseIn, const rt::String& path,
                                               const rt::ByteArray& body) {
  Instance();
  rt::String base = baseIn.IsNull() ? rt::String(u"") : baseIn;
  if (!base.StartsWith(U(np::kSchemeStart))) base = U(np::kPlainScheme) + base;
  base = HttpRequestPool::RewriteUrl(base);
  if (path.IsNull()) return rt::ByteArray();
  const rt::String address = ComposeUrlFor(nullptr, np::kStaticServiceNumber, rt::String(), base, path, body);
  return HttpRequestPool::RequestFirst(address, body, true);
}

rt::String OnlineServiceBase::RequestWithUser(const rt::String& path, const rt::ByteArray& body) {
  return ComposeUrlFor(this, serviceNumber, loginId, serverBase, path, body);
}

rt::String OnlineServiceBase::ComposeUrlFor(OnlineServiceBase* service, int32_t number, const rt::String& login,
                                            const rt::String& base, const rt::String& pathIn,
                                            const rt::ByteArray& body) {
  if (pathIn.IsNull()) rt::ThrowArgumentNull("path");
  rt::String p = pathIn;
  // 1. An absolute path keeps its own prefix up to its last '/'.
  rt::String absolute;
  if ((p.StartsWith(U(np::kPlainScheme)) || p.StartsWith(U(np::kSecureScheme))) && p.IndexOf(u'/') >= 0) {
    const int32_t cut = p.LastIndexOf(u'/') + 1;
    absolute = p.Substring(0, cut);
    p = p.Substring(cut);
  }
  // 2. The endpoint name.
  rt::String endpoint = p;
  int32_t at = p.IndexOf(U(np::kEndpointMarker));
  if (at < 0) at = p.IndexOf(U(np::kEndpointMarker2));
  if (at >= 0) {
    endpoint = p.Substring(0, at);
    const int32_t slash = endpoint.LastIndexOf(u'/');
    if (slash >= 0) endpoint = endpoint.Substring(slash + 1);
  }
  // 3. The plain query.
  const rt::String sep = U(np::kParamSeparator);
  rt::String q(u"");
  int32_t j = p.IndexOf(static_cast<char16_t>(np::kQueryMark));
  if (j < 0) j = p.IndexOf(sep);
  if (j >= 0) {
    q = p.Substring(j + 1);
    p = p.Substring(0, j);
    if (q.Length() > 0) q = sep + q;
  }
  // 4. The standard parameters, unless the query has them already.
  auto add = [&](const char* name, const rt::String& value) {
    if (!q.Contains(Param(name))) q = q + BuildUrl(U(name), value);
  };
  add(np::kVersionParam, U(std::to_string(Config::VersionCode)));
  add(np::kServiceParam, U(std::to_string(number)));
  add(np::kLoginParam, login.IsNull() ? rt::String(u"") : login);
  const rt::String bundle = BundleId();
  add(np::kBundleParam, bundle);
  // 5.
  q = q.Replace(U(np::kDoubleSeparator), sep);
  if (q.Length() > 0) p = p + rt::String::FromChar(np::kQueryMark) + q.Substring(1);
  // 6. The address.
  rt::String r;
  if (!absolute.IsNull()) {
    r = absolute + p;
  } else if (p.Contains(U(np::kItemMarker))) {
    if (!service) throw rt::InvalidOperationException(U("An item path needs the service."));
    r = service->GetItemRoot() + U(np::kItemJoint) + p;
  } else if (base.IsNull()) {
    return rt::String(u"");
  } else {
    static const rt::Regex direct(U(np::kDirectPattern));
    rt::String t = base;
    if (!direct.IsMatch(p)) {
      if (Config::PlatformCode == 2 || Config::PlatformCode == 3) t = t + U(np::kPlatformSuffix);
      r = t + U(np::kVersionBefore) + U(std::to_string(Config::VersionCode)) + U(np::kVersionAfter) + p;
    } else {
      r = t + p;
    }
    if (service) r = service->RewriteRequestUrl(r, p);
  }
  // 7. A blank would end the address on the wire.
  if (r.Contains(U(np::kForbiddenInAddress)))
    throw rt::ArgumentException(U("A request address may not contain a blank: ") + r);
  // 8. The protected query.
  rt::String d(u"");
  const int32_t k = r.IndexOf(u'?');
  if (k >= 0) {
    const rt::String plain = r.Substring(k + 1);
    r = r.Substring(0, k);
    const rt::String g = rt::ToBase64(XorScrambler::XorWithKey(Utf8Bytes(plain), QueryKey()));
    d = d + Param(np::kProtectedParam) + PercentEncoding::Encode(g) + Param(np::kQueryDigestParam) +
        Md5Hex(Utf8Bytes(g));
  }
  // 9-12.
  if (!body.IsNull()) d = d + Param(np::kBodyDigestParam) + Md5Hex(body);
  d = d + Param(np::kLanguageParam) + U(Language::IsPrimary() ? np::kLanguagePrimary : np::kLanguageOther);
  const int32_t code = service ? service->GetEndpointCode(endpoint) : np::kUnknownEndpointCode;
  d = d + Param(np::kEndpointCodeParam) + U(std::to_string(code));
  d = d + Param(np::kBundleParam) + bundle;
  if (p.Contains(U(np::kQueuedParam))) d = d + U(np::kQueuedFlag);
  // 13.
  return d.Length() == 0 ? r : r + rt::String::FromChar(np::kQueryMark) + d.Substring(1);
}

}  // namespace vmf
