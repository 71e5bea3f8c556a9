// The announcement feed's content: items of a per-language content table (a Huffman-packed text,
// one row per item, one cell per language), their weights, and a weighted random pick with
// images from the shipped archive, a local cache or the online service.
//
// Table text: rows split at kRowSeparator, cells at kColumnSeparator (column 0 the item number,
// then one cell per language index); a cell is text|link|image variant|priority|weights, the
// weights "code:weight;code:weight..." with the default weight in the first pair.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "framework/media/pixel_image.h"
#include "framework/media/resource_archive.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf::content_texts {

inline constexpr const char* kArchive = "content_feed.vpk";  // storage kind 3
inline constexpr const char* kTableFile = "feed.tbl";
inline constexpr const char* kVersionFile = "feed_version.txt";
inline constexpr const char* kLocalPrefix = "feed_";  // storage kind 1
inline constexpr const char* kImagePrefix = "feed_image_";
inline constexpr const char* kImageExtension = ".png";
inline constexpr const char* kLinkBefore = "https://feed.vmf.invalid/";
inline constexpr const char* kLinkAfter = "/{0}";
inline constexpr const char* kCompleteLinkMarker = "://";
inline constexpr const char* kCharset = "UTF-8";
inline constexpr const char* kRowSeparator = "\n";
inline constexpr const char* kColumnSeparator = "\t";
inline constexpr const char* kFieldSeparator = "|";
inline constexpr const char* kListSeparator = ";";
inline constexpr const char* kPairSeparator = ":";
inline constexpr const char* kDeveloperFolder = "data/feed";
inline constexpr const char* kDeveloperTable = "feed.tbl";
inline constexpr const char* kWroteLog = "Content: wrote ";
inline constexpr const char* kWroteLogEnd = "";
inline constexpr const char* kUnsafeVariantLog = "Content: an image variant that is no plain name, item ";
inline constexpr const char* kRefreshRefusedLog = "Content: the refreshed table is not used: ";

}  // namespace vmf::content_texts

namespace vmf {

class ContentEntry : public rt::Object {
  RT_CLASS("vmf.ContentEntry")

 public:
  static constexpr int32_t kHighestId = 32766;  // shown counts are stored as int16 lengths

  // Fills the item from a table cell; a cell of fewer than five fields, or numbers that are not
  // decimal, raise.
  void Parse(int32_t row, const rt::String& cell);
  int32_t get_Id() const { return Id; }
  rt::String get_Text() const { return Text; }
  rt::String get_Link() const { return Link; }
  int32_t get_Priority() const { return Priority; }
  rt::Ref<PixelImage> get_Image() const { return Image; }
  // 0 means the item is not offered.
  int32_t GetWeight() const;
  // Null when the variant is not a plain name (letters, digits, '_', '-').
  rt::String GetImageFileName() const;
  // From the shipped archive, else the local cache; errors are logged. True when it has an image.
  bool LoadImage();
  void ReleaseImage();
  // From the open archive, the local cache, or (when allowed) the service, cached locally.
  bool LoadImageFrom(const rt::Ref<ResourceArchive>& archive, bool fetch);

  int32_t Id = 0;
  rt::String Text;
  rt::String Link;
  rt::String ImageVariant;
  int32_t Priority = 0;
  std::vector<std::array<int32_t, 2>> Weights;
  rt::Ref<PixelImage> Image;
};

class ContentManifest : public rt::Object {
  RT_CLASS("vmf.ContentManifest")

 public:
  static constexpr int32_t kPriorityBonus = 10000000;

  static inline rt::Ref<ContentManifest> Instance;
  static rt::Ref<ContentManifest> get_Instance() { return Instance; }

  // Refreshes the table from the service and picks `wanted` items with images.
  void Scan(int32_t wanted);
  // The local or shipped table without the service and without picking, when nothing is loaded.
  void LoadCached();
  // Replaces Entries with the items of the current language; a failure keeps the old ones.
  void LoadEntries(const rt::ByteArray& bytes);
  bool HasSelection() const { return Selection.Length() > 0; }
  rt::Array<rt::Ref<ContentEntry>> GetSelection() const { return Selection; }
  void ReleaseImages();
  // int16 count, then one byte per count (clamped to 255).
  rt::ByteArray SaveShownCounts() const;
  void LoadShownCounts(const rt::ByteArray& bytes);
  void Prepare() {}

  static rt::ByteArray ReadLocalFile(const rt::String& name);
  static void WriteLocalFile(const rt::String& name, const rt::ByteArray& bytes);
  static bool LocalFileExists(const rt::String& name);

  rt::String LinkFormat;
  rt::Array<rt::Ref<ContentEntry>> Entries = rt::Array<rt::Ref<ContentEntry>>(0);
  rt::Array<int32_t> ShownCounts = rt::Array<int32_t>(0);
  rt::Array<rt::Ref<ContentEntry>> Selection = rt::Array<rt::Ref<ContentEntry>>(0);

 private:
  void SetLinkFormat();
  void UpdateDeveloperTable(const rt::Array<rt::ByteArray>& reply);
  void UpdateDeveloperImages(const rt::ByteArray& table);
};

}  // namespace vmf
