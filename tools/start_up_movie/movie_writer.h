// Writes pictures as an MP4 movie with libavcodec's MPEG-4 part 2 encoder, which the desktop's
// libavcodec both encodes and decodes (no outside codec library). Bit-exact and single-threaded,
// so the same pictures give the same bytes.
#pragma once

#include <string>
#include <vector>

#include "engine/gfx/image_codec.h"

namespace vmf_tools::movie {

// Every picture has the same even width and height; throws DataError naming the path on failure.
void WriteMovie(const std::string& path, const std::vector<engine::RgbaImage>& pictures, int fps);

}  // namespace vmf_tools::movie
