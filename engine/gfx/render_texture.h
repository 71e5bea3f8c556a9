// Render targets: a RenderTexture is a texture the renderer draws into, with optional depth and
// stencil buffers. The screen is a render texture of its own; the active target is the texture set
// with set_active, or the screen when none is.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/gfx/texture.h"
#include "engine/gfx/tiled_plane.h"

namespace engine {

// Engine render-texture format codes.
enum class RenderTextureFormat : int32_t {
  ARGB32 = 0,
  RGB565 = 4,
  ARGB4444 = 5,
  Default = 7,
};

TextureFormat TextureFormatFor(RenderTextureFormat f);

class RenderTexture : public Texture {
  RT_CLASS("RenderTexture")

 public:
  // depth: 0 none, 16 depth only, 24 or more depth and stencil.
  RenderTexture(int32_t width, int32_t height, int32_t depth,
                RenderTextureFormat format = RenderTextureFormat::Default);

  RenderTextureFormat format() const { return format_; }
  int32_t depth() const { return depthBits_; }
  bool enableRandomWrite = false;
  bool Create() { return !IsDestroyed(); }
  bool IsCreated() const { return !IsDestroyed(); }
  void Release();
  static bool SupportsStencil(const rt::Ref<RenderTexture>& rt);

  // The active target; null means the screen.
  static rt::Ref<RenderTexture> active();
  static void set_active(const rt::Ref<RenderTexture>& rt);
  // The target draws go to: the active texture or the screen.
  static RenderTexture& Current();

  // Pooled temporaries: a released texture of the same size, depth and format is handed out again.
  static rt::Ref<RenderTexture> GetTemporary(int32_t width, int32_t height, int32_t depth = 0,
                                             RenderTextureFormat format = RenderTextureFormat::Default);
  static void ReleaseTemporary(const rt::Ref<RenderTexture>& rt);
  static int32_t TemporaryPoolSizeForTests();

  // Buffers the renderer works on. The colour pixels are made at the first call after a resize:
  // until then the target is blank at one value (which a clear changes), and a target nobody
  // draws on or reads (the headless tool's) never writes its memory.
  Surface& Color() {
    if (colorPending_) MakeColor();
    return surface_;
  }
  const Surface& Color() const {
    if (colorPending_) const_cast<RenderTexture*>(this)->MakeColor();
    return surface_;
  }
  bool HasDepth() const { return depthBits_ > 0; }
  bool HasStencil() const { return depthBits_ >= 24; }
  // The exact buffers, for reading or writing between draws (null when the target has none).
  float* DepthBuffer() { return depth_.Exact(); }
  uint8_t* StencilBuffer() { return stencil_.Exact(); }
  // The same kept per tile, for the rasteriser (fills of one value are summaries until drawn on).
  TiledPlane<float>& DepthTiles() { return depth_; }
  TiledPlane<uint8_t>& StencilTiles() { return stencil_; }
  TextureFormat PixelFormat() const { return TextureFormatFor(format_); }

  // Clears the chosen buffers of the whole target (the colour rounded to the target's format).
  void Clear(bool clearDepth, bool clearColor, const engine::Color& color, float depth = 1.0f,
             bool clearStencil = false);
  // Resizes the target, clearing its buffers (the screen follows the window this way).
  void ResizeBuffers(int32_t width, int32_t height);

 protected:
  void DestroyNow() override;
  void MakeSampled() const override {
    if (colorPending_) const_cast<RenderTexture*>(this)->MakeColor();
  }

 private:
  void MakeColor();

  RenderTextureFormat format_;
  int32_t depthBits_;
  TiledPlane<float> depth_;
  TiledPlane<uint8_t> stencil_;
  // surface_ has its size but no pixels yet; every pixel is pendingColor_.
  bool colorPending_ = false;
  uint32_t pendingColor_ = 0;
};

}  // namespace engine
