#include <gif_lib.h>

#include <algorithm>
#include <cstring>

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
  if (DGifSlurp(gif) != GIF_OK) GifFail(gif->Error);
  if (gif->ImageCount < 1) throw rt::FormatException("GIF data holds no image");
  const SavedImage& frame = gif->SavedImages[0];
  const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
  if (!map) throw rt::FormatException("GIF image has no colour table");
  GraphicsControlBlock gcb;
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  if (DGifSavedExtensionToGCB(gif, 0, &gcb) != GIF_OK) gcb.TransparentColor = NO_TRANSPARENT_COLOR;

  RgbaImage out(gif->SWidth, gif->SHeight);
  const GifImageDesc& d = frame.ImageDesc;
  for (int y = 0; y < d.Height; ++y) {
    int sy = d.Top + y;
    for (int x = 0; x < d.Width; ++x) {
      int sx = d.Left + x;
      int index = frame.RasterBits[static_cast<size_t>(y) * d.Width + x];
      if (index == gcb.TransparentColor) continue;
      if (index >= map->ColorCount) throw rt::FormatException("GIF pixel refers past its colour table");
      if (sx >= out.width || sy >= out.height) continue;
      uint8_t* p = out.At(sx, sy);
      const GifColorType& c = map->Colors[index];
      p[0] = c.Red;
      p[1] = c.Green;
      p[2] = c.Blue;
      p[3] = 255;
    }
  }
  return out;
}

}  // namespace engine
