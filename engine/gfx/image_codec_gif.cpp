/*
 * Decodes a GIF held in memory through giflib, drawing the first frame into the target and reading
 * the later ones only to validate them. Records are handled in file order until the terminator: an
 * extension may set the transparent index, and an image record then uses it. The target is opened
 * at the logical screen's size when the first frame arrives, and frame pixels outside that screen
 * are dropped.
 */
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/gfx/image_codec_rows.h"
#include "runtime/exceptions.h"

namespace engine {
namespace {

// pos stays at or below the size of bytes, which keeps the subtraction in ReadFromMemory from
// wrapping.
struct MemoryInput {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
};

// At the end of the data it returns fewer bytes than asked, which giflib treats as a read error.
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

// Closes the decoder on every way out, including the many throws below.
struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    int ignored = 0;
    if (gif) DGifCloseFile(gif, &ignored);
  }
};

}  // namespace

void DecodeGifInto(std::span<const uint8_t> bytes, DecodeTarget& target) {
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
  std::vector<GifByteType> line;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) != GIF_OK) GifFail(gif->Error);
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) != GIF_OK) GifFail(gif->Error);
      // Only control blocks before the first image count, and the last of them wins. block[0] is
      // the length of the data that follows it.
      if (!haveFirst && code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock gcb;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
      }
      // The remaining sub-blocks must be read up to the null one, or the next record type would be
      // read from the middle of this extension.
      while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) GifFail(gif->Error);
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) throw rt::FormatException("GIF data holds an unknown record");
    if (DGifGetImageDesc(gif) != GIF_OK) GifFail(gif->Error);
    const GifImageDesc d = gif->Image;
    if (d.Width < 0 || d.Height < 0) throw rt::FormatException("GIF frame has a negative size");
    const int64_t area = static_cast<int64_t>(d.Width) * d.Height;
    total += area;
    // Two frames of 8000 x 8000 each fit the limit of 67108864, but their sum of 128000000 does
    // not.
    if (area > kMaxDecodedPixels || total > kMaxDecodedPixels) throw rt::FormatException("GIF image is too large");
    line.resize(static_cast<size_t>(d.Width));
    // Later frames are decoded only to be checked; the first lands on the screen row by row,
    // each index through a table of packed colours (0 for the transparent index, as the screen).
    uint32_t colours[256] = {};
    bool known[256] = {};
    int32_t visible = 0;  // the frame's columns inside the screen
    if (!haveFirst) {
      // A frame's own colour table takes precedence over the screen's.
      const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
      if (!map) throw rt::FormatException("GIF image has no colour table");
      const int count = std::min(map->ColorCount, 256);
      for (int i = 0; i < count; ++i) {
        const GifColorType& c = map->Colors[i];
        // Red goes in the lowest byte: 11, 22, 33 (hex) packs to 0xFF332211.
        colours[i] = uint32_t{c.Red} | uint32_t{c.Green} << 8 | uint32_t{c.Blue} << 16 | 0xFF000000u;
        known[i] = true;
      }
      // The transparent index is accepted even when it lies past the end of the colour table.
      if (transparent >= 0 && transparent < 256) {
        colours[transparent] = 0;
        known[transparent] = true;
      }
      target.Open(gif->SWidth, gif->SHeight);
      // On a screen 100 wide, a frame at 90 that is 30 wide shows 10 columns; one starting at 120
      // shows none.
      visible = std::clamp(target.Width() - d.Left, 0, d.Width);
    }
    static constexpr int kOffsets[] = {0, 4, 2, 1}, kJumps[] = {8, 8, 4, 2};
    auto row = [&](int y) {
      if (d.Width <= 0) return;
      // Rows of later frames must be read too, since this moves the decoder on to the next record
      // and exposes corrupt data.
      if (DGifGetLine(gif, line.data(), d.Width) != GIF_OK) GifFail(gif->Error);
      if (haveFirst) return;
      // The whole row is checked, including columns that fall outside the screen.
      for (const GifByteType index : line)
        if (!known[index]) throw rt::FormatException("GIF pixel refers past its colour table");
      const int sy = d.Top + y;
      if (sy >= target.Height() || visible == 0) return;
      uint32_t* out = reinterpret_cast<uint32_t*>(target.Row(sy)) + d.Left;
      for (int32_t x = 0; x < visible; ++x) out[x] = colours[line[static_cast<size_t>(x)]];
    };
    // Interlaced rows arrive in four passes; for a height of 10 the order is 0, 8, then 4, then 2,
    // 6, then 1, 3, 5, 7, 9.
    if (d.Interlace) {
      for (int pass = 0; pass < 4; ++pass)
        for (int y = kOffsets[pass]; y < d.Height; y += kJumps[pass]) row(y);
    } else {
      for (int y = 0; y < d.Height; ++y) row(y);
    }
    haveFirst = true;
  }
  if (!haveFirst) throw rt::FormatException("GIF data holds no image");
}

}  // namespace engine
