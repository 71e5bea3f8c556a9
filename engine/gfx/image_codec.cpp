/*
 * Turns encoded pictures into pixels and back, and holds the PNG half of the work through libpng's
 * simplified API. A decoder receives a DecodeTarget, calls Open once it knows the size, and writes
 * rows into it; the caller then takes the buffer out as an RgbaImage or a Surface. The target
 * alone knows whether rows run down or up in memory, so one decoder serves both layouts. Sizes are
 * checked against kMaxDecodedPixels before pixels are allocated.
 */
#include "engine/gfx/image_codec.h"

#include "engine/core/files.h"
#include "engine/gfx/image_codec_rows.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/exceptions.h"

namespace engine {

RgbaImage::RgbaImage(int32_t w, int32_t h) : width(w), height(h) {
  // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
  if (w < 0 || h < 0 || static_cast<int64_t>(w) * h > kMaxDecodedPixels) throw rt::ArgumentOutOfRangeException("size");
  pixels.assign(static_cast<size_t>(w) * h * 4, 0);
}

uint32_t RgbaImage::Argb(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) throw rt::IndexOutOfRangeException();
  const uint8_t* p = At(x, y);
  // Bytes lie in memory as R, G, B, A, so 11 22 33 FF (hex) gives 0xFF112233.
  return uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

// Each length test comes before the bytes it guards, so short or empty input falls through to
// kUnknown.
ImageFormat DetectImageFormat(std::span<const uint8_t> b) {
  static const uint8_t kPng[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (b.size() > 7 && std::memcmp(b.data(), kPng, 8) == 0) return ImageFormat::kPng;
  if (b.size() > 1 && b[0] == 0xFF && b[1] == 0xD8) return ImageFormat::kJpeg;
  if (b.size() > 2 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F') return ImageFormat::kGif;
  return ImageFormat::kUnknown;
}

// Sets up a zeroed buffer and the address and step of the picture's top row. Bottom-up, the top
// row is the last in memory and the step is negative: for 2 x 3 pixels a row is 8 bytes, so rows
// 0, 1 and 2 start at bytes 16, 8 and 0. With no rows the offset stays 0, as it would otherwise
// point before the buffer.
void DecodeTarget::Open(int32_t w, int32_t h) {
  if (w < 0 || h < 0 || static_cast<int64_t>(w) * h > kMaxDecodedPixels) throw rt::ArgumentOutOfRangeException("size");
  width_ = w;
  height_ = h;
  const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(w) * 4;
  if (bottomUp_) {
    packed_.assign(static_cast<size_t>(w) * h, 0);
    top_ = reinterpret_cast<uint8_t*>(packed_.data()) + (h > 0 ? (h - 1) * rowBytes : 0);
    stride_ = -rowBytes;
  } else {
    bytes_.assign(static_cast<size_t>(w) * h * 4, 0);
    top_ = bytes_.data();
    stride_ = rowBytes;
  }
}

// Moves the pixels out, so it can be called once per Open, and only on a top-down target; a
// bottom-up one keeps its pixels in packed_.
RgbaImage DecodeTarget::TakeImage() {
  RgbaImage out;
  out.width = width_;
  out.height = height_;
  out.pixels = std::move(bytes_);
  return out;
}

Surface DecodeTarget::TakeSurface() {
  Surface out;
  out.width = width_;
  out.height = height_;
  out.pixels = std::move(packed_);
  return out;
}

namespace {

void DecodeAny(std::span<const uint8_t> bytes, DecodeTarget& target) {
  switch (DetectImageFormat(bytes)) {
    case ImageFormat::kPng:
      return DecodePngInto(bytes, target);
    case ImageFormat::kJpeg:
      return DecodeJpegInto(bytes, target);
    case ImageFormat::kGif:
      return DecodeGifInto(bytes, target);
    case ImageFormat::kUnknown:
      break;
  }
  throw rt::FormatException(bytes.empty() ? "image data is empty" : "image data is not PNG, JPEG or GIF");
}

// The decoder is a template argument, so the public functions share this one body.
template <void (*Into)(std::span<const uint8_t>, DecodeTarget&)>
RgbaImage DecodeTopDown(std::span<const uint8_t> bytes) {
  DecodeTarget target(false);
  Into(bytes, target);
  return target.TakeImage();
}

// libpng releases its own state when a read call fails, so nothing is freed here. The checks in
// DecodePngInto that throw between two successful calls must call png_image_free themselves.
[[noreturn]] void PngFail(const png_image& image, const char* what) {
  throw rt::FormatException(rt::String::FromUtf8(std::string("PNG ") + what + ": " + image.message));
}

}  // namespace

RgbaImage DecodeImage(std::span<const uint8_t> bytes) { return DecodeTopDown<DecodeAny>(bytes); }
RgbaImage DecodePng(std::span<const uint8_t> bytes) { return DecodeTopDown<DecodePngInto>(bytes); }
RgbaImage DecodeJpeg(std::span<const uint8_t> bytes) { return DecodeTopDown<DecodeJpegInto>(bytes); }
RgbaImage DecodeGif(std::span<const uint8_t> bytes) { return DecodeTopDown<DecodeGifInto>(bytes); }

Surface DecodeImageBottomUp(std::span<const uint8_t> bytes) {
  DecodeTarget target(true);
  DecodeAny(bytes, target);
  return target.TakeSurface();
}

void DecodePngInto(std::span<const uint8_t> bytes, DecodeTarget& target) {
  png_image image;
  // libpng needs the structure zeroed and its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) PngFail(image, "header is unreadable");
  if (static_cast<int64_t>(image.width) * image.height > kMaxDecodedPixels) {
    png_image_free(&image);
    throw rt::FormatException("PNG image is too large");
  }
  // The image data, inflated, holds every row whole (a filter byte and the row's samples), and
  // deflate packs at most 1032 bytes into one: a header claiming more than the file can hold
  // fails here, before the picture is allocated.
  static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
  // The signature, the chunk's length and type, and the width and height fill bytes 0 to 23, which
  // puts bit depth at 24 and colour type at 25. For 100 x 100 RGBA at depth 8 a row is 401 bytes,
  // 40100 in all, so a file under 39 bytes is refused.
  const int depth = bytes.size() > 25 ? bytes[24] : 8, type = bytes.size() > 25 ? bytes[25] : 6;
  // An unknown colour type counts as one channel, the lowest estimate.
  const int channels = type < 7 && kChannels[type] > 0 ? kChannels[type] : 1;
  const int64_t rowBytes = (static_cast<int64_t>(image.width) * channels * depth + 7) / 8 + 1;
  if (static_cast<int64_t>(bytes.size()) * 1032 < rowBytes * image.height) {
    png_image_free(&image);
    throw rt::FormatException("PNG data is shorter than its image size needs");
  }
  image.format = PNG_FORMAT_RGBA;
  target.Open(static_cast<int32_t>(image.width), static_cast<int32_t>(image.height));
  // The stride counts components; a negative one has the library fill the rows bottom-up.
  const png_int_32 stride = static_cast<png_int_32>(image.width * 4);
  if (!png_image_finish_read(&image, nullptr, target.Base(), target.BottomUp() ? -stride : stride, nullptr))
    PngFail(image, "data is corrupt");
}

std::vector<uint8_t> EncodePng(const RgbaImage& src) {
  if (src.Empty()) throw rt::ArgumentException("cannot encode an empty image");
  // libpng is given no buffer length and reads as many bytes as the width and height imply, so a
  // short buffer has to be caught here.
  if (src.pixels.size() != static_cast<size_t>(src.width) * src.height * 4)
    throw rt::ArgumentException("pixel buffer does not match the image size");
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(src.width);
  image.height = static_cast<png_uint_32>(src.height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // This macro runs the encoder without storing its output to learn the exact size; the second
  // call below then fills the buffer.
  if (!png_image_write_get_memory_size(image, size, 0, src.pixels.data(), 0, nullptr))
    throw rt::InvalidOperationException(rt::String::FromUtf8(std::string("PNG encoding failed: ") + image.message));
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, src.pixels.data(), 0, nullptr))
    throw rt::InvalidOperationException(rt::String::FromUtf8(std::string("PNG encoding failed: ") + image.message));
  out.resize(size);
  return out;
}

void WritePngFile(const std::string& path, const RgbaImage& image) {
  // Encoding stays outside the try block, so a bad image keeps its own exception and only write
  // failures become IOException.
  std::vector<uint8_t> bytes = EncodePng(image);
  try {
    Files::WriteAllBytes(path, rt::ByteArray::FromVector(bytes));
  } catch (const rt::Exception&) {
    throw rt::IOException(rt::String::FromUtf8("cannot write " + path));
  }
}

// Pictures read by name (goldens, overrides) are a few MiB at most; 256 MiB is far past any.
constexpr int64_t kMaxImageFileBytes = int64_t{256} << 20;

RgbaImage ReadImageFile(const std::string& path) {
  const auto bytes = Files::ReadWhole(path, kMaxImageFileBytes);
  // Only a missing result is reported as a file error; unreadable contents raise FormatException
  // from DecodeImage.
  if (!bytes) throw rt::FileNotFoundException(rt::String::FromUtf8("cannot open " + path));
  return DecodeImage(*bytes);
}

}  // namespace engine
