// A blur image effect for a camera: the camera's picture is replaced by a quarter-size copy
// averaged over four taps, then blurred `iterations` times more with taps spreading by
// `blurSpread` texels per pass, and stretched back over the camera's target. All instances share
// one material, made on first use from the blur shader and destroyed when any instance is
// switched off.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/shader.h"

namespace vmf {

class BlurEffect : public engine::Behaviour {
  RT_CLASS("vmf.BlurEffect")

 public:
  static constexpr const char* kMenuPath = "Image Effects/Blur/Blur";

  int32_t iterations = 3;
  float blurSpread = 0.6f;
  rt::Ref<engine::Shader> blurShader;

  // Switches itself off where the effect cannot run: no image effects, no shader, or a shader
  // the renderer does not support.
  void Start() override;
  void OnDisable() override;
  // The engine's render-image message: source is the camera's picture, destination its target.
  void OnRenderImage(const rt::Ref<engine::RenderTexture>& source, const rt::Ref<engine::RenderTexture>& destination);
  // The shared material (made when missing).
  rt::Ref<engine::Material> GetMaterial();
  static const rt::Ref<engine::Material>& PeekSharedMaterial() { return material_; }

 private:
  static inline rt::Ref<engine::Material> material_;
};

}  // namespace vmf
