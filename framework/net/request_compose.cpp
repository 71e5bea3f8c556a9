// Request composition: the field encoder of record values, the request core with its login-before
// and done-after hooks, the single-blob requests and the line fetch.
#include <atomic>
#include <vector>

#include "framework/base/string_factory.h"
#include "framework/base/string_ops.h"
#include "framework/base/string_util.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/net_protocol.h"
#include "framework/net/online_service_base.h"
#include "framework/net/prefetch_batch.h"
#include "framework/storage/huffman_codec.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace np = net_protocol;

namespace {

// The result is one byte longer than data, since the flag goes in front of it: three bytes sent
// plain become 0 and then the same three bytes.
rt::ByteArray WithFlagByte(uint8_t flag, const rt::ByteArray& data) {
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(data.Length()) + 1);
  out.push_back(flag);
  out.insert(out.end(), data.Data(), data.Data() + data.Length());
  return rt::ByteArray::FromVector(std::move(out));
}

}  // namespace

// The field mode, looked up by path and name, picks the form: mode 2 packs, mode 1 quotes text,
// and other modes return the bytes as they are. A null value is returned before the lookup, so
// WriteRequest can still write it as absent.
rt::ByteArray OnlineServiceBase::EncodeField(const rt::String& path, const rt::String& name,
                                             const rt::ByteArray& value) {
  if (value.IsNull()) return value;
  const int32_t mode = GetFieldMode(path, name);
  if (mode == 2) {
    // Packing has to pay: a packed form as long as the value, a null one or a failure in Compress
    // falls through to flag 0 with the plain bytes. The flag byte is written either way, so the
    // two forms can be told apart.
    try {
      const rt::ByteArray packed = HuffmanCodec::Compress(value);
      if (!packed.IsNull() && packed.Length() < value.Length()) return WithFlagByte(1, packed);
    } catch (const rt::Exception&) {
    }
    return WithFlagByte(0, value);
  }
  if (mode == 1) {
    // FromUtf8 skips a byte-order mark, which only a value of three bytes or more can hold.
    const rt::String text = StringFactory::FromUtf8(value);
    const rt::String trimmed = text.Trim();
    const rt::String quote = rt::String::FromUtf8(np::kQuoteText);
    // Single quotes inside the text are doubled before the outer quotes go on, so it's becomes
    // it''s. A value that trims to the null word is sent unquoted and with its own blanks, which
    // keeps it distinct from quoted text.
    const rt::String sent = trimmed == rt::String::FromUtf8(np::kNullWord)
                                ? text
                                : quote + trimmed.Replace(u"'", u"''") + quote;
    try {
      return StringOps::ToBytes(sent, rt::String::FromUtf8(np::kServerCharset));
    } catch (const rt::Exception&) {
      return StringOps::ToUtf8(sent);
    }
  }
  return value;
}

rt::Array<rt::ByteArray> OnlineServiceBase::RequestCore(const rt::String& path, const rt::ByteArray& body,
                                                        bool multiBlob, bool hooks) {
  const rt::Ref<OnlineServiceBase> s = Instance();
  const bool offline = IsOffline();
  // Login sends through SendFirst and sets loggedIn before its own request, so this does not
  // recurse. Its result is ignored: after a tolerated failure the request is still sent.
  if (!path.IsNull() && !offline && hooks && !s->loggedIn.load()) s->Login(false, false);
  rt::Array<rt::ByteArray> result;
  // A null path sends nothing and leaves the result null, yet the done hook below still runs when
  // online. Login uses that to trigger the hook alone.
  if (!path.IsNull()) result = s->SendBlobs(s->RequestWithUser(path, body), body, true, multiBlob);
  if (!offline && hooks) s->OnRequestDone(path, body, multiBlob);
  return result;
}

rt::ByteArray OnlineServiceBase::Request(const rt::String& path, const rt::ByteArray& body) {
  const rt::Array<rt::ByteArray> blocks = RequestCore(path, body, false, true);
  return blocks.IsNull() || blocks.Length() == 0 ? rt::ByteArray() : blocks[0];
}

rt::ByteArray OnlineServiceBase::RequestNoBody(const rt::String& path) { return Request(path, rt::ByteArray()); }

rt::String OnlineServiceBase::CallPath(const rt::String& path) { return RequestWithUser(path, rt::ByteArray()); }

// Prefetched replies are tried first, then the session bound to this thread, then the plain pool.
// A null from the prefetch means no kept reply, so the normal send follows.
rt::ByteArray OnlineServiceBase::SendFirst(const rt::String& url, const rt::ByteArray& body, bool checkOk) {
  if (IsPrefetchActive()) {
    const rt::ByteArray kept = TakePrefetchedFirst(url, body, checkOk);
    if (!kept.IsNull()) return kept;
  }
  if (auto session = SessionOfThisThread()) return HttpRequestPool::RequestFirstOnWorker(session, url, body, checkOk);
  return HttpRequestPool::RequestFirst(url, body, checkOk);
}

// Offline, a missing reply and an empty text all give an array of length 0, so callers can loop
// over the result without a null check.
rt::Array<rt::String> OnlineServiceBase::GetLines(const rt::String& text) {
  if (IsOffline()) return rt::Array<rt::String>(0);
  const rt::ByteArray reply =
      Request(rt::String::FromUtf8(np::kLinePath) + BuildUrl(rt::String::FromUtf8(np::kLineTextKey), text),
              rt::ByteArray());
  if (reply.IsNull()) return rt::Array<rt::String>(0);
  const rt::String decoded = StringFactory::FromBytes(reply, rt::String::FromUtf8(np::kServerCharset));
  if (decoded.Length() == 0) return rt::Array<rt::String>(0);
  return StringUtil::SplitSkip(decoded, rt::String::FromUtf8(np::kLineSeparator), true);
}

}  // namespace vmf
