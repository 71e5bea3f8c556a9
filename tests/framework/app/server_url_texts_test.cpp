// A run given a server reaches no other host: every address of the built-in table, and every URL
// the configuration joins from it, lies on that server.
#include "framework/app/server_url_choice.h"
#include "framework/app/server_url_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/config.h"

namespace vmf {
namespace {

// Both tests check the addresses through this list, so a table field that is not named here goes
// unchecked.
std::vector<std::string> Addresses(const ServerUrlTexts& t) {
  std::vector<std::string> out;
  for (const rt::String* f : {&t.rebuiltBase, &t.store2, &t.variant3Head, &t.store3Secondary, &t.store3Primary,
                              &t.onlineTestBase, &t.onlineReleaseBase, &t.webTestBase, &t.webReleaseBase,
                              &t.reportReleaseBase, &t.reportTestBase})
    out.push_back(f->ToUtf8());
  return out;
}

TEST(ServerUrlTexts, AGivenServerIsTheOnlyHost) {
  const std::string server = "http://127.0.0.1:8086";
  server_url_choice::UseServer(rt::String::FromUtf8(server));
  // The destructor undoes the choice on every way out of the test, so the server does not carry
  // over into later tests.
  struct Restore {
    ~Restore() { server_url_choice::ResetForTests(); }
  } restore;
  const ServerUrlTexts& t = ServerUrlTexts::Development();
  for (const std::string& a : Addresses(t)) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check. The added slash matters: without it a port such as 80861 would pass as 8086.
    EXPECT_EQ(a.rfind(server + "/", 0), 0u) << a;
    EXPECT_EQ(a.find(server_url_choice::kDevelopmentHost), std::string::npos) << a;
  }
  // The service's roots are the server's root; the others keep their paths behind it.
  EXPECT_EQ(t.onlineReleaseBase.ToUtf8(), server + "/");
  EXPECT_EQ(t.webTestBase.ToUtf8(), server + "/");
  EXPECT_EQ(t.reportTestBase.ToUtf8(), server + "/dev/report/");

  // Whatever platform code and build kind: the joined URLs too.
  const int32_t code = Config::PlatformCode, variant = Config::PlatformVariant;
  const bool debug = Config::DebugMode;
  const rt::String online = Config::OnlineBaseUrl, web = Config::WebBaseUrl, report = Config::ReportUrl;
  // Three platform codes, three variants and two build kinds give 18 combinations, each joined
  // afresh.
  for (int32_t platform : {0, 2, 3})
    for (int32_t v : {0, 1, 3})
      for (bool d : {false, true}) {
        // Names the failing combination in the message, for example "2 1 0" for platform 2,
        // variant 1 and no debug.
        SCOPED_TRACE(std::to_string(platform) + " " + std::to_string(v) + " " + std::to_string(d));
        Config::PlatformCode = platform;
        Config::PlatformVariant = v;
        Config::DebugMode = d;
        // The boot address lies on the given server as well, so the argument itself brings in no
        // second host.
        Config::SetupServerUrls(rt::String::FromUtf8(server + "/vmf/boot.txt"), t);
        for (const rt::String* url : {&Config::OnlineBaseUrl, &Config::WebBaseUrl, &Config::ReportUrl,
                                      &Config::StoreUrl, &Config::InfoUrl, &Config::EndpointUrlA})
          EXPECT_EQ(url->ToUtf8().rfind(server + "/", 0), 0u) << url->ToUtf8();
      }
  Config::PlatformCode = code;
  Config::PlatformVariant = variant;
  Config::DebugMode = debug;
  Config::OnlineBaseUrl = online;
  Config::WebBaseUrl = web;
  Config::ReportUrl = report;
}

TEST(ServerUrlTexts, WithoutAServerTheTableIsTheBuiltInOne) {
  // A server is chosen first so that the reset has something to undo; otherwise the test would
  // pass even if the reset did nothing.
  server_url_choice::UseServer(rt::String("http://127.0.0.1:9"));
  server_url_choice::ResetForTests();
  for (const std::string& a : Addresses(ServerUrlTexts::Development()))
    EXPECT_EQ(a.rfind(server_url_choice::kDevelopmentHost, 0), 0u) << a;
}

}  // namespace
}  // namespace vmf
