#include "framework/media/atlas_manager.h"

#include <map>
#include <string>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/storage/file_storage.h"
#include "runtime/exceptions.h"
#include "runtime/throw.h"

namespace vmf {

namespace {

constexpr int32_t kOnDemandSide = 512;

rt::ByteArray Utf8(const rt::String& s) {
  const std::string u = s.ToUtf8();
  return rt::ByteArray::FromVector(std::vector<uint8_t>(u.begin(), u.end()));
}

rt::String Num(int32_t v) { return rt::String::FromUtf8(std::to_string(v)); }

}  // namespace

rt::Ref<AtlasManager> AtlasManager::GetInstance() {
  // Kept for the whole run: images released at exit still reach it.
  static auto* instance = new rt::Ref<AtlasManager>(rt::New<AtlasManager>());
  return *instance;
}

int32_t AtlasManager::GetCount() {
  std::lock_guard<std::mutex> g(lock_);
  return static_cast<int32_t>(atlases_.size());
}

rt::Ref<TextureAtlas> AtlasManager::GetAtlas(int32_t index) {
  std::lock_guard<std::mutex> g(lock_);
  if (index < 0 || index >= static_cast<int32_t>(atlases_.size())) rt::ThrowIndexOutOfRange();
  return atlases_[static_cast<size_t>(index)];
}

void AtlasManager::Grow(int32_t index) {
  if (index < 0) rt::ThrowArgumentOutOfRange("index");
  std::lock_guard<std::mutex> g(lock_);
  while (static_cast<int32_t>(atlases_.size()) <= index) atlases_.push_back(nullptr);
}

rt::Ref<TextureAtlas> AtlasManager::Slot(int32_t index) {
  std::lock_guard<std::mutex> g(lock_);
  if (index < 0 || index >= static_cast<int32_t>(atlases_.size())) return nullptr;
  return atlases_[static_cast<size_t>(index)];
}

void AtlasManager::SetSlot(int32_t index, const rt::Ref<TextureAtlas>& atlas) {
  std::lock_guard<std::mutex> g(lock_);
  atlases_[static_cast<size_t>(index)] = atlas;
}

void AtlasManager::CreateAtlas(int32_t index, int32_t width, int32_t height, int32_t format, int32_t filter) {
  if (!enabled_) return;
  Grow(index);
  PixelImage::RunOnMain([&] {
    const int32_t f = format == -1 ? 5 : format;
    const int32_t m = filter == -1 ? 0 : filter;
    if (auto atlas = Slot(index)) {
      if (atlas->GetLoaded() == 1) {
        atlas->Destroy();
        SetSlot(index, nullptr);
      } else {
        atlas->RestoreAll();
        auto backing = atlas->GetImage();
        auto t = backing ? backing->GetTexture2D() : nullptr;
        if (t && backing->GetWidth() == width && backing->GetHeight() == height &&
            static_cast<int32_t>(t->format()) == f) {
          atlas->Reset();
          backing->SetFilterMode(m);
        } else {
          atlas->Destroy();
          SetSlot(index, nullptr);
        }
      }
    }
    if (!Slot(index)) SetSlot(index, TextureAtlas::Create(index, width, height, f, m));
  });
}

void AtlasManager::EnsureAtlas(int32_t index, int32_t size) {
  if (auto atlas = Slot(index)) {
    auto backing = atlas->GetImage();
    if (size <= 0 || (backing && backing->GetWidth() == size && backing->GetHeight() == size)) return;
  }
  const int32_t s = size > 0 ? size : kOnDemandSide;
  CreateAtlas(index, s, s, 5, -1);
}

void AtlasManager::DestroyAtlas(int32_t index) {
  PixelImage::RunOnMain([&] {
    if (auto atlas = Slot(index)) {
      atlas->Destroy();
      SetSlot(index, nullptr);
    }
  });
}

void AtlasManager::DestroyAll() {
  PixelImage::RunOnMain([&] {
    for (int32_t i = GetCount() - 1; i >= 0; --i) DestroyAtlas(i);
  });
}

void AtlasManager::RequestRepack(int32_t index) {
  if (!enabled_) return;
  PixelImage::RunOnMain([&] {
    if (index == -1) {
      for (int32_t i = 0; i < GetCount(); ++i)
        if (auto atlas = Slot(i)) TextureAtlas::RequestRepack(atlas);
    } else if (auto atlas = Slot(index)) {
      TextureAtlas::RequestRepack(atlas);
    }
  });
}

int32_t AtlasManager::AddImage(int32_t index, const rt::Ref<PixelImage>& image) {
  int32_t result = 1;
  PixelImage::RunOnMain([&] {
    try {
      if (!Slot(index)) CreateAtlas(index, kOnDemandSide, kOnDemandSide, 5, -1);
      auto atlas = Slot(index);
      if (!atlas) rt::ThrowInvalidOperation("no atlas in the slot");
      auto region = atlas->GetOrAdd(image);
      result = !region ? 1 : (region->reserved || region->valid) ? 0 : 2;
    } catch (const std::exception&) {
      if (Config::LogEnabled) Log::Print(rt::String(kAddFailed) + rt::DescribeException(std::current_exception()));
      result = 1;
    }
  });
  return result;
}

void AtlasManager::RemoveImage(const rt::Ref<PixelImage>& image) {
  PixelImage::RunOnMain([&] {
    auto region = image ? image->GetAtlasRegion() : nullptr;
    if (!region) return;
    if (auto atlas = region->GetAtlas()) atlas->Remove(image);
  });
}

void AtlasManager::RemoveOrRestore(const rt::Ref<PixelImage>& image) {
  PixelImage::RunOnMain([&] {
    auto region = image ? image->GetAtlasRegion() : nullptr;
    if (!region) return;
    auto atlas = region->GetAtlas();
    if (!atlas) return;
    if (image->GetTexture() && !image->GetTexture()->IsDestroyed())
      atlas->Remove(image);
    else
      atlas->Restore(image);
  });
}

void AtlasManager::FlushPending() {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (auto atlas = Slot(i); atlas && atlas->GetApplyPending()) PixelImage::RunOnMain([&] { atlas->Flush(); });
}

void AtlasManager::PackImages(int32_t index, int32_t count, int32_t size, const rt::Array<rt::Ref<PixelImage>>& images,
                              const rt::String& layout) {
  deferApply_ = true;
  try {
    EnsureAtlas(index, size);
    if (!layout.IsNull())
      if (auto atlas = Slot(index)) PixelImage::RunOnMain([&] { atlas->LoadLayout(layout); });
    std::vector<rt::Ref<PixelImage>> pending;
    if (!images.IsNull()) {
      TextureAtlas::SortBySize(images);
      for (const auto& image : images)
        if (image && image->SetAtlasSlot(index) == 2) pending.push_back(image);
    }
    int32_t slot = index;
    bool levelFirst = true;
    while (!pending.empty()) {
      if (levelFirst) {
        if (auto atlas = Slot(slot)) PixelImage::RunOnMain([&] { atlas->Level(); });
        std::vector<rt::Ref<PixelImage>> still;
        for (const auto& image : pending)
          if (image->SetAtlasSlot(slot) == 2) still.push_back(image);
        pending.swap(still);
        if (pending.empty()) break;
        if (++slot > index + count - 1) break;
        EnsureAtlas(slot, size);
        levelFirst = false;
      } else {
        std::vector<rt::Ref<PixelImage>> still;
        for (const auto& image : pending)
          if (image->SetAtlasSlot(slot) == 2) still.push_back(image);
        pending.swap(still);
        levelFirst = true;
      }
    }
  } catch (...) {
    deferApply_ = false;
    FlushPending();
    throw;
  }
  deferApply_ = false;
  FlushPending();
}

void AtlasManager::AttachLoadedAtlas(int32_t index, const rt::Ref<PixelImage>& image, const rt::String& layout,
                                     const rt::Array<rt::String>& skipNames) {
  if (!enabled_) return;
  createWithoutImage_ = true;
  deferApply_ = true;
  auto finish = [&] {
    createWithoutImage_ = false;
    deferApply_ = false;
    FlushPending();
  };
  try {
    const int32_t size = PixelImage::NextPowerOfTwo(std::max(image->GetWidth(), image->GetHeight()));
    EnsureAtlas(index, size);
    if (auto atlas = Slot(index)) {
      PixelImage::RunOnMain([&] { atlas->AttachLoaded(image, layout, skipNames); });
      hasLoadedAtlas_ = true;
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

rt::Ref<PixelImage> AtlasManager::FindInLoaded(const rt::String& name, const rt::Array<uint8_t>& bytes) {
  for (int32_t i = 0; i < GetCount(); ++i) {
    auto atlas = Slot(i);
    if (!atlas || atlas->GetLoaded() == 0) continue;
    rt::Ref<PixelImage> found;
    PixelImage::RunOnMain([&] { found = atlas->ImageFromLayout(name, bytes); });
    if (found) return found;
  }
  return nullptr;
}

void AtlasManager::Dump(const rt::Ref<TextureAtlas>& atlas) {
  if (!atlas || !atlas->GetImage()) return;
  const rt::String base = rt::String(kDumpPrefix) + atlas->GetImage()->GetTag();
  FileStorage::WriteFile(1, false, base + kSuffixTrimmed, atlas->EncodeImage(true));
  FileStorage::WriteFile(1, false, base + kSuffixWhole, atlas->EncodeImage(false));
  FileStorage::WriteFile(1, false, base + kSuffixLayout, Utf8(atlas->SaveLayout()));
  std::u16string unplaced;
  std::u16string duplicates;
  std::map<std::u16string, int32_t> seen;
  for (const auto& image : atlas->GetImages()) {
    auto region = atlas->GetRegion(image);
    const rt::String name = image->GetQualifiedTag();
    if (!region->IsValid()) {
      if (!unplaced.empty()) unplaced += u'\n';
      unplaced += name.Units();
    }
    if (rt::String::IsNullOrEmpty(name)) continue;
    const std::u16string key = (name + "," + Num(region->width) + "," + Num(region->height)).Units();
    if (++seen[key] == 2)
      duplicates += (name + kDuplicateAt + Num(region->width) + kDuplicateBy + Num(region->height) + kDuplicateEnd)
                        .Units();
  }
  if (!unplaced.empty()) FileStorage::WriteFile(1, false, base + kSuffixUnplaced, Utf8(rt::String(unplaced)));
  if (!duplicates.empty())
    FileStorage::WriteFile(1, false, base + kSuffixDuplicates, Utf8(rt::String(duplicates)));
}

void AtlasManager::ResetMarker() {
  FileStorage::DeleteFile(1, kDumpPrefix);
  FileStorage::WriteFile(1, false, kDumpPrefix, rt::ByteArray(0));
}

void AtlasManager::DumpAll() {
  ResetMarker();
  for (int32_t i = 0; i < GetCount(); ++i)
    if (auto atlas = Slot(i); atlas && !atlas->GetImages().empty()) Dump(atlas);
}

void AtlasManager::DumpAt(int32_t index) {
  ResetMarker();
  if (auto atlas = Slot(index); atlas && !atlas->GetImages().empty()) Dump(atlas);
}

}  // namespace vmf
