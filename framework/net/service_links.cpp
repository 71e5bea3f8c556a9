/*
 * Joins the web base address with fixed page paths once and hands out the stored texts from then
 * on.
 */
#include "framework/net/service_links.h"

#include <mutex>

#include "framework/app/config.h"
#include "framework/net/net_protocol.h"
#include "framework/text/language.h"

namespace vmf {

namespace {

struct Links {
  rt::String base, help, terms, language;
};

const Links& Built() {
  static Links links;
  static std::once_flag once;
  // The call_once lets threads race for the first use. The base address and the language are read
  // at that moment, so a later change of either does not alter the links. A null base counts as
  // empty, which leaves the bare paths.
  std::call_once(once, [] {
    namespace np = net_protocol;
    links.base = Config::WebBaseUrl.IsNull() ? rt::String(u"") : Config::WebBaseUrl;
    links.help = links.base + rt::String::FromUtf8(np::kHelpPagePath);
    links.terms = links.base + rt::String::FromUtf8(np::kTermsPagePath);
    links.language = links.base + rt::String::FromUtf8(Language::IsPrimary() ? np::kLanguagePagePrimary
                                                                              : np::kLanguagePageOther);
  });
  return links;
}

}  // namespace

rt::String ServiceLinks::Base() { return Built().base; }
rt::String ServiceLinks::HelpPage() { return Built().help; }
rt::String ServiceLinks::TermsPage() { return Built().terms; }
rt::String ServiceLinks::LanguagePage() { return Built().language; }

}  // namespace vmf
