#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/gfx/image_codec.h"
#include "runtime/exceptions.h"

namespace engine {
namespace {

struct MemoryInput {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* dst, int count) {
  auto* in = static_cast<MemoryInput*>(gif->UserData);
  size_t n = std::min(static_cast<size_t>(std::max(count, 0)), in->bytes.size() - in->pos);
  std::memcpy(dst, in->bytes.data() + in->pos, n);
  in->pos += n;
  return static_cast<int>(n);
}

[[noreturn]] void GifFail(int code) {
  const char* text = GifErrorString(code);
  throw rt::FormatException(
      rt::String::FromUtf8(std::string("GIF data is corrupt: ") + (text ? text : "unknown error")));
}

struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    int ignored = 0;
    if (gif) DGifCloseFile(gif, &ignored);
  }
};

}  // namespace

RgbaImage DecodeGif(std::span<const uint8_t> bytes) {
  MemoryInput input{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&input, ReadFromMemory, &error);
  if (!gif) GifFail(error);
  GifCloser closer{gif};
  if (static_cast<int64_t>(gif->SWidth) * gif->SHeight > kMaxDecodedPixels)
    throw rt::FormatException("GIF image is too large");
  // Frames are read one by one (not slurped) so that each frame's size and their sum are checked
  // before any pixels are allocated: a tiny file may claim frames of gigabytes.
  int transparent = NO_TRANSPARENT_COLOR;
  bool haveFirst = false;
  int64_t total = 0;
  std::vector<GifByteType> first;  // the first frame's colour indexes
  GifImageDesc firstDesc{};
  std::vector<GifColorType> firstMap;
  std::vector<GifByteType> scratch;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) != GIF_OK) GifFail(gif->Error);
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) != GIF_OK) GifFail(gif->Error);
      if (!haveFirst && code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock gcb;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
      }
      while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) GifFail(gif->Error);
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) throw rt::FormatException("GIF data holds an unknown record");
    if (DGifGetImageDesc(gif) != GIF_OK) GifFail(gif->Error);
    const GifImageDesc& d = gif->Image;
    if (d.Width < 0 || d.Height < 0) throw rt::FormatException("GIF frame has a negative size");
    const int64_t area = static_cast<int64_t>(d.Width) * d.Height;
    total += area;
    if (area > kMaxDecodedPixels || total > kMaxDecodedPixels) throw rt::FormatException("GIF image is too large");
    // giflib appends every frame's descriptor to SavedImages; nothing here needs them kept.
    std::vector<GifByteType>* target = &scratch;
    if (!haveFirst) {
      firstDesc = d;
      const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
      if (!map) throw rt::FormatException("GIF image has no colour table");
      firstMap.assign(map->Colors, map->Colors + map->ColorCount);
      first.assign(static_cast<size_t>(area), 0);
      target = &first;
    } else {
      scratch.assign(static_cast<size_t>(d.Width), 0);
    }
    static constexpr int kOffsets[] = {0, 4, 2, 1}, kJumps[] = {8, 8, 4, 2};
    auto row = [&](int y) {
      GifByteType* at = haveFirst ? scratch.data() : target->data() + static_cast<size_t>(y) * d.Width;
      if (d.Width > 0 && DGifGetLine(gif, at, d.Width) != GIF_OK) GifFail(gif->Error);
    };
    if (d.Interlace) {
      for (int pass = 0; pass < 4; ++pass)
        for (int y = kOffsets[pass]; y < d.Height; y += kJumps[pass]) row(y);
    } else {
      for (int y = 0; y < d.Height; ++y) row(y);
    }
    haveFirst = true;
  }
  if (!haveFirst) throw rt::FormatException("GIF data holds no image");

  RgbaImage out(gif->SWidth, gif->SHeight);
  const GifImageDesc& d = firstDesc;
  for (int y = 0; y < d.Height; ++y) {
    int sy = d.Top + y;
    for (int x = 0; x < d.Width; ++x) {
      int sx = d.Left + x;
      int index = first[static_cast<size_t>(y) * d.Width + x];
      if (index == transparent) continue;
      if (index >= static_cast<int>(firstMap.size())) throw rt::FormatException("GIF pixel refers past its colour table");
      if (sx >= out.width || sy >= out.height) continue;
      uint8_t* p = out.At(sx, sy);
      const GifColorType& c = firstMap[static_cast<size_t>(index)];
      p[0] = c.Red;
      p[1] = c.Green;
      p[2] = c.Blue;
      p[3] = 255;
    }
  }
  return out;
}

}  // namespace engine
