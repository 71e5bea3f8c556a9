// The usage log's queue as the preferences keep it, of any text: Init loads the items before the
// first damaged line, or all of them, and never fails; nothing is sent (the network is off).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/player_prefs.h"
#include "framework/app/config.h"
#include "framework/net/net_protocol.h"
#include "framework/net/usage_log.h"
#include "framework/storage/prefs_store.h"
#include "fuzz/scratch_folder.h"

namespace {
std::string g_prefs;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_prefs = vmf_fuzz::MakeScratchFolder("usage_log_queue") + "/prefs.json";
  vmf::Config::LogEnabled = false;
  vmf::Config::NetworkEnabled = false;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::PlayerPrefs::SetFilePath(g_prefs);
  vmf::PrefsStore::SetString(vmf::net_protocol::kUsageQueueKey, rt::String::FromUtf8(text));
  vmf::UsageLog::DisableForTests();
  vmf::UsageLog::Init();
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  const auto queue = vmf::UsageLog::QueueForTests();
  if (queue.size() > lines) std::abort();
  for (const auto& item : queue)
    if (item.url.IsNull()) std::abort();
  vmf::UsageLog::DisableForTests();
  engine::PlayerPrefs::ResetForTests();
  return 0;
}
