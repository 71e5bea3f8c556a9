// The service's fixed link texts: the web base and two pages under it, and the language page the
// game opens in the browser. Built once, on first use, from the web base address setting.
#pragma once

#include "runtime/string.h"

namespace vmf {

class ServiceLinks {
 public:
  static rt::String Base();
  static rt::String HelpPage();
  static rt::String TermsPage();
  // The primary language's page or the other languages' one.
  static rt::String LanguagePage();
};

}  // namespace vmf
