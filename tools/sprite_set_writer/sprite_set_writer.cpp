/*
 * Turns layers of keys and tagged chunks into the bytes of a sprite set, with the high byte of
 * every number first. Build writes the header, then each layer with its keys, then the chunks, and
 * the version picks one of two key layouts. A count that is set explicitly is written in place of
 * the real number, so it may differ from what follows.
 */
#include "tools/sprite_set_writer/sprite_set_writer.h"

namespace vmf_tools {

namespace {

// Keeps the low 16 bits, so -2 is written as FF FE.
void Put16(std::vector<uint8_t>& out, int32_t v) {
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  out.push_back(static_cast<uint8_t>(v & 0xFF));
}
void Put32(std::vector<uint8_t>& out, int32_t v) {
  Put16(out, v >> 16);
  Put16(out, v);
}
void Put8(std::vector<uint8_t>& out, int32_t v) { out.push_back(static_cast<uint8_t>(v & 0xFF)); }

// Decides whether WriteKey1 writes a colour: kinds -6 to -2 have one whatever the blend, kinds
// from 0 only with a blend, others none.
bool HasColour(const SpriteKey& k) {
  if (k.kind >= -6 && k.kind <= -2) return true;
  return k.kind >= 0 && k.blend != 0;
}

// Every key takes 20 bytes here: the last two values are the flips for kinds from 0, blend and
// colour for negative ones.
void WriteKey0(std::vector<uint8_t>& out, const SpriteKey& k) {
  Put16(out, k.frame);
  Put16(out, k.kind);
  Put16(out, k.sx);
  Put16(out, k.sy);
  Put16(out, k.w);
  Put16(out, k.h);
  Put16(out, k.x);
  Put16(out, k.y);
  if (k.kind >= 0) {
    Put16(out, k.hflip ? 1 : 0);
    Put16(out, k.vflip ? 1 : 0);
    return;
  }
  static const int32_t kBlendByte[4] = {0, 0x20, 0x40, 0x80};
  const int32_t blendByte = kBlendByte[k.blend & 3];
  const int32_t r = (k.colour >> 16) & 0xFF, g = (k.colour >> 8) & 0xFF, b = k.colour & 0xFF;
  // Blend 2 with colour 0x112233 gives 0x4011 and 0x2233; p8 and p9, when set, replace these
  // values.
  Put16(out, k.p8 ? *k.p8 : (blendByte << 8 | r));
  Put16(out, k.p9 ? *k.p9 : (g << 8 | b));
}

// The length varies with kind and blend: kind 0 takes 18 bytes without a blend and 22 with one,
// kind -1 takes 13.
void WriteKey1(std::vector<uint8_t>& out, const SpriteKey& k) {
  Put16(out, k.frame);
  Put16(out, k.kind);
  Put16(out, k.x);
  Put16(out, k.y);
  Put8(out, k.blend);
  if (HasColour(k)) {
    Put8(out, static_cast<int32_t>(k.colour >> 24));
    Put8(out, static_cast<int32_t>(k.colour >> 16));
    Put8(out, static_cast<int32_t>(k.colour >> 8));
    Put8(out, static_cast<int32_t>(k.colour));
  }
  if (k.kind >= 0 || k.kind == -8) {
    Put16(out, k.sx);
    Put16(out, k.sy);
  }
  Put16(out, k.w);
  Put16(out, k.h);
  if (k.kind >= 0) Put8(out, (k.hflip ? 1 : 0) | (k.vflip ? 2 : 0));
}

}  // namespace

SpriteLayer& SpriteSetWriter::AddLayer() { return layers.emplace_back(); }

void SpriteSetWriter::AddFrameRects(const std::vector<SpriteRect>& rects, std::optional<int32_t> count) {
  SpriteChunk chunk{kFrameRectTag, {}};
  Put16(chunk.content, count ? *count : static_cast<int32_t>(rects.size()));
  for (const SpriteRect& r : rects) {
    Put16(chunk.content, r.x);
    Put16(chunk.content, r.y);
    Put16(chunk.content, r.w);
    Put16(chunk.content, r.h);
  }
  chunks.push_back(std::move(chunk));
}

std::vector<uint8_t> SpriteSetWriter::Build() const {
  std::vector<uint8_t> out;
  const int32_t count = layerCount ? *layerCount : static_cast<int32_t>(layers.size());
  if (version == 0) {
    Put16(out, count);
  } else {
    Put8(out, -version);
    Put16(out, count);
  }
  Put16(out, frameCount);
  for (const SpriteLayer& layer : layers) {
    Put16(out, layer.keyCount ? *layer.keyCount : static_cast<int32_t>(layer.keys.size()));
    if (version == 0) Put16(out, 0);
    for (const SpriteKey& k : layer.keys) version == 0 ? WriteKey0(out, k) : WriteKey1(out, k);
  }
  for (const SpriteChunk& chunk : chunks) {
    // The size includes the four tag bytes but not itself: one rectangle is 2 + 8 bytes of
    // content, so 14 is written.
    Put32(out, static_cast<int32_t>(4 + chunk.content.size()));
    // A short tag is filled with spaces, a long one cut to four characters.
    for (size_t i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(i < chunk.tag.size() ? chunk.tag[i] : ' '));
    out.insert(out.end(), chunk.content.begin(), chunk.content.end());
  }
  return out;
}

}  // namespace vmf_tools
