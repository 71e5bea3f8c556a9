#include "engine/gfx/camera.h"

#include <algorithm>

#include "engine/gfx/gl.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/screen_target.h"

namespace engine {

namespace {

std::vector<rt::WeakRef<Camera>>& Registry() {
  static std::vector<rt::WeakRef<Camera>> cameras;
  return cameras;
}

int64_t& NextOrder() {
  static int64_t n = 0;
  return n;
}

}  // namespace

Camera::Camera() : order_(NextOrder()++) {}

rt::Ref<Camera> Camera::Create() {
  auto c = rt::New<Camera>();
  Registry().push_back(c);
  return c;
}

void Camera::Attached() {
  auto self = rt::Ref<Camera>(std::static_pointer_cast<Camera>(shared_from_this()));
  for (auto& w : Registry())
    if (w.Lock() == self) return;
  Registry().push_back(self);
}

rt::Ref<Component> Camera::Duplicate() const {
  auto c = rt::New<Camera>();
  c->enabled = enabled;
  c->orthographicSize = orthographicSize;
  c->position_ = position_;
  c->nearClipPlane = nearClipPlane;
  c->farClipPlane = farClipPlane;
  c->depth = depth;
  c->clearFlags = clearFlags;
  c->backgroundColor = backgroundColor;
  c->targetTexture = targetTexture;
  c->hideFlags = hideFlags;
  return c;
}

bool Camera::isActiveAndEnabled() const {
  if (!enabled || IsDestroyed()) return false;
  return !owner_ || owner_->activeInHierarchy();
}

Vector3 Camera::position() const { return owner_ ? transform()->Position() : position_; }

void Camera::set_position(const Vector3& p) {
  if (owner_)
    transform()->SetPosition(p);
  else
    position_ = p;
}

std::vector<rt::Ref<Camera>> Camera::All() {
  auto& reg = Registry();
  std::vector<rt::Ref<Camera>> out;
  std::erase_if(reg, [](const rt::WeakRef<Camera>& w) {
    auto c = w.Lock();
    return !Alive(c);
  });
  for (auto& w : reg) out.push_back(w.Lock());
  std::stable_sort(out.begin(), out.end(), [](const rt::Ref<Camera>& a, const rt::Ref<Camera>& b) {
    return a->depth < b->depth || (a->depth == b->depth && a->order_ < b->order_);
  });
  return out;
}

rt::Ref<Camera> Camera::main() {
  for (auto& w : Registry()) {
    auto c = w.Lock();
    if (Alive(c) && c->isMain_) return c;
  }
  return nullptr;
}

void Camera::RenderAll() {
  for (auto& c : All())
    if (c->isActiveAndEnabled()) c->Render();
}

RenderTexture& Camera::Target() const {
  return Texture::Alive(targetTexture.Get()) ? *targetTexture : ScreenTarget::Get();
}

int32_t Camera::pixelWidth() const { return Target().width(); }
int32_t Camera::pixelHeight() const { return Target().height(); }

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Vector3 p = position();
  return Matrix4x4::Scale(Vector3(1, 1, -1)) * Matrix4x4::Translate(Vector3(-p.x, -p.y, -p.z));
}

Matrix4x4 Camera::projectionMatrix() const {
  const float h = orthographicSize, w = orthographicSize * aspect();
  return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
}

void Camera::Render() {
  if (IsDestroyed()) return;
  const rt::Ref<RenderTexture> previous = RenderTexture::active();
  const rt::Ref<RenderTexture> final = Texture::Alive(targetTexture.Get()) ? targetTexture : nullptr;
  RenderTexture& out = Target();
  const bool keeps = clearFlags == CameraClearFlags::Nothing || clearFlags == CameraClearFlags::Depth;
  // A temporary picture holding the target's content (the effects must not read a stale pool
  // texture where the camera keeps what its target shows).
  auto temporary = [&] {
    auto t = RenderTexture::GetTemporary(out.width(), out.height(), 24);
    if (keeps) {
      t->Color().pixels = out.Color().pixels;
      if (t->DepthBuffer() && out.DepthBuffer())
        std::copy_n(out.DepthBuffer(), size_t(out.width()) * size_t(out.height()), t->DepthBuffer());
    }
    return t;
  };
  bool anyActive = false;
  for (const EffectSlot& e : effects_) anyActive = anyActive || !e.active || e.active();
  rt::Ref<RenderTexture> picture = anyActive ? temporary() : final;
  RenderTexture::set_active(picture);
  GL::PushMatrix();
  GL::LoadProjectionMatrix(projectionMatrix());
  GL::set_modelview(worldToCameraMatrix());
  switch (clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
      GL::Clear(true, true, backgroundColor);
      break;
    case CameraClearFlags::Depth:
      GL::Clear(true, false, backgroundColor);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  for (auto& hook : std::vector<RenderHook>(hooks_)) {
    RenderTexture::set_active(picture);
    hook(*this);
  }
  // The hooks may switch effects on or off: the effects that run are those active now.
  std::vector<ImageEffect> effects;
  for (const EffectSlot& e : std::vector<EffectSlot>(effects_))
    if (!e.active || e.active()) effects.push_back(e.effect);
  if (effects.empty()) {
    if (picture != final) {
      Graphics::Blit(picture, final);
      RenderTexture::ReleaseTemporary(picture);
    }
  } else {
    if (picture == final) {
      auto copy = RenderTexture::GetTemporary(out.width(), out.height(), 24);
      copy->Color().pixels = out.Color().pixels;
      picture = copy;
    }
    for (size_t i = 0; i < effects.size(); ++i) {
      const bool last = i + 1 == effects.size();
      rt::Ref<RenderTexture> next = last ? final : RenderTexture::GetTemporary(out.width(), out.height(), 24);
      effects[i](picture, next);
      RenderTexture::ReleaseTemporary(picture);
      picture = next;
    }
  }
  GL::PopMatrix();
  RenderTexture::set_active(previous);
}

}  // namespace engine
