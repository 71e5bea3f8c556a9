// Stand-in until the online services' request pool lands: only the URL rewrite the web fetch
// asks for, which leaves every URL as it is.
#pragma once

#include "runtime/string.h"

namespace vmf {

class HttpRequestPool {
 public:
  static rt::String RewriteUrl(const rt::String& url) { return url; }
};

}  // namespace vmf
