#include "game/online/announcement_feed.h"

#include <mutex>
#include <string>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/net/online_service_base.h"
#include "runtime/exceptions.h"

namespace game {

rt::Ref<AnnouncementFeed> AnnouncementFeed::Instance() {
  // The hub makes it on the main thread and the session reads it on a worker: one maker at a time.
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  if (!vmf::ContentManifest::Instance) vmf::ContentManifest::Instance = rt::New<AnnouncementFeed>();
  const rt::Ref<AnnouncementFeed> feed = vmf::ContentManifest::Instance.As<AnnouncementFeed>();
  if (!feed) throw rt::InvalidCastException();
  return feed;
}

rt::Array<rt::ByteArray> AnnouncementFeed::FetchContent(const rt::String& version) {
  // The version text is kept from an earlier reply: only its digits go into the address.
  std::string digits;
  for (char c : (version.IsNull() ? std::string() : version.ToUtf8()))
    if (c >= '0' && c <= '9') digits.push_back(c);
  return vmf::OnlineServiceBase::RequestBlobs(rt::String(kFeedPath) + rt::String::FromUtf8(digits), true);
}

rt::Array<rt::ByteArray> AnnouncementFeed::FetchContentFile(const rt::String& name) {
  // Names come from ContentEntry::GetImageFileName, plain by then. A picture the server lacks (or
  // a failed request) is no picture: the pick goes on with the next item.
  try {
    return vmf::OnlineServiceBase::RequestBlobs(rt::String(kFilePath) + name, true);
  } catch (const rt::Exception& e) {
    if (vmf::Config::LogEnabled) vmf::Log::Print(rt::String(kNoFileLog) + rt::String(e.what()));
    return nullptr;
  }
}

void AnnouncementFeed::Chain() {
  for (int32_t i = 0; i < Selection.Length(); ++i)
    if (Selection[i]) Selection[i]->ReleaseImage();
  ReleaseImages();
}

}  // namespace game
