/*
 * Blurs by passing the picture through small temporary textures: OnRenderImage fills one, trades
 * it for a freshly blurred one on each pass and stretches the last over the destination.
 */
#include "framework/draw/blur_effect.h"

#include <vector>

#include "engine/gfx/graphics.h"

namespace vmf {

rt::Ref<engine::Material> BlurEffect::GetMaterial() {
  // A reference can outlive the engine object behind it, so a destroyed material is replaced just
  // like a missing one.
  if (!material_ || material_->IsDestroyed()) {
    material_ = rt::New<engine::Material>(blurShader);
    material_->hideFlags = engine::HideFlags::DontSave;  // made by the program, never saved with a scene
  }
  return material_;
}

void BlurEffect::Start() {
  // The shader is tested before GetMaterial, which would otherwise build a material from null.
  if (!engine::Graphics::SupportsImageEffects() || !blurShader || !GetMaterial()->shader()->isSupported())
    SetEnabled(false);
}

void BlurEffect::OnDisable() {
  if (material_) engine::Object::DestroyImmediate(material_);
  material_ = nullptr;
}

void BlurEffect::OnRenderImage(const rt::Ref<engine::RenderTexture>& source,
                               const rt::Ref<engine::RenderTexture>& destination) {
  const int32_t w = source->width() / 4, h = source->height() / 4;
  // A picture under 4 x 4 has no quarter-size copy: it passes unchanged.
  if (w <= 0 || h <= 0) {
    engine::Graphics::Blit(source, destination);
    return;
  }
  const auto material = GetMaterial();
  auto buffer = engine::RenderTexture::GetTemporary(w, h, 0);
  engine::Graphics::BlitMultiTap(source, buffer, material,
                                 {engine::Vector2(-1, -1), engine::Vector2(-1, 1), engine::Vector2(1, 1),
                                  engine::Vector2(1, -1)});
  for (int32_t i = 0; i < iterations; ++i) {
    auto next = engine::RenderTexture::GetTemporary(w, h, 0);
    // With a spread of 0.6 the passes use offsets 0.1, 0.7 and 1.3.
    const float d = 0.1f + static_cast<float>(i) * blurSpread;
    engine::Graphics::BlitMultiTap(buffer, next, material,
                                   {engine::Vector2(-d, -d), engine::Vector2(-d, d), engine::Vector2(d, d),
                                    engine::Vector2(d, -d)});
    // Each pass returns the texture it has read before moving on, leaving just one to release
    // after the loop.
    engine::RenderTexture::ReleaseTemporary(buffer);
    buffer = next;
  }
  engine::Graphics::Blit(buffer, destination);
  engine::RenderTexture::ReleaseTemporary(buffer);
}

}  // namespace vmf
