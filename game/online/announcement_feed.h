// The game's announcements: the framework's content manifest under the game's own class, kept in
// the manifest's instance slot so that both accessors give the same object. The hub stores its
// block (the shown counts) with its online data.
#pragma once

#include <cstdint>

#include "framework/text/content_manifest.h"
#include "runtime/array.h"

namespace game {

class AnnouncementFeed : public vmf::ContentManifest {
  RT_CLASS("game.AnnouncementFeed")

 public:
  // Creates the feed in an empty slot; another manifest class in the slot raises an invalid cast.
  static rt::Ref<AnnouncementFeed> Instance();
  // Picks one announcement (worker thread of the online session).
  void Refresh() { Scan(1); }
  bool HasPayload() const { return HasSelection(); }
  rt::Array<rt::Ref<vmf::ContentEntry>> GetPayload() const { return GetSelection(); }
  // Releases the picture of every entry, the selected ones among them.
  void Chain();

  // The service's content requests, for its FetchEntry and FetchEntryUnchecked: the table and its
  // version when the server has a newer one than `version` (null or no blocks otherwise), and a
  // picture by name (block 0 its bytes; null when the server has none). Worker thread; a failed
  // table request raises.
  static constexpr const char* kFeedPath = "announce/feed/";
  static constexpr const char* kNoFileLog = "Announcements: no picture from the server: ";
  static constexpr const char* kFilePath = "announce/file/";
  static rt::Array<rt::ByteArray> FetchContent(const rt::String& version);
  static rt::Array<rt::ByteArray> FetchContentFile(const rt::String& name);

  // The feed's block in the hub's online data, and its reading back (a damaged block raises).
  static rt::ByteArray SaveBlock() { return Instance()->SaveShownCounts(); }
  static void LoadBlock(const rt::ByteArray& bytes) { Instance()->LoadShownCounts(bytes); }
};

}  // namespace game
