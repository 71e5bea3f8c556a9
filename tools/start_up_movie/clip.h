// The start-up movie's clip: the title's town waking up under the game's name. Night lifts over
// the sky, the hills, the meadow and the town of the start-up title's art; a cloud drifts, two
// birds cross once it is light, and the title board fades in above. Drawn at half size in the art's
// pixels and doubled, so every movie size keeps the pixel-art look.
#pragma once

#include <map>
#include <string>

#include "engine/gfx/image_codec.h"

namespace vmf_tools::movie {

struct ClipArt {
  engine::RgbaImage title;                         // the start-up title's sheet
  std::map<std::string, engine::RgbaImage> parts;  // its cells by name
  engine::RgbaImage board;                         // the game's name on its board
};

// From the data folder: the title sheet (data/art/title) and the title board (data/art/pack13).
ClipArt ReadClipArt(const std::string& dataFolder);

// Picture `frame` of `frames` at width x height.
engine::RgbaImage DrawClipFrame(const ClipArt& art, int width, int height, int frame, int frames);

}  // namespace vmf_tools::movie
