// The image cache (scene 913, never pushed, draws nothing): a list on the game's web server names
// images, one line each with three texts; every image is read from its cached copy in the writable
// storage or fetched, made a texture, and, when the list came from the server, the list and the
// images are written back to the cache. Without the server the cached list and images serve.
// Server names become file names only when they are plain names.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/media/pixel_image.h"
#include "game/app/game_screen_base.h"

namespace game {

class ImageCacheScene : public GameScreenBase {
  RT_CLASS("game.ImageCacheScene")

 public:
  static constexpr int32_t SceneId = 913;
  static constexpr int32_t kStorageKind = 1;
  static constexpr const char* kListPath = "images/list/";
  static constexpr const char* kAlternateListPath = "images2/list/";
  static constexpr const char* kImagePath = "images/file/";
  static constexpr const char* kLineSeparator = "\n";
  static constexpr const char* kFieldSeparator = "#";
  static constexpr const char* kCachePrefix = "imgcache_";
  static constexpr const char* kListName = "list.txt";
  static constexpr const char* kName = "ImageCacheScene";
  static constexpr const char* kNoListLog = "image cache: no list from the server";
  static constexpr const char* kNoCacheLog = "image cache: no list, none cached";
  static constexpr const char* kNoImageLog = "image cache: no image ";
  static constexpr const char* kBadLineLog = "image cache: a list line has fewer than four fields";

  ImageCacheScene() : GameScreenBase(SceneId) {}
  static rt::Ref<ImageCacheScene> GetInstance();
  static void ResetInstance() { Instance = nullptr; }

  // Loads the list and the images on the caller's thread.
  void LoadAll();
  bool Start() override;
  bool OnFinish() override {
    GameScreenBase::OnFinish();
    return true;
  }
  rt::String GetName() const { return kName; }

  // The list's base address (by the switch) and the images' address.
  static rt::String ListBaseUrl();
  static rt::String ImageBaseUrl();
  // A server name that may be a file name: not empty, no separator, colon, "..", NUL or control
  // character.
  static bool IsPlainName(const rt::String& name);

  // ---- fields, in order
  rt::ByteArray ListBytes;
  std::vector<rt::String> Names;
  std::vector<rt::ByteArray> ImageBytes;
  std::vector<rt::Ref<vmf::PixelImage>> Textures;
  std::vector<rt::String> ColumnB, ColumnC, ColumnD;
  bool Loaded = false;

  static inline rt::Ref<ImageCacheScene> Instance;

 private:
  rt::Array<rt::String> FetchList();
  bool FillColumns(const rt::Array<rt::String>& lines);
  rt::ByteArray ImageFor(const rt::String& name);
};

}  // namespace game
