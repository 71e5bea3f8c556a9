#include <csetjmp>
#include <cstdio>
#include <cstring>
// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "engine/gfx/image_codec.h"
#include "runtime/exceptions.h"

namespace engine {
namespace {

struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool truncated;
};

void OnJpegError(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  std::longjmp(e->jump, 1);
}

void OnJpegMessage(j_common_ptr cinfo, int level) {
  // The library pads a cut-off stream with grey and goes on; that must not pass as a good picture.
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<JpegErrors*>(cinfo->err)->truncated = true;
}

}  // namespace

RgbaImage DecodeJpeg(std::span<const uint8_t> bytes) {
  if (bytes.empty()) throw rt::FormatException("JPEG data is empty");
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  std::memset(&errors, 0, sizeof errors);
  cinfo.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = OnJpegError;
  errors.mgr.emit_message = OnJpegMessage;
  RgbaImage out;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    throw rt::FormatException(rt::String::FromUtf8(std::string("JPEG data is corrupt: ") + errors.message));
  }
  jpeg_create_decompress(&cinfo);
  // The library's own working memory (a progressive file's coefficients) is capped like the
  // picture: past it the library fails with its out-of-memory error instead of allocating.
  cinfo.mem->max_memory_to_use = static_cast<long>(kMaxDecodedPixels) * 4;
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (static_cast<int64_t>(cinfo.image_width) * cinfo.image_height > kMaxDecodedPixels) {
    jpeg_destroy_decompress(&cinfo);
    throw rt::FormatException("JPEG image is too large");
  }
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  out = RgbaImage(static_cast<int32_t>(cinfo.output_width), static_cast<int32_t>(cinfo.output_height));
  while (cinfo.output_scanline < cinfo.output_height && !errors.truncated) {
    JSAMPROW row = out.At(0, static_cast<int32_t>(cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  if (errors.truncated) {
    jpeg_destroy_decompress(&cinfo);
    throw rt::FormatException("JPEG data is truncated");
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  if (errors.truncated) throw rt::FormatException("JPEG data is truncated");
  return out;
}

}  // namespace engine
