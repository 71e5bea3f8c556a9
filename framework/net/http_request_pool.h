// Stand-in until the online services' request pool lands: the URL rewrite the web fetch asks for
// (every URL stays as it is), and one blocking POST over plain HTTP answering the reply body.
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
};

}  // namespace vmf
