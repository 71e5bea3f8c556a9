// Writes pictures as an MP4 movie with libavcodec's MPEG-4 part 2 encoder, which the desktop's
// libavcodec both encodes and decodes (no outside codec library). Bit-exact and single-threaded,
// so the same pictures give the same bytes.
#pragma once

#include <functional>
#include <string>

#include "engine/gfx/image_codec.h"

namespace vmf_tools::movie {

// `frames` pictures of an even width x height, drawn one at a time by `picture` (0 first) so a long
// movie never waits in memory whole; throws DataError naming the path on failure.
void WriteMovie(const std::string& path, int width, int height, int frames, int fps,
                const std::function<engine::RgbaImage(int)>& picture);

}  // namespace vmf_tools::movie
