// An off-screen layer: a component on its own camera object, copied from the layer template (a
// game object carrying a camera, loaded by resource name), whose target is a render texture, wrapped
// as a PixelImage the rest of the program draws like any other image. Each time the camera renders,
// the layer asks its draw callback to draw; when the callback reports a change, the batched meshes
// of the attached context and of the secondary context's render targets are drawn into the texture
// in one merged order; otherwise the texture keeps its content. The render texture's size follows
// the size callback times an integer scale, lowered to what the device's render textures support.
//
// Layers are created and drawn on the main thread; Create, Resize, clears, disposal and read-back
// called from another thread are posted to the main thread and waited for.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/gfx/matrix4x4.h"
#include "runtime/object.h"

namespace engine {
class Camera;
}

namespace vmf {

class BlurEffect;
class DrawContext;
class PixelImage;
class SpriteBatchSet;
class TaskObject;
class MaterialEntry;
struct SpriteDrawEntry;

class OffscreenLayer : public engine::Behaviour {
  RT_CLASS("vmf.OffscreenLayer")

 public:
  using Callback = std::function<bool(const rt::Ref<DrawContext>&, const rt::Ref<OffscreenLayer>&)>;
  using Callback2 = std::function<void(int32_t& width, int32_t& height, int32_t& type, int32_t& filter)>;
  using TargetCallback = std::function<bool(const rt::Ref<DrawContext>&, const rt::Ref<OffscreenLayer>&, int32_t)>;

  static constexpr const char* kObjectName = "vmf.layer.camera";
  // The resource name under which the framework lists the layer template (its camera keeps its
  // target, clears nothing itself and sees the batched depths).
  static constexpr const char* kTemplateName = "vmf/layers/camera";
  static constexpr const char* kMissingTemplate = "the layer template is missing: ";
  static constexpr const char* kTemplateWithoutCamera = "the layer template carries no camera: ";
  static constexpr const char* kImageTag = "layer";
  // Disposal of a layer's object waits this long on the device model below (its driver still
  // reads the texture for a moment).
  static constexpr const char* kDelayedDisposalModel = "vmf-slow-gpu";
  static constexpr float kDelayedDisposalSeconds = 5.0f;
  static constexpr const char* kPassSection = "layer.pass";
  static constexpr const char* kMergeSection = "layer.merge";
  static constexpr const char* kPendingSection = "layer.pending";
  static constexpr const char* kFitWarning = "layer scale ";
  static constexpr const char* kFitWarningMiddle = " lowered to ";
  static constexpr const char* kFitWarningEnd = " to fit the render-texture limit";
  static constexpr const char* kFormatLog = "layer texture made in another format than asked for type ";
  static constexpr const char* kBusyReadBackWarning = "layer read-back while a drawing pass runs";
  static constexpr const char* kMissingBlurShader = "layer blur: the blur shader is missing";
  static constexpr int32_t kProbeThreshold = 1024;
  // The template layers are made from, loaded on first need (tests name another resource).
  static inline const char* TemplateName = kTemplateName;
  // The shader the blur is given, found by name (tests name a missing one).
  static inline const char* BlurShaderName = "Hidden/BlurConeTap";
  static constexpr float kFarPlane = 2000000.0f;

  OffscreenLayer();
  ~OffscreenLayer() override;

  // ---- creation and destruction ----
  // depthOrder orders the layer's camera among cameras (depth = depthOrder - 100); scale is the
  // resolution factor asked for (0 or less: 1).
  static rt::Ref<OffscreenLayer> Create(Callback drawCallback, Callback secondCallback, Callback2 sizeCallback,
                                        int32_t depthOrder, int32_t scale);
  static void DestroyOnMainThread(const rt::Ref<OffscreenLayer>& layer);
  void Dispose();
  void OnDestroy() override;
  // Disposes of every registered layer, last first, and empties the registry.
  static void DestroyAll();
  static const std::vector<rt::Ref<OffscreenLayer>>& Registry();
  static void RenderCameraOnMainThread(const rt::Ref<OffscreenLayer>& layer);
  void RenderCamera();

  // ---- drawing into the layer ----
  // One pass; the camera's render hook.
  void Render();
  void DrawSecondary();
  void RebuildSecondary(const Callback& callback);
  void DrawTarget(int32_t index, const TargetCallback& callback);
  void DrawPending();
  void Clear(int32_t r, int32_t g, int32_t b, int32_t a);
  void ClearColor(int32_t argb);

  // ---- blur ----
  // Switches the camera's blur on (one pass, spread 1) or off. The blur goes off by itself after
  // three unchanged passes and on again with the next changed one. Switching on empties the
  // image's three task lists. A missing blur shader throws and changes nothing.
  void SetBlur(bool on);
  bool GetBlur() const { return blurOn_; }
  const rt::Ref<BlurEffect>& GetBlurEffect() const { return blur_; }

  // ---- transforms ----
  OffscreenLayer& SetTransform(float x, float y, float z, float scaleX, float scaleY);
  OffscreenLayer& SetTransformMatrix(const engine::Matrix4x4& matrix);
  OffscreenLayer& SetTargetTransform(int32_t index, int32_t x, int32_t y, int32_t z, float scaleX, float scaleY);
  OffscreenLayer& SetTargetMatrix(int32_t index, const engine::Matrix4x4& matrix);
  OffscreenLayer& SetDrawTransform(float x, float y, float z, float scaleX, float scaleY);
  OffscreenLayer& SetDrawMatrix(const engine::Matrix4x4& matrix);

  // ---- sizing, probe and read-back ----
  // The largest scale up to `scale` whose texture fits the probed limit; probes once per run when
  // the texture would pass 1024 pixels (off the main thread the probe runs there, waited for).
  static int32_t FitScale(int32_t width, int32_t height, int32_t scale);
  // Re-creates the render texture at the next powers of two (at least 32); true when a new one was
  // made. Runs on the main thread, waited for.
  bool Resize(int32_t width, int32_t height, int32_t type, int32_t filter, bool force);
  void RefreshSize();
  // Renders the callback into the image's 2D texture through a temporary layer.
  static void RenderIntoImage(const rt::Ref<PixelImage>& image, const Callback& callback);
  static int32_t GetMaxTextureSize() { return maxTextureSize_; }
  // Tests start each case from an unprobed run.
  static void ResetProbeForTests() {
    maxTextureSize_ = -1;
    sizeWarned_ = false;
  }

  // ---- accessors ----
  const rt::Ref<PixelImage>& GetTarget() const { return image_; }
  bool get_Dirty() const { return dirty_; }
  int32_t GetScaleRequest() const { return scaleRequest_; }
  int32_t GetScale() const { return ResolutionFactor; }
  int32_t get_Width() const;
  int32_t get_Height() const;
  const rt::Ref<engine::Camera>& GetCamera() const { return camera_; }
  const rt::Ref<DrawContext>& GetContext() const { return context_; }
  const rt::Ref<DrawContext>& GetSecondaryContext() const { return secondaryContext_; }
  const std::vector<engine::Matrix4x4>& GetTargetMatrices() const { return targetMatrices_; }
  const engine::Matrix4x4& GetTransform() const { return transform_; }
  const engine::Matrix4x4& GetDrawMatrix() const { return drawMatrix_; }
  bool IsAlive() const { return !destroyed_ && image_ != nullptr; }
  bool depthScaling = true;
  // The scale in force: how many texture pixels one logical unit covers.
  int32_t ResolutionFactor = 1;

  static bool IsRendering() { return rendering_; }
  static int32_t GetDepthBits() { return depthBits_; }
  static void SetDepthBits(int32_t bits) { depthBits_ = bits; }
  static float GetDepthFactor();
  static void SetDepthFactor(float f);

  // What the UI nodes use beyond the layer's own model: Begin makes the next pass start from a
  // cleared texture; SetShown turns the camera's per-frame rendering on and off.
  static void Begin(const rt::Ref<OffscreenLayer>& layer) { layer->clearPending_ = true; }
  static bool IsShown(const rt::Ref<OffscreenLayer>& layer);
  static void SetShown(const rt::Ref<OffscreenLayer>& layer, bool on);
  static bool NeedsRedraw(const rt::Ref<OffscreenLayer>& layer) { return layer->dirty_; }

 private:
  bool ResizeOnMain(int32_t width, int32_t height, int32_t type, int32_t filter, bool force);
  static rt::Ref<OffscreenLayer> CreateOnMain(Callback drawCallback, Callback secondCallback, Callback2 sizeCallback,
                                              int32_t depthOrder, int32_t scale);
  static rt::Ref<engine::GameObject> LoadTemplate();
  static rt::Ref<OffscreenLayer> MakeLayer(Callback drawCallback);
  static rt::Ref<OffscreenLayer> MakeTemporary(Callback drawCallback);
  static void Probe();
  void RenderPass();
  void DrawEntry(const SpriteDrawEntry& entry, const engine::Matrix4x4& matrix);
  void MapTasks();
  void PutBackTaskObjects(int32_t saved);
  bool SecondaryStale() const;

  Callback drawCallback_;
  Callback secondCallback_;
  Callback2 sizeCallback_;
  rt::Ref<PixelImage> image_;
  bool dirty_ = true;
  bool clearPending_ = true;
  bool destroyed_ = false;
  std::vector<engine::Matrix4x4> targetMatrices_;
  engine::Matrix4x4 transform_;
  engine::Matrix4x4 drawMatrix_;
  bool secondaryPrepared_ = false;
  rt::Ref<DrawContext> context_;
  rt::Ref<DrawContext> secondaryContext_;
  std::vector<engine::Matrix4x4> passMatrices_;
  std::vector<rt::Ref<SpriteBatchSet>> passSets_;
  std::vector<int32_t> passCursor_;
  std::vector<int32_t> passCount_;
  std::vector<const std::vector<SpriteDrawEntry>*> passEntries_;
  int32_t drawnEntryCount_ = 0;
  std::vector<rt::Ref<MaterialEntry>> drawnEntries_;
  int32_t scaleRequest_ = 1;
  bool hasLastKey_ = false;
  int32_t lastKey_ = 0;
  rt::Ref<engine::Camera> camera_;
  rt::Ref<BlurEffect> blur_;
  bool blurOn_ = false;
  int32_t blurIdle_ = 0;
  bool taskMappingSuspended_ = false;
  // The image's third task list as the current pass found it.
  std::vector<rt::Ref<TaskObject>> savedTaskObjects_;
  bool inPass_ = false;

  static inline rt::Ref<engine::Object> prefab_;
  static inline const char* prefabName_ = nullptr;
  static inline bool rendering_ = false;
  static inline int32_t depthBits_ = 24;
  static inline bool sizeWarned_ = false;
  static inline int32_t maxTextureSize_ = -1;
};

}  // namespace vmf
