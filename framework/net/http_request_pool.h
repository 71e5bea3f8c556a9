// Stand-in until the online services' request pool lands: the URL rewrite the web fetch asks for
// (every URL stays as it is), one blocking POST over plain HTTP answering the reply body, and the
// blocking GET of the application's server queries with their reply framing.
// While Config::SerialisedRequests is set the body carries the request trailer unless the request
// asks to go without it.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

struct RequestOptions {
  bool noTrailer = false;
};

class HttpRequestPool {
 public:
  using Options = RequestOptions;

  static rt::String RewriteUrl(const rt::String& url) { return url; }
  // The reply body, or null when the reply has none. A failed connection or a reply other than
  // 2xx raises rt::IOException. Blocks the calling thread.
  static rt::ByteArray RequestFirst(const rt::String& url, const rt::ByteArray& body, int32_t a, int32_t b,
                                    Options options = {});

  // A GET through the engine's web request, blocking the calling thread (a worker). With okHeader
  // the reply must begin with "OK", and one more byte is skipped when it is longer; with
  // multiBlob the payload is a run of 32-bit big-endian lengths, each followed by that many bytes,
  // else it is one block. A failed transfer, an error status, a missing "OK" or a block length
  // that is negative or runs past the end raises rt::IOException; its text stays for
  // GetLastErrorText.
  static rt::Array<rt::ByteArray> Request(const rt::String& url, bool okHeader, bool multiBlob);
  // Block 0 of the one-block reply.
  static rt::ByteArray RequestFirst(const rt::String& url, bool okHeader);
  // The last failure's text; empty before any.
  static rt::String GetLastErrorText();
  static constexpr int32_t kTimeoutMillis = 30000;
};

}  // namespace vmf
