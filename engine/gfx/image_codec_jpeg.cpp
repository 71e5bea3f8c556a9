#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "engine/gfx/image_codec_rows.h"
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

void DecodeJpegInto(std::span<const uint8_t> bytes, DecodeTarget& target) {
  if (bytes.empty()) throw rt::FormatException("JPEG data is empty");
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  std::memset(&errors, 0, sizeof errors);
  cinfo.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = OnJpegError;
  errors.mgr.emit_message = OnJpegMessage;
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
  // Every 8 x 8 block of every component codes its DC value in at least one bit of Huffman
  // code: a header claiming more blocks than the data has bits fails before the picture is
  // allocated. (Arithmetic coding has no such floor.)
  if (!cinfo.arith_code) {
    int64_t blocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c)
      blocks += static_cast<int64_t>(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks;
    if (static_cast<int64_t>(bytes.size()) * 8 < blocks) {
      jpeg_destroy_decompress(&cinfo);
      throw rt::FormatException("JPEG data is shorter than its image size needs");
    }
  }
  // The library writes RGBA itself, in the byte order of both targets.
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  target.Open(static_cast<int32_t>(cinfo.output_width), static_cast<int32_t>(cinfo.output_height));
  // Several rows a call let the upsampler write straight into the target.
  constexpr JDIMENSION kRows = 16;
  JSAMPROW rows[kRows];
  while (cinfo.output_scanline < cinfo.output_height && !errors.truncated) {
    const JDIMENSION y = cinfo.output_scanline;
    const JDIMENSION n = std::min(kRows, cinfo.output_height - y);
    for (JDIMENSION i = 0; i < n; ++i) rows[i] = target.Row(static_cast<int32_t>(y + i));
    jpeg_read_scanlines(&cinfo, rows, n);
  }
  if (errors.truncated) {
    jpeg_destroy_decompress(&cinfo);
    throw rt::FormatException("JPEG data is truncated");
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  if (errors.truncated) throw rt::FormatException("JPEG data is truncated");
}

}  // namespace engine
