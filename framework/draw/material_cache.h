// Materials by render state: a draw's state becomes a key (MaterialFactory), the key a feature
// bitmask, the bitmask a key name and a pipeline source; shaders are compiled once per name
// (ShaderRegistry) and materials are cached per image and lookup text (MaterialCache).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/material.h"
#include "engine/gfx/shader.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class DrawContext;
class PixelImage;

class MaterialFactory : public rt::Object {
  RT_CLASS("vmf.MaterialFactory")

 public:
  bool MaskPass = false;
  bool MaskedClip = false;
  bool MaskVariant = false;
  bool HasImage = false;
  bool Tinted = false;
  int32_t BlendMode = 0;
  int32_t BlendA = 255;
  int32_t BlendB = 0;
  uint8_t DirectMode = 0;
  int32_t AlphaKind = -1;
  int32_t RequestedAlphaKind = -1;
  bool Opaque = false;
  uint8_t SpecialA = 0;
  uint8_t SpecialB = 0;
  uint8_t SpecialC = 0;

  void Setup(DrawContext& context, const rt::Ref<PixelImage>& image, const rt::Array<engine::Color>& colors, bool mask,
             int32_t alphaKind, int32_t specialA, int32_t specialB, float alpha, int32_t specialC);
  void Setup(DrawContext& context, const rt::Ref<PixelImage>& image, bool mask, int32_t alphaKind, int32_t specialA,
             int32_t specialB, float alpha, int32_t specialC) {
    Setup(context, image, rt::Array<engine::Color>(), mask, alphaKind, specialA, specialB, alpha, specialC);
  }

  int32_t GetFlags() const;
  rt::String GetKeyName() const { return KeyNameFor(GetFlags()); }
  rt::String GetShaderSource() const { return ShaderSourceFor(GetFlags()); }
  rt::Ref<engine::Shader> CreateShader() const;

  // Each step on its own, so each can be checked.
  static rt::String KeyNameFor(int32_t flags);
  static rt::String ShaderSourceFor(int32_t flags);
  // Every bitmask of the variant tree, depth first.
  static std::vector<int32_t> VariantFlags();
  // Writes every variant's source to storage kind 1; answers how many were written.
  static int32_t DumpVariants();
  static rt::String Reindent(const rt::String& source);

  bool Equals(const rt::Ref<rt::Object>& other) const override;
  int32_t GetHashCode() const override;

  static constexpr const char* kTintAmountProperty = "_TintAmount";
  static constexpr const char* kTintColorProperty = "_TintColor";
  static constexpr const char* kMainTexture = "_MainTex";
};

class ShaderRegistry {
 public:
  static rt::Ref<engine::Shader> Find(const rt::String& name);
  static void Register(const rt::Ref<engine::Shader>& shader);
  static void ResetForTests();
};

class MaterialEntry : public rt::Object {
  RT_CLASS("vmf.MaterialEntry")

 public:
  MaterialEntry(const rt::Ref<engine::Shader>& shader, const rt::Ref<PixelImage>& image);
  MaterialEntry(const rt::Ref<engine::Material>& material, const rt::Ref<PixelImage>& image);

  rt::Ref<engine::Material> GetMaterial();
  void SetPass();
  void Release();
  void SetQueueOffset(int32_t offset);
  int32_t GetQueueOffset() const { return queueOffset; }
  int32_t GetRenderQueue() const { return renderQueue; }
  bool IsReleased() const { return released; }
  const rt::Ref<engine::Shader>& GetShader() const { return shader; }
  const rt::Ref<PixelImage>& GetImage() const { return image; }
  int32_t GetHashCode() const override { return hash; }

  rt::Ref<engine::Shader> shader;
  rt::Ref<PixelImage> image;
  rt::Ref<engine::Material> material;
  int32_t hash = 0;
  rt::String key;
  int32_t idle = 0;
  bool longLived = false;
  int32_t queueOffset = 0;
  int32_t renderQueue = 0;
  bool released = false;

 private:
  void Init();
};

class MaterialCache : public rt::Object {
  RT_CLASS("vmf.MaterialCache")

 public:
  // One image's entries by lookup text, in insertion order.
  struct Table {
    std::vector<rt::Ref<MaterialEntry>> entries;
    std::unordered_map<rt::String, size_t> index;
    rt::Ref<MaterialEntry> Get(const rt::String& key) const;
    void Put(const rt::String& key, const rt::Ref<MaterialEntry>& e);
    void RemoveAt(size_t i);
  };

  static rt::Ref<MaterialCache> Instance();
  static void ResetForTests();

  rt::Ref<MaterialEntry> GetMaterial(DrawContext& context, const rt::Ref<PixelImage>& image,
                                     const rt::Array<engine::Color>& colors, bool mask, int32_t alphaKind,
                                     int32_t specialA, int32_t specialB, float alpha, int32_t specialC);
  rt::Ref<MaterialEntry> GetPlainMaterial(DrawContext& context, const rt::Ref<PixelImage>& image, bool mask,
                                          int32_t alphaKind, int32_t specialA, int32_t specialB, int32_t specialC,
                                          float alpha) {
    return GetMaterial(context, image, rt::Array<engine::Color>(), mask, alphaKind, specialA, specialB, alpha,
                       specialC);
  }
  rt::Ref<MaterialEntry> GetSpecialMaterial(DrawContext& context, int32_t a, int32_t b, int32_t c) {
    return GetMaterial(context, nullptr, rt::Array<engine::Color>(), false, -1, a, b, 1.0f, c);
  }
  rt::Ref<MaterialEntry> GetMaterialForColors(DrawContext& context, const rt::Ref<PixelImage>& image,
                                              const rt::Array<engine::Color>& colors, bool mask);
  rt::Ref<MaterialEntry> Rebind(const rt::Ref<MaterialEntry>& entry, const rt::Ref<PixelImage>& image);
  // parameters: alternating names (texts) and values.
  rt::Ref<MaterialEntry> GetCustomMaterial(const rt::Ref<engine::Shader>& shader, const rt::Ref<PixelImage>& image,
                                           const rt::Array<rt::Ref<rt::Object>>& parameters);
  void Sweep();
  void Clear();

  // For tests and the profiler: entries of one image (null: draws without an image).
  const Table* TableFor(const rt::Ref<PixelImage>& image) const;
  int32_t ImageCount() const { return static_cast<int32_t>(tables_.size()); }
  // Renewed whenever an entry a look-up could answer is removed or replaced.
  uint64_t Stamp() const { return stamp_; }

  static rt::Ref<PixelImage> DefaultImage();
  static MaterialFactory& Key();

  static constexpr const char* kTintSeparator = "|";
  static constexpr const char* kQueueSeparator = "@";
  static constexpr const char* kQueueSign = "+";
  static constexpr const char* kParameterSeparator = ";";

 private:
  Table& TableOf(const rt::Ref<PixelImage>& image);
  std::vector<std::pair<rt::Ref<PixelImage>, Table>> tables_;
  std::unordered_map<const PixelImage*, size_t> tableIndex_;
  // Recent look-ups by what makes the lookup text, so a run of draws in one state skips building
  // and hashing it. Valid while `stamp` is the cache's; removals and replacements renew that.
  struct Recent {
    int32_t flags = 0;
    const PixelImage* image = nullptr;
    int32_t queue = 0;
    bool tinted = false;
    std::array<float, 4> tint{};
    uint64_t stamp = 0;
    rt::Ref<MaterialEntry> entry;
  };
  std::array<Recent, 8> recent_;
  uint64_t stamp_ = 1;
};

}  // namespace vmf
