// Encoded images into and out of engine textures.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture.h"

namespace engine {

// Replaces the texture's size and pixels by the decoded PNG, JPEG or GIF picture and uploads them.
// False, with the texture left as it was, for data that does not decode (DecodeImage tells why)
// or a picture larger than a texture may be.
bool LoadImage(Texture2D& texture, std::span<const uint8_t> bytes);

// The texture's script-side pixels as an 8-bit RGBA PNG.
std::vector<uint8_t> EncodeToPng(const Texture2D& texture);

// Between top-row-first RGBA bytes and a texture's bottom-row-first packed pixels.
std::vector<uint32_t> ToTexturePixels(const RgbaImage& image);
RgbaImage FromTexturePixels(const Surface& pixels);

}  // namespace engine
