// The atlas layout text (columns, then one line per image: name,x,y,width,height,opacity class),
// attaching a saved atlas texture, and the atlas's PNG export.
#include <set>
#include <string>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/engine_compat.h"
#include "framework/media/texture_atlas.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"
#include "runtime/throw.h"

namespace vmf {

namespace {

rt::String Num(int32_t v) { return rt::String::FromUtf8(std::to_string(v)); }

int32_t Field(const rt::Array<rt::String>& fields, int32_t i) {
  if (i >= fields.Length()) rt::ThrowFormat("an atlas layout line has too few fields");
  return rt::ParseInt32(fields[i]);
}

rt::String Line(const rt::Array<rt::String>& lines, int32_t i) {
  if (i >= lines.Length()) rt::ThrowFormat("the atlas layout ends early");
  return lines[i];
}

rt::Array<uint8_t> EncodeTexture(const rt::Ref<PixelImage>& image) {
  auto t = image->GetTexture2D();
  if (!t) rt::ThrowInvalidOperation("the atlas has no texture to export");
  return rt::Unbox<rt::ByteArray>(EngineCompat::GetVersioned(t));
}

}  // namespace

rt::String TextureAtlas::SaveLayout() const {
  std::u16string out;
  auto line = [&](const rt::String& s) {
    if (!out.empty()) out += u'\n';
    out += s.Units();
  };
  line(Num(static_cast<int32_t>(columns_.size())));
  for (const AtlasColumn& c : columns_) line(Num(c.x) + "," + Num(c.y));
  std::vector<rt::Ref<AtlasRegion>> named;
  for (const auto& i : order_) {
    if (rt::String::IsNullOrEmpty(i->GetTag())) {
      if (Config::LogEnabled) Log::Print(rt::String(kUnnamedImage) + i->ToString());
      continue;
    }
    named.push_back(images_.at(i.Get()));
  }
  line(Num(static_cast<int32_t>(named.size())));
  for (const auto& r : named) {
    const bool placed = r->valid;
    line(r->image->GetQualifiedTag() + "," + Num(placed ? r->x : -1) + "," + Num(placed ? r->y : -1) + "," +
         Num(r->width) + "," + Num(r->height) + "," + Num(r->image->GetOpacityClass()));
  }
  return rt::String(out);
}

void TextureAtlas::LoadLayout(const rt::String& text, const rt::Array<rt::String>& skipNames) {
  saved_.clear();
  Reset();
  std::set<std::u16string> skip;
  if (!skipNames.IsNull())
    for (const rt::String& n : skipNames) {
      if (n.IsNull()) continue;
      skip.insert(n.Units());
      if (n.IndexOf(u'.') < 0) skip.insert((n + kImageExtension).Units());
    }
  try {
    if (text.IsNull()) rt::ThrowFormat("no atlas layout text");
    const rt::Array<rt::String> lines = text.Split(u'\n');
    const int32_t n = rt::ParseInt32(Line(lines, 0));
    if (n < 0) rt::ThrowFormat("a negative column count");
    // One line per column: a count the text cannot hold allocates nothing.
    if (n > lines.Length() - 1) rt::ThrowFormat("more columns than the layout has lines");
    savedColumns_.assign(static_cast<size_t>(n), {});
    for (int32_t i = 0; i < n; ++i) {
      const rt::Array<rt::String> f = Line(lines, 1 + i).Split(u',');
      savedColumns_[static_cast<size_t>(i)].Set(Field(f, 0), Field(f, 1));
    }
    const int32_t m = rt::ParseInt32(Line(lines, 1 + n));
    for (int32_t j = 0; j < m; ++j) {
      const rt::Array<rt::String> f = Line(lines, 2 + n + j).Split(u',');
      if (skip.count(f[0].Units())) continue;
      auto entry = rt::New<AtlasRegion>();
      entry->x = Field(f, 1);
      entry->y = Field(f, 2);
      entry->width = Field(f, 3);
      entry->height = Field(f, 4);
      entry->savedTransparency = f.Length() > 5 ? Field(f, 5) : 0;
      entry->reserved = true;
      saved_[SavedKey(f[0], entry->width, entry->height).Units()] = entry;
      if (entry->x != -1) RegisterCells(entry);
    }
    const size_t k = std::min(columns_.size(), savedColumns_.size());
    for (size_t i = 0; i < k; ++i) columns_[i] = savedColumns_[i];
  } catch (const std::exception&) {
    if (Config::LogEnabled) Log::Print(rt::String(kLayoutRead) + rt::DescribeException(std::current_exception()));
    saved_.clear();
  }
}

void TextureAtlas::AttachLoaded(const rt::Ref<PixelImage>& image, const rt::String& text,
                                const rt::Array<rt::String>& skipNames) {
  if (image_ && image_ != image) image_->Release();
  image_ = image;
  NameBacking();
  loaded_ = 1;
  LoadLayout(text, skipNames);
  layoutChanged_ = false;
  applyPending_ = false;
}

rt::Ref<PixelImage> TextureAtlas::ImageFromLayout(const rt::String& name, const rt::Array<uint8_t>& bytes) {
  if (loaded_ != 1 || !image_ || bytes.IsNull()) return nullptr;
  const rt::Array<int32_t>& size = PixelImage::ReadImageSize(bytes);
  auto it = saved_.find(SavedKey(name, size[0], size[1]).Units());
  if (it == saved_.end()) return nullptr;
  const rt::Ref<AtlasRegion>& entry = it->second;
  auto image = rt::New<PixelImage>(image_->GetTexture());
  image->width_ = entry->width;
  image->height_ = entry->height;
  image->SetOpacityClass(entry->savedTransparency);
  image->SetTag(name);
  auto region = rt::New<AtlasRegion>(rt::Ref<TextureAtlas>(std::static_pointer_cast<TextureAtlas>(shared_from_this())));
  region->image = image;
  region->width = entry->width;
  region->height = entry->height;
  region->x = entry->x;
  region->y = entry->y;
  region->valid = region->reserved = true;
  images_[image.Get()] = region;
  order_.push_back(image);
  image->SetAtlasIndex(id_);
  image->SetAtlasRegion(region);
  RegisterCells(region);
  return image;
}

rt::Array<uint8_t> TextureAtlas::EncodeImage(bool trim) const {
  if (!trim) return EncodeTexture(image_);
  try {
    int32_t uw = 0, uh = 0;
    for (const auto& [key, r] : images_)
      if (r->valid) uw = std::max(uw, r->x + r->width), uh = std::max(uh, r->y + r->height);
    if (uw == 0 || uh == 0) rt::ThrowInvalidOperation("nothing is placed in the atlas");
    const int32_t W = image_->GetWidth();
    const rt::Array<engine::Color> all = image_->GetPixels(0, 0, W, image_->GetHeight(), nullptr, 0);
    rt::Array<engine::Color> used(uw * uh);
    for (int32_t r = 0; r < uh; ++r)
      for (int32_t c = 0; c < uw; ++c) used[r * uw + c] = all[r * W + c];
    auto temp = PixelImage::CreateEmpty(uw, uh, 5, -1);
    rt::Array<uint8_t> bytes;
    try {
      temp->SetPixels(0, 0, uw, uh, used, 0);
      bytes = EncodeTexture(temp);
    } catch (...) {
      temp->Release();
      throw;
    }
    temp->Release();
    return bytes;
  } catch (const std::exception&) {
    if (Config::LogEnabled) Log::Print(rt::String(kTrimFailed) + rt::DescribeException(std::current_exception()));
    return EncodeTexture(image_);
  }
}

}  // namespace vmf
