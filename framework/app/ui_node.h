// The framework's retained UI element: position and size, visibility, alpha, an input role, an
// optional offscreen layer and ordered children. Subclasses paint and behave through the virtual
// hooks; other code can attach draw and update callbacks instead.
//
// Scene, Parent and Holders are non-owning: the scene's component list and the parent's children
// own a node, and Dispose detaches it from both.
#pragma once

#include <cstdint>
#include <typeinfo>
#include <vector>

#include "framework/app/key_state.h"
#include "framework/containers/cast_list.h"
#include "framework/containers/pair_records.h"
#include "framework/containers/quad_records.h"
#include "runtime/delegate.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class DrawContext;
class OffscreenLayer;
class Scene;
class SceneStack;
class TextStyle;
class TouchLayer;

class UiNode : public rt::Object {
  RT_CLASS("vmf.UiNode")

 public:
  using DrawCallback = rt::Delegate<void(UiNode*, const rt::Ref<DrawContext>&, TouchLayer*)>;
  using UpdateCallback = rt::Delegate<void(UiNode*)>;

  class LayerBinding {
   public:
    explicit LayerBinding(UiNode* node) : Node(node) {}
    int32_t get_ParamA() const { return paramA_; }
    int32_t get_ParamB() const { return paramB_; }
    bool get_Enabled() const { return enabled_; }
    void set_ParamA(int32_t v);
    void set_ParamB(int32_t v);
    void set_Enabled(bool v);
    const rt::Ref<OffscreenLayer>& get_Layer() const { return layer_; }
    // The layer's render target; null while no layer is alive.
    rt::Ref<rt::Object> get_Target() const;
    void Refresh();

    UiNode* Node;

   private:
    void ReleaseLayer();
    int32_t paramA_ = 0;
    int32_t paramB_ = 1;
    bool enabled_ = false;
    rt::Ref<OffscreenLayer> layer_;
  };

  // Inspection objects (off the device): the root's name and the parts of each object's name.
  static constexpr const char* kInspectionRoot = "VmfUiNodes";
  static constexpr const char* kInspectionPrefix = "ui ";
  static constexpr const char* kInspectionTypeFragment = "vmf.";
  static constexpr const char* kInspectionSeparator = " : ";

  explicit UiNode(rt::String name);
  ~UiNode() override;

  // The node being drawn or updated; restored on every exit.
  static UiNode* get_Current();
  static inline bool FreezeLayers = false;

  void Draw(const rt::Ref<DrawContext>& dc);
  void Layout(float x, float y, float w, float h);
  void SetBounds(float x, float y, float w, float h);
  void Update() { Update(false); }
  void Update(bool force);
  void Dispose();
  void Attach();
  void Release();
  static void Release(const rt::Ref<UiNode>& node) { node->Release(); }

  template <class T>
  rt::Ref<T> AddChild(const rt::Ref<T>& child, int32_t group, int32_t order) {
    AddChildUntyped(child, group, order);
    return child;
  }

  rt::Ref<UiNode> FindChildOfType(const std::type_info& type) const;
  rt::Ref<UiNode> FindChildOfTypeNamed(const std::type_info& type, const rt::String& name) const;
  rt::Ref<UiNode> FindChildNamed(const rt::String& name) const;
  rt::Array<rt::Ref<UiNode>> FindChildrenOfType(const std::type_info& type) const;
  template <class T>
  rt::Ref<T> FindChild() const {
    for (int32_t i = 0; i < Children->Count(); ++i)
      if (auto c = Children->ElementAt(i).template As<T>()) return c;
    return nullptr;
  }
  template <class T>
  rt::Ref<T> FindChild(const rt::String& name) const {
    for (int32_t i = 0; i < Children->Count(); ++i) {
      auto c = Children->ElementAt(i);
      if (c && c->Name == name)
        if (auto t = c.template As<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  rt::Ref<CastList<T>> FindChildren() const {
    auto out = rt::New<CastList<T>>();
    for (int32_t i = 0; i < Children->Count(); ++i)
      if (auto c = Children->ElementAt(i).template As<T>()) out->Add(c);
    return out;
  }

  // Places the node with its nominal size through the target's four-argument placement.
  template <class T>
  static void PlaceWithSize(T& target, const rt::Ref<UiNode>& node) {
    target.PlaceWithSize(node, node->Width, node->Height);
  }

  bool RenderToLayer(const rt::Ref<DrawContext>& dc, const rt::Ref<OffscreenLayer>& layer);
  void GetLayerSize(int32_t& width, int32_t& height, int32_t& third, int32_t& fourth);
  void RequestLayerRestart();
  bool LayerShown() const;
  void SetLayerShown(bool flag);
  // Off the device: an inspection object named after the node (development aid).
  void CreateEditorObject();

  // Accessors with change hooks.
  const FloatQuad& get_Position() const { return Position; }
  void set_Position(const FloatQuad& p) {
    Position = p;
    OnPositionChanged();
  }
  const FloatPair& get_Size() const { return Size; }
  void set_Size(const FloatPair& s) {
    Size = s;
    OnSizeChanged();
  }
  bool get_Visible() const { return Visible; }
  void set_Visible(bool v) {
    Visible = v;
    OnVisibleChanged();
  }
  // The node's key state when it is a key target (kind 2), else null.
  rt::Ref<KeyState> get_KeyState() const { return Kind == 2 ? KeyStateOwned : nullptr; }
  int32_t get_LayoutCount() const { return LayoutCount; }
  const std::vector<UiNode*>& get_Holders() const { return Holders; }
  Scene* get_Scene() const { return SceneOwner; }
  UiNode* get_Parent() const { return Parent; }

  // Query wrappers: a disabled node gives the default without asking the hook.
  bool QueryFlag() { return Enabled ? OnQueryFlag() : true; }
  int64_t QueryPacked(int32_t a, int32_t b);
  int32_t QueryInt(int32_t a, int32_t b) { return Enabled ? OnQueryInt(a, b) : 0; }
  bool LayerHook() {
    OnLayerHook();
    return true;
  }

  // Fields, in declared order.
  int32_t LayoutCount = 0;
  FloatQuad Position = FloatQuad::Empty;
  FloatPair Size = FloatPair(0, 0, true);
  bool LayerRestart = false;
  bool Visible = true;
  rt::Ref<KeyState> KeyStateOwned;
  rt::String Name;
  Scene* SceneOwner = nullptr;  // non-owning
  UiNode* Parent = nullptr;     // non-owning
  bool Enabled = false;
  int32_t Order = 0;
  LayerBinding Layer;
  int32_t LayerColour = 0;
  int32_t Kind = 0;
  bool Disposed = false;
  int32_t Alpha = 255;
  rt::Ref<rt::Object> EditorObject;
  int32_t Group = 0;
  rt::Ref<CastList<UiNode>> Children;
  std::vector<UiNode*> Holders;  // non-owning
  int32_t Width = 0;
  int32_t Height = 0;
  bool LayerLive = true;
  bool LayerDirty = false;
  bool SharedTransform = true;
  rt::Ref<TextStyle> Style;
  UpdateCallback UpdateHandler;
  DrawCallback DrawHandler;

 protected:
  virtual void OnPositionChanged() {}
  virtual void OnSizeChanged() {}
  virtual void OnVisibleChanged() {}
  virtual void OnDispose() {}
  virtual void OnDraw(const rt::Ref<DrawContext>& /*dc*/, TouchLayer* /*layer*/) {}
  virtual void Paint(const rt::Ref<DrawContext>& /*dc*/, float /*x*/, float /*y*/, float /*w*/, float /*h*/) {}
  virtual void PreUpdate() {}
  virtual void OnUpdate() {}
  virtual bool OnQueryFlag() { return true; }
  virtual int64_t OnQueryPacked(int32_t a, int32_t b);
  virtual int32_t OnQueryInt(int32_t /*a*/, int32_t /*b*/) { return 0; }
  virtual void AdjustLayerSize(int32_t& /*width*/, int32_t& /*height*/, int32_t& /*third*/, int32_t& /*fourth*/) {}
  virtual void OnLayerHook() {}
  virtual void RenderLayer(const rt::Ref<DrawContext>& /*dc*/, const rt::Ref<OffscreenLayer>& /*layer*/) {}
  virtual void OnAttached(UiNode* /*holder*/) {}
  virtual void OnReleased(UiNode* /*holder*/) {}

 private:
  friend class Scene;
  void AddChildUntyped(const rt::Ref<UiNode>& child, int32_t group, int32_t order);
  void DestroyEditorObject();
  rt::Ref<DrawContext> layoutContext_;  // the context of the draw that runs the layout
};

// The key target among the scenes' nodes: visible, enabled kind-2 nodes of the top scene or of
// group 1 compete by Order (+1000 for group 1); later candidates win ties. Null when none.
rt::Ref<KeyState> FindKeyTarget(SceneStack* stack);

}  // namespace vmf
