// Orthographic cameras. Rendering a camera makes its target (a render texture, or the screen)
// active with the camera's view and projection, clears it as the clear flags say, runs the render
// hooks (which draw), then passes the picture through the image effects, each reading the previous
// picture and writing the next, the last one writing the target.
//
// A camera is a component: on a game object it takes its position from the object's transform and
// renders with the others only while the object is active (an explicit Render works in any case);
// a camera made with Create stands alone, keeps its own position and goes at the frame's end.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/gfx/color.h"
#include "engine/gfx/matrix4x4.h"
#include "engine/gfx/render_texture.h"

namespace engine {

enum class CameraClearFlags : int32_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
  RT_CLASS("Camera")

 public:
  using RenderHook = std::function<void(Camera&)>;
  using ImageEffect =
      std::function<void(const rt::Ref<RenderTexture>& source, const rt::Ref<RenderTexture>& destination)>;

  Camera();
  static rt::Ref<Camera> Create();  // a camera of no object, known to All and main
  // The camera marked main (the first alive one), or null.
  static rt::Ref<Camera> main();
  void SetMain(bool isMain) { isMain_ = isMain; }
  // Alive cameras in ascending depth (creation order among equal depths).
  static std::vector<rt::Ref<Camera>> All();
  // Renders every enabled camera whose object (if any) is active, in depth order.
  static void RenderAll();
  bool isActiveAndEnabled() const;

  bool enabled = true;
  float orthographicSize = 5.0f;
  // The transform's position on an object, the camera's own otherwise.
  Vector3 position() const;
  void set_position(const Vector3& p);
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor = Color(0.19f, 0.3f, 0.47f, 0);
  rt::Ref<RenderTexture> targetTexture;

  // The target's size (the screen's without a target texture).
  int32_t pixelWidth() const;
  int32_t pixelHeight() const;
  float aspect() const { return float(pixelWidth()) / float(pixelHeight()); }
  // World to camera: the camera looks along +z; camera space looks along -z.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  void AddRenderHook(RenderHook hook) { hooks_.push_back(std::move(hook)); }
  // Effects run in the order added; an effect may be switched off by returning without drawing
  // only if it still writes its destination (Graphics::Blit(source, destination) does).
  // An effect with a switch runs only while the switch answers true; with no effect running the
  // camera renders straight into its target. A camera that does not clear its target hands the
  // effects a picture that starts as the target's content.
  void AddImageEffect(ImageEffect effect, std::function<bool()> active = nullptr) {
    effects_.push_back({std::move(effect), std::move(active)});
  }
  void ClearImageEffects() { effects_.clear(); }

  void Render();

 protected:
  void Attached() override;
  bool DestroysAtFrameEnd() const override { return owner_ == nullptr; }
  // The settings, not the hooks and effects (they belong to whoever added them) nor the main mark.
  rt::Ref<Component> Duplicate() const override;

 private:
  RenderTexture& Target() const;
  std::vector<RenderHook> hooks_;
  struct EffectSlot {
    ImageEffect effect;
    std::function<bool()> active;
  };
  std::vector<EffectSlot> effects_;
  bool isMain_ = false;
  int64_t order_ = 0;
  Vector3 position_{0, 0, -10};
};

}  // namespace engine
