// The image header readers (size, opacity class, GIF palette, format) and the part table reader
// on any bytes: an answer or one of the runtime's failures, never a read outside the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/media/pixel_image.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rt::Array<uint8_t> bytes = rt::Array<uint8_t>::FromVector(std::vector<uint8_t>(data, data + size));
  try {
    const rt::Array<int32_t>& s = vmf::PixelImage::ReadImageSize(bytes);
    if (s.Length() != 2) std::abort();
  } catch (const rt::Exception&) {
  }
  try {
    const int32_t k = vmf::PixelImage::HeaderOpacityClass(bytes);
    if (k < -1 || k > 3) std::abort();
  } catch (const rt::Exception&) {
  }
  try {
    const rt::Array<int32_t> p = vmf::PixelImage::FindGifPalette(bytes);
    // Where the table is, not that it is all there: patching it checks the range.
    if (!p.IsNull() && (p[0] < 13 || p[1] < 2 || p[1] > 256)) std::abort();
    if (!p.IsNull()) {
      const int32_t at = p[0], entries = p[1];
      rt::Array<uint8_t> palette(768);
      vmf::PixelImage::ReplacePalette(bytes, palette, 0, 0, entries);
      if (static_cast<size_t>(at) + 3u * static_cast<size_t>(entries) > size) std::abort();  // must have failed
    }
  } catch (const rt::Exception&) {
  }
  vmf::PixelImage::DetectFormat(bytes);
  try {
    auto image = rt::New<vmf::PixelImage>();
    image->ReadPartTable(bytes, nullptr);
    for (int32_t r = 0; r < image->GetPartRows(); ++r)
      for (int32_t c = 0; c < image->GetPartColumns(); ++c)
        for (int32_t k = 0; k < image->GetPartsPerCell(); ++k) image->GetCellPart(c, r, k);
    for (int32_t j = 0; j < image->GetKeyedRowCount(); ++j) {
      image->GetRowKey(j);
      for (int32_t k = 0; k < image->GetPartsPerCell(); ++k) image->GetRowPart(j, k);
    }
  } catch (const rt::Exception&) {
  }
  return 0;
}
