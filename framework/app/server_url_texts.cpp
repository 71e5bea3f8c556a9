/*
 * Keeps one table of server addresses for the whole process, filled with loopback defaults on
 * first use. Readers get a constant reference to that same table, and UseServer rewrites it in
 * place.
 */
#include "framework/app/server_url_texts.h"

#include "framework/app/server_url_choice.h"

namespace vmf {

namespace {

// Entries without a host are fragments that are joined to a base later, so UseServer has no need
// to touch them.
ServerUrlTexts BuiltIn() {
  ServerUrlTexts s;
  s.rebuiltBase = "http://127.0.0.1:8080/vmf/v";
  s.rebuiltTail = "/boot.txt";
  s.endpointDir = "api/";
  s.endpointA = "load?p=";
  s.endpointB = "save?p=";
  s.endpointC = "event?p=";
  s.endpointD = "rank?p=";
  s.endpointVersion = "&v=";
  s.info = "info.txt";
  s.storePath = "store/";
  s.storeVersion = "?v=";
  s.store2 = "http://127.0.0.1:8080/store/p2/app";
  s.store2Variant1 = "-a";
  s.store2Variant2 = "-b";
  s.store2SecondaryBuild = "-intl";
  s.store2Version = "?v=";
  s.storeTail = "&from=app";
  s.variant3Head = "http://127.0.0.1:8080/store/p2v3/";
  s.variant3Release = "release";
  s.variant3Debug = "debug";
  s.variant3Middle = "/app";
  s.variant3ReleaseTail = "";
  s.variant3DebugTail = "?debug=1";
  s.store3Secondary = "http://127.0.0.1:8080/store/p3/intl?v=";
  s.store3Primary = "http://127.0.0.1:8080/store/p3/main?v=";
  s.onlineTestBase = "http://127.0.0.1:8080/dev/online/";
  s.onlineReleaseBase = "http://127.0.0.1:8080/online/";
  s.webTestBase = "http://127.0.0.1:8080/dev/web/";
  s.webReleaseBase = "http://127.0.0.1:8080/web/";
  s.reportReleaseBase = "http://127.0.0.1:8080/report/";
  s.reportTestBase = "http://127.0.0.1:8080/dev/report/";
  s.reportPath = "post";
  return s;
}

// Built on the first call, so it can be used during static initialisation in other files.
ServerUrlTexts& Table() {
  static ServerUrlTexts t = BuiltIn();
  return t;
}

}  // namespace

const ServerUrlTexts& ServerUrlTexts::Development() { return Table(); }

void server_url_choice::ResetForTests() { Table() = BuiltIn(); }

void server_url_choice::UseServer(const rt::String& server) {
  ServerUrlTexts& t = Table();
  const rt::String host(kDevelopmentHost);
  // Replaces just the host: the development host followed by "/vmf/v" becomes the server followed
  // by "/vmf/v". A field already moved no longer matches, so changing to a second server needs
  // ResetForTests first.
  for (rt::String* field : {&t.rebuiltBase, &t.store2, &t.variant3Head, &t.store3Secondary, &t.store3Primary,
                            &t.reportReleaseBase, &t.reportTestBase}) {
    if (field->StartsWith(host)) *field = server + field->Substring(host.Length());
  }
  const rt::String root = server + "/";
  // Test and release bases become equal here, and their former paths are dropped.
  t.onlineTestBase = t.onlineReleaseBase = t.webTestBase = t.webReleaseBase = root;
}

}  // namespace vmf
