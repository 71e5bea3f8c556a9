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
    if (!p.IsNull() && (p[0] < 0 || static_cast<size_t>(p[0]) + 3u * static_cast<size_t>(p[1]) > size)) std::abort();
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
