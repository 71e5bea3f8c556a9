/*
 * Loads a list of names with three texts each, then one image per name, and keeps them in parallel
 * vectors that share an index. LoadAll drives it: the server's list comes first, and the cached
 * one is read when no list arrives. Any bad line, refused name, or missing or undecodable image
 * ends the load with Loaded not set. The cache is written after every image has decoded, and only
 * for a server list.
 */
#include "game/online_scenes/image_cache_scene.h"

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/string_factory.h"
#include "framework/base/string_util.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/file_storage.h"
#include "framework/text/language.h"
#include "game/state/game_config.h"

namespace game {

namespace {

rt::String Base() {
  const rt::String base = vmf::Config::OnlineBaseUrl.IsNull() ? rt::String::Empty() : vmf::Config::OnlineBaseUrl;
  // Makes the base end in one slash so that paths can be appended; an empty base stays empty.
  return base.Length() == 0 || base.EndsWith(u"/") ? base : base + "/";
}

rt::String CacheName(const rt::String& name) {
  return vmf::Config::LocalizePlatformText(rt::String(ImageCacheScene::kCachePrefix) + name);
}

void LogLine(const rt::String& text) {
  if (vmf::Config::LogEnabled) vmf::Log::Print(text);
}

}  // namespace

rt::Ref<ImageCacheScene> ImageCacheScene::GetInstance() {
  if (!Instance) {
    // The scene is not pushed, so its Start is called here, once per instance.
    Instance = rt::New<ImageCacheScene>();
    Instance->Start();
  }
  return Instance;
}

bool ImageCacheScene::Start() {
  GameScreenBase::Start();
  return false;
}

rt::String ImageCacheScene::ListBaseUrl() {
  return Base() + (GameConfig::AlternateServer ? kAlternateListPath : kListPath);
}

rt::String ImageCacheScene::ImageBaseUrl() { return Base() + kImagePath; }

bool ImageCacheScene::IsPlainName(const rt::String& name) {
  // ".." is refused anywhere in the name, so "a..b" fails as well.
  if (name.IsNull() || name.Length() == 0 || name.IndexOf(u"..") >= 0) return false;
  for (int32_t i = 0; i < name.Length(); ++i) {
    const char16_t c = name[i];
    // A colon makes the storage read the name as a whole path of its own.
    if (c == u'/' || c == u'\\' || c == u':' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

rt::Array<rt::String> ImageCacheScene::FetchList() {
  ListBytes = nullptr;
  // The hyphen is dropped for the address: a code "pt-BR" would ask for "images/list/ptBR".
  const rt::String code = vmf::Language::GetCode().Replace(u"-", u"");
  try {
    // The raw bytes stay in ListBytes because LoadAll writes them to the cache unchanged. A failed
    // request and an empty answer both end as null, which sends LoadAll to the cached list.
    ListBytes = vmf::OnlineServiceBase::Request(ListBaseUrl() + code, rt::ByteArray());
  } catch (...) {
    LogLine(kNoListLog);
    ListBytes = nullptr;
  }
  if (ListBytes.IsNull() || ListBytes.Length() == 0) {
    ListBytes = nullptr;
    return nullptr;
  }
  return vmf::StringUtil::Split(vmf::StringFactory::FromUtf8(ListBytes), rt::String(kLineSeparator));
}

bool ImageCacheScene::FillColumns(const rt::Array<rt::String>& lines) {
  // The four columns are refilled together and stay equal in length. A false result leaves the
  // lines read so far in place.
  Names.clear();
  ColumnB.clear();
  ColumnC.clear();
  ColumnD.clear();
  for (int32_t i = 0; i < lines.Length(); ++i) {
    const rt::Array<rt::String> f = vmf::StringUtil::Split(lines[i], rt::String(kFieldSeparator));
    if (f.Length() < 4) {
      // The columns cannot be built from such a line: the load ends here.
      LogLine(kBadLineLog);
      return false;
    }
    Names.push_back(f[0]);
    ColumnB.push_back(f[1]);
    ColumnC.push_back(f[2]);
    ColumnD.push_back(f[3]);
  }
  return true;
}

rt::ByteArray ImageCacheScene::ImageFor(const rt::String& name) {
  // A cached copy wins even when the list is new, so a changed image under an old name is not
  // fetched while that copy exists.
  if (vmf::FileStorage::FileExists(kStorageKind, rt::String(kCachePrefix) + name))
    return vmf::FileStorage::ReadFile(kStorageKind, false, CacheName(name));
  try {
    const rt::ByteArray bytes = vmf::HttpRequestPool::RequestFirst(ImageBaseUrl() + name, rt::ByteArray(), false);
    return bytes.IsNull() || bytes.Length() == 0 ? rt::ByteArray() : bytes;
  } catch (...) {
    LogLine(rt::String(kNoImageLog) + name);
    return nullptr;
  }
}

void ImageCacheScene::LoadAll() {
  const rt::Array<rt::String> fetched = FetchList();
  bool fromServer = false;
  if (!fetched.IsNull() && fetched.Length() > 0) {
    // A malformed server list ends the load; the cached list is not tried in its place.
    if (!FillColumns(fetched)) return;
    fromServer = true;
  } else if (vmf::FileStorage::FileExists(kStorageKind, rt::String(kCachePrefix) + kListName)) {
    const rt::ByteArray cached = vmf::FileStorage::ReadFile(kStorageKind, false, CacheName(kListName));
    if (cached.IsNull() ||
        !FillColumns(vmf::StringUtil::Split(vmf::StringFactory::FromUtf8(cached), rt::String(kLineSeparator))))
      return;
  } else {
    LogLine(kNoCacheLog);
    return;
  }
  // One slot per name, null until loaded. After a failure the slots from that point on may still
  // be null, so check Loaded before using them.
  ImageBytes.assign(Names.size(), nullptr);
  Textures.assign(Names.size(), nullptr);
  for (size_t i = 0; i < Names.size(); ++i) {
    // A name that could leave the cache folder counts as a missing image.
    if (!IsPlainName(Names[i])) {
      LogLine(rt::String(kNoImageLog) + "(refused name)");
      return;
    }
    const rt::ByteArray bytes = ImageFor(Names[i]);
    if (bytes.IsNull() || bytes.Length() == 0) return;
    ImageBytes[i] = bytes;
    try {
      Textures[i] = vmf::PixelImage::Load(bytes, -1, -1);
    } catch (...) {
      // An image that does not decode stops the load; nothing is written.
      LogLine(rt::String(kNoImageLog) + Names[i]);
      return;
    }
  }
  // Images fetched while working from the cached list are not written back. The list goes last, so
  // an interrupted write does not leave a new list ahead of its images.
  if (fromServer) {
    for (size_t i = 0; i < Names.size(); ++i)
      vmf::FileStorage::WriteFile(kStorageKind, false, CacheName(Names[i]), ImageBytes[i]);
    vmf::FileStorage::WriteFile(kStorageKind, false, CacheName(kListName),
                                ListBytes.IsNull() ? rt::ByteArray(0) : ListBytes);
  }
  Loaded = true;
}

}  // namespace game
