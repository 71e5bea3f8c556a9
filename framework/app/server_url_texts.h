// The fixed texts from which Config::SetupServerUrls joins the server URLs. Hosts are deployment
// settings: the application passes its own table; Development() points at a loopback server.
#pragma once

#include "runtime/string.h"

namespace vmf {

struct ServerUrlTexts {
  // Base URL rebuilt for platform codes 2 and 3: rebuiltBase + version + "/" + server name + rebuiltTail.
  rt::String rebuiltBase;
  rt::String rebuiltTail;
  rt::String endpointDir;  // between the base folder and the endpoint names (other platform codes)
  rt::String endpointA, endpointB, endpointC, endpointD;
  rt::String endpointVersion;  // between the server path and the version
  rt::String info;
  rt::String storePath;     // behind the host root
  rt::String storeVersion;  // between the server path and the version
  // Store URL of platform code 2: store2 [+ variant1 | variant2] [+ secondaryBuild] + store2Version + version +
  // storeTail.
  rt::String store2, store2Variant1, store2Variant2, store2SecondaryBuild, store2Version;
  rt::String storeTail;
  // Store URL of platform code 2, variant 3: variant3Head + (release | debug) + variant3Middle + (release | debug
  // tail).
  rt::String variant3Head, variant3Release, variant3Debug, variant3Middle, variant3ReleaseTail, variant3DebugTail;
  // Store URL of platform code 3: (secondary | primary build) + version + storeTail.
  rt::String store3Secondary, store3Primary;
  rt::String onlineTestBase, onlineReleaseBase;
  rt::String webTestBase, webReleaseBase;
  rt::String reportReleaseBase, reportTestBase, reportPath;

  static const ServerUrlTexts& Development();
};

}  // namespace vmf
