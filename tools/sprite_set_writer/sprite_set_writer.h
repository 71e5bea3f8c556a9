// Writes sprite-set data (the system itself only reads it): versions 0 and 1 of the key records,
// trailer chunks of frame rectangles or any other tag, and the damaged forms tests need (any lead
// version, counts that do not match the keys, cut-off data).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vmf_tools {

struct SpriteKey {
  int32_t frame = 0;
  int32_t kind = 0;  // image index, or a negative primitive kind
  int32_t sx = 0, sy = 0, w = 0, h = 0;
  int32_t x = 0, y = 0;
  bool hflip = false, vflip = false;
  int32_t blend = 0;              // 0 to 3
  uint32_t colour = 0xFFFFFFFFu;  // ARGB; version 0 keeps red, green, blue and derives alpha from the blend
  // Version 0 only: the raw p8 / p9 words of a negative kind, written as given when set.
  std::optional<int32_t> p8, p9;
};

struct SpriteLayer {
  std::vector<SpriteKey> keys;
  std::optional<int32_t> keyCount;  // the count written; default: the keys
};

struct SpriteRect {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

struct SpriteChunk {
  std::string tag;               // four characters
  std::vector<uint8_t> content;  // after the tag
};

class SpriteSetWriter {
 public:
  int32_t version = 1;  // the lead byte is -version for versions above 0
  int32_t frameCount = 1;
  std::optional<int32_t> layerCount;  // the count written; default: the layers
  std::vector<SpriteLayer> layers;
  std::vector<SpriteChunk> chunks;  // written after the layers, in order

  // The reference is valid until the next layer is added.
  SpriteLayer& AddLayer();
  // A frame rectangle chunk of these rectangles (count written as given when set).
  void AddFrameRects(const std::vector<SpriteRect>& rects, std::optional<int32_t> count = std::nullopt);

  std::vector<uint8_t> Build() const;

  static constexpr const char* kFrameRectTag = "FRCT";
};

}  // namespace vmf_tools
