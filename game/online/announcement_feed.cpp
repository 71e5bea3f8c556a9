#include "game/online/announcement_feed.h"

#include <mutex>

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

void AnnouncementFeed::Chain() {
  for (int32_t i = 0; i < Selection.Length(); ++i)
    if (Selection[i]) Selection[i]->ReleaseImage();
  ReleaseImages();
}

}  // namespace game
