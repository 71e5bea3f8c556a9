// Small records of the drawing context: the render pass (RenderScope) that emulates the blend
// modes and colour filter of one primitive, the batch-state cache flag, queued string draws,
// offset layers and state snapshots.
#pragma once

#include <array>
#include <cstdint>

#include "engine/gfx/color.h"
#include "engine/gfx/font.h"
#include "engine/gfx/texture.h"
#include "framework/draw/edge_rect.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class DrawContext;
class MaterialEntry;
class PixelImage;
class SpriteBatchSet;
class SpriteMeshBatch;

class RenderScope : public rt::Object {
  RT_CLASS("vmf.RenderScope")

 public:
  RenderScope() : oneColour(1) {}

  void Init(DrawContext* context, const rt::Ref<MaterialEntry>& material, const rt::Array<engine::Color>& colours);
  void InitColor(DrawContext* context, const rt::Ref<MaterialEntry>& material, float r, float g, float b, float a);
  void InitBlend(DrawContext* context, int32_t mode, int32_t a, int32_t b, int32_t rgbFactor, int32_t alphaFactor,
                 const rt::Array<engine::Color>& colours);
  void InitBlendColor(DrawContext* context, int32_t mode, int32_t a, int32_t b, int32_t rgbFactor,
                      int32_t alphaFactor, float r, float g, float bl, float al);
  // The forms the shapes use: a blend pass, or one pass of a custom effect.
  void Set(DrawContext* context, int32_t mode, int32_t a, int32_t b, int32_t rgbFactor, int32_t alphaFactor,
           const rt::Array<engine::Color>& colours) {
    InitBlend(context, mode, a, b, rgbFactor, alphaFactor, colours);
  }
  void SetEffect(DrawContext* context, const rt::Ref<MaterialEntry>& effect, const rt::Array<engine::Color>& colours) {
    Init(context, effect, colours);
  }
  void CopyFrom(const RenderScope& other);

  void Begin();
  const rt::Array<engine::Color>& BeginImage();
  const rt::Array<engine::Color>& BeginShape();
  void End();

  const rt::Array<engine::Color>& BeginColours(bool mixFilter);
  // A source colour as the last BeginColours made its colours.
  engine::Color PassColour(const engine::Color& c) const {
    return MixColour(c, colourMode, colourFilter, rgbFactor, alphaFactor);
  }
  // The colour filter's mode-1 mix (mode 1 only), the factors, then the mode-2 multiply.
  static engine::Color MixColour(engine::Color c, int32_t mode, const std::array<float, 4>& filter, int32_t rgbFactor,
                                 int32_t alphaFactor);

  // The shared result array of one length (created on first use and kept).
  static rt::Array<engine::Color> PoolArray(int32_t length);
  static const rt::Array<engine::Color>& WhiteList();

  DrawContext* context = nullptr;
  rt::Array<engine::Color> oneColour;
  int32_t blendMode = 0;
  int32_t blendA = 255, blendB = 0;
  rt::Array<engine::Color> sourceColours;
  rt::Ref<MaterialEntry> material;
  int32_t partIndex = -1;
  bool filterSuspended = false;
  int32_t rgbFactor = 255, alphaFactor = 255;
  rt::Array<engine::Color> resultColours;
  // The filter the last BeginColours applied: its mode (1 only when mixed) and colour.
  int32_t colourMode = 0;
  std::array<float, 4> colourFilter{};
};

class BatchState : public rt::Object {
  RT_CLASS("vmf.BatchState")

 public:
  static constexpr int32_t kMaxPasses = 4;
  void MarkDirty() {
    dirty = true;
    shapeDirty = true;
  }
  // The passes' batches and first colours of the last batched quad of one transparency kind; -1:
  // none cached. Batches belong to `set` as it was at `setStamp` and to the queue offset they were
  // taken under.
  struct KindPasses {
    int32_t kind = -1;
    int32_t passCount = -1;
    std::array<SpriteMeshBatch*, kMaxPasses> batches{};
    std::array<engine::Color, kMaxPasses> colours{};
    const SpriteBatchSet* set = nullptr;
    uint64_t setStamp = 0;
    int32_t queueOffset = 0;
  };
  // The last image quad: its texture image, texture, transparency kind (`Current().kind`) and source
  // rectangle (texture pixels), the clamped source and texture coordinates (uL, vL, uR, vH) made
  // from them, and whether the clamped quad has any area. A quad with the same four and a clean
  // state reuses the rest. The image is held, so a new image never takes its place.
  rt::Ref<PixelImage> image;
  const engine::Texture* texture = nullptr;
  std::array<float, 4> source{};
  std::array<float, 4> clamped{};
  std::array<float, 4> texCoords{};
  bool valid = false;
  bool dirty = true;
  // The passes of the current kind, then those of other kinds drawn from the same texture since
  // the state was last marked (an atlas holds opaque and translucent images), latest first: they
  // come back when their kind does. Kept in slots so that a switch reorders indices, not records.
  KindPasses& Current() { return kindSlots[kindOrder[0]]; }
  const KindPasses& Other(size_t i) const { return kindSlots[kindOrder[i + 1]]; }
  // Keeps the current kind's passes and takes up those of `next` (none when not kept).
  void SwitchKind(int32_t next) {
    size_t at = kindOrder.size() - 2;  // the oldest kept kind makes room
    for (size_t i = 0; i + 1 < kindOrder.size(); ++i)
      if (Other(i).kind == next && Other(i).passCount >= 0) at = i;
    const uint8_t back = kindOrder[at + 1];
    for (size_t i = at; i > 0; --i) kindOrder[i + 1] = kindOrder[i];
    kindOrder[1] = kindOrder[0];
    kindOrder[0] = back;
    KindPasses& c = kindSlots[back];
    if (c.kind != next || c.passCount < 0) {
      c.kind = next;
      c.passCount = -1;
    }
  }
  void ForgetKinds() {
    for (size_t i = 1; i < kindOrder.size(); ++i) kindSlots[kindOrder[i]].passCount = -1;
  }
  std::array<KindPasses, 4> kindSlots{};
  std::array<uint8_t, 4> kindOrder = {0, 1, 2, 3};
  // The same for the last batched flat shape: its passes' batches and how each made its colour,
  // valid while no state was marked since and the state the passes read (`ShapeKey`, of the
  // colour only its alpha, which picks the material) is the same.
  struct ShapeKey {
    uint32_t alpha = 0;
    std::array<uint32_t, 4> tint{};
    int32_t tintMode = 0, blendMode = 0, blendA = 0, blendB = 0, queueOffset = 0;
    bool opaque = false, maskWriting = false, maskFlag = false, stencilOn = false, immediate = false;
    const void* effect = nullptr;
    const SpriteBatchSet* set = nullptr;
    uint64_t setStamp = 0;
    const void* materials = nullptr;
    uint64_t materialStamp = 0;
    bool operator==(const ShapeKey&) const = default;
  };
  ShapeKey shapeKey;
  int32_t shapePassCount = -1;
  std::array<SpriteMeshBatch*, kMaxPasses> shapeBatches{};
  struct ShapePass {
    int32_t mode = 0, rgbFactor = 255, alphaFactor = 255;
    std::array<float, 4> filter{};
  };
  std::array<ShapePass, kMaxPasses> shapePasses{};
  bool shapeDirty = true;
  // The colour (bits) the cached passes last mixed and what each made of it, so a run in one
  // colour mixes it once.
  std::array<uint32_t, 4> shapeMixedFrom{};
  bool shapeMixedValid = false;
  std::array<engine::Color, kMaxPasses> shapeMixed{};
};

struct StringDrawRecord {
  float x = 0, y = 0, w = 0, h = 0;
  rt::String text;
  rt::Ref<engine::Font> font;
  int32_t fontSize = 0;
  int32_t fontStyle = 0;
  engine::Color colour;
  EdgeRect clip;
  bool hasClip = false;
  bool trace = false;
};

struct OffsetLayerRecord {
  int32_t levelAbove = -1;
  int32_t level = -1;
};

struct DrawStateSnapshot {
  std::array<int32_t, 11> depths{};
};

}  // namespace vmf
