/*
 * Runs a retained UI node through drawing, layout, updating, attachment and disposal, and feeds
 * its offscreen layer. Draw sets up translation, style and the effective enabled state, then calls
 * Layout, which paints the node and calls Draw on its group 0 children, so a frame walks the tree
 * depth first. The first layout also triggers an update, since Update does not reach OnUpdate or
 * the children before a layout has happened unless it is forced. Attach and Release edit the
 * holder list, which decides both when the node is disposed and whether its layer exists.
 * FindKeyTarget stands apart and picks one node's key state from the stacked scenes.
 */
#include "framework/app/ui_node.h"

#include "runtime/scope_exit.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/scene.h"
#include "framework/app/scene_stack.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/draw/text_style.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"
#include "framework/input/touch_manager.h"
#include "framework/media/pixel_image.h"

namespace vmf {

namespace {

// One value per thread, so drawing on one thread does not change what another thread sees as
// current.
thread_local UiNode* g_current = nullptr;

// Restores UiNode::Current on every exit.
class CurrentScope {
 public:
  // Keeping the previous node lets scopes nest: once a child has drawn, its parent is current
  // again.
  explicit CurrentScope(UiNode* node) : saved_(g_current) { g_current = node; }
  ~CurrentScope() { g_current = saved_; }
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;

 private:
  UiNode* saved_;
};

using rt::OnExit;

}  // namespace

// The layer binding receives this before Children and Style exist, which works because its
// constructor only stores the pointer.
UiNode::UiNode(rt::String name)
    : KeyStateOwned(rt::New<KeyState>()),
      Name(std::move(name)),
      Layer(this),
      Children(rt::New<CastList<UiNode>>()),
      Style(rt::New<TextStyle>()) {}

// Children may outlive this node through other references, so their raw Parent pointers are
// cleared. The comparison spares a child that has since been given another parent.
UiNode::~UiNode() {
  for (int32_t i = 0; i < Children->Count(); ++i)
    if (auto c = Children->ElementAt(i); c && c->Parent == this) c->Parent = nullptr;
}

UiNode* UiNode::get_Current() { return g_current; }

void UiNode::Draw(const rt::Ref<DrawContext>& dc) {
  auto self = shared_from_this();  // a hook may release the node while it draws
  CurrentScope current(this);
  Style = dc->GetStyle(Style);
  // Enabled is overwritten below with the effective value for this draw; the node's own setting
  // comes back at the end.
  const bool savedEnabled = Enabled;
  const bool ownTranslation = !SharedTransform;
  if (ownTranslation) dc->PushTranslate(0, 0);
  // Declared after self and the current scope, so it runs before both end: the node is still alive
  // and still current while the state is put back, also when a hook throws.
  OnExit restore([&] {
    if (ownTranslation) dc->PopTranslate();
    dc->SetStyle(Style);
    Enabled = savedEnabled;
    layoutContext_ = nullptr;
  });
  dc->SetStyle(rt::New<TextStyle>());
  rt::Ref<TouchLayer> layer = TouchManager::get_CurrentLayer();
  OnDraw(dc, layer.Get());
  if (DrawHandler) DrawHandler(this, dc, layer.Get());
  // Group 1 nodes keep their own setting. Other nodes take the parent's value, which during a draw
  // is already the parent's effective one, so disabling spreads down the whole branch.
  if (Group != 1) {
    if (Parent) {
      Enabled = Parent->Enabled;
    } else {
      SceneStack* stack = SceneStack::get_Current();
      rt::Ref<Scene> top = stack ? stack->GetTop() : nullptr;
      // With no current stack, top is null, so a node that belongs to a scene is disabled too.
      if (top.Get() != SceneOwner) Enabled = false;
    }
  }
  // Layout has no context parameter and reads it from here. The guard clears it, so a Layout
  // called outside Draw does not draw the children.
  layoutContext_ = dc;
  if (Alpha == 255) {
    Layout(Position.X(), Position.Y(), Size.X, Size.Y);
  } else {
    // The two weights add up to 255: an Alpha of 64 gives 64 and 191. Full alpha skips the blend
    // altogether.
    dc->PushBlend(1, Alpha, 255 - Alpha);
    OnExit popBlend([&] { dc->PopBlend(); });
    Layout(Position.X(), Position.Y(), Size.X, Size.Y);
  }
  if (Config::OffDevice) {
    rt::Ref<engine::GameObject> go = EditorObject.As<engine::GameObject>();
    if (engine::Object::Alive(go))
      go->transform()->SetPosition(engine::Vector3(Position.X(), Position.Y(), Position.Z()));
  }
}

// Goes through the setters so that both change hooks run. The last two position components are
// reset to zero on each visible layout.
void UiNode::SetBounds(float x, float y, float w, float h) {
  set_Position(FloatQuad(x, y, 0, 0));
  set_Size(FloatPair(w, h));
}

void UiNode::Layout(float x, float y, float w, float h) {
  if (!Visible) return;
  SetBounds(x, y, w, h);
  // Counted before the alpha test below, so a fully transparent node still gets bounds, its first
  // update and later updates.
  ++LayoutCount;
  if (LayoutCount == 1) {
    Update(false);
    if (Layer.get_Enabled() && Layer.get_Layer()) Layer.get_Layer()->DrawSecondary();
  }
  if (Alpha < 1) return;
  rt::Ref<DrawContext> dc = layoutContext_;
  rt::Ref<TouchLayer> layer = TouchManager::get_CurrentLayer();
  if (layer && !Enabled) {
    // A disabled node must not paint with the layer forced active. The guard ends with this block,
    // so the old value is back before the children draw and decide for themselves.
    const bool forced = layer->get_ForceActive();
    layer->set_ForceActive(false);
    OnExit restoreForce([&] { layer->set_ForceActive(forced); });
    Paint(dc, x, y, w, h);
  } else {
    Paint(dc, x, y, w, h);
  }
  if (!dc) return;
  // Count is read again on each step because a child's hooks may change the list while it draws.
  for (int32_t i = 0; i < Children->Count(); ++i) {
    auto c = Children->ElementAt(i);
    if (c && c->Group == 0) c->Draw(dc);
  }
}

void UiNode::Update(bool force) {
  auto self = shared_from_this();
  // The key state, PreUpdate and the handler run even for a hidden or disabled node, as they come
  // before the early return.
  if (Kind == 2) KeyStateOwned->FrameUpdate();
  PreUpdate();
  if (UpdateHandler) UpdateHandler(this);
  // Force lifts these conditions for this node alone; the children are updated with false.
  if (!force && (!Enabled || !Visible || LayoutCount == 0)) return;
  {
    rt::Ref<DeviceScreen> screen = DeviceScreen::get_Instance();
    rt::Ref<KeyState> savedKeys = screen->get_ActiveKeyState();
    CurrentScope current(this);
    // OnUpdate runs with this node's keys in focus if it is kind 2. The block closes before the
    // children update, so they do not inherit that focus.
    OnExit restoreKeys([&] { screen->set_FocusedKeyState(savedKeys); });
    if (Kind == 2) screen->set_FocusedKeyState(KeyStateOwned);
    OnUpdate();
  }
  // Works on a copy, so updates may add or remove children without disturbing the loop.
  auto children = Children->ToArray();
  for (int32_t i = 0; i < children.Length(); ++i)
    if (children[i] && children[i]->Group != 1) children[i]->Update(false);
}

void UiNode::AddChildUntyped(const rt::Ref<UiNode>& child, int32_t group, int32_t order) {
  if (group == 1) {
    // A group 1 node goes to the nearest scene up the chain instead of becoming a child here. If
    // no ancestor has a scene, the code falls through and adds it as an ordinary child.
    for (UiNode* n = this; n; n = n->Parent) {
      if (n->SceneOwner) {
        n->SceneOwner->AddNode(child, 1, order);
        return;
      }
    }
  }
  child->Group = group;
  child->Order = order;
  Children->Add(child);
  child->Parent = this;
  for (UiNode* n = this; n; n = n->Parent) {
    if (n->SceneOwner) {
      child->SceneOwner = n->SceneOwner;
      break;
    }
  }
  // Comes after parent, scene and order are set, so OnAttached sees the node in its final place.
  child->CreateEditorObject();
  child->Attach();
}

void UiNode::Attach() {
  // The list works as a count: a node attached twice needs two releases before it is disposed.
  Holders.push_back(this);
  OnAttached(this);
  Layer.Refresh();
}

void UiNode::Release() {
  auto self = shared_from_this();
  // Removes one entry per call. A node that was never attached has an empty list and is disposed
  // at once.
  if (auto it = std::find(Holders.begin(), Holders.end(), this); it != Holders.end()) Holders.erase(it);
  OnReleased(this);
  if (Holders.empty()) Dispose();
  // With no holders left, this tears the layer down; self keeps the node alive until then.
  Layer.Refresh();
}

void UiNode::Dispose() {
  // Leaving the scene's or parent's list may drop the last reference, so one is held until the
  // end.
  auto self = std::static_pointer_cast<UiNode>(shared_from_this());
  if (SceneOwner) {
    SceneOwner->components->Remove(self);
    SceneOwner = nullptr;
    DestroyEditorObject();
  }
  if (Parent) {
    Parent->Children->Remove(self);
    Parent = nullptr;
    DestroyEditorObject();
  }
  auto children = Children->ToArray();  // disposing a child edits the list
  // Goes from the last child to the first, and the children are gone before this node's own
  // OnDispose runs.
  for (int32_t i = children.Length(); i-- > 0;)
    if (children[i]) children[i]->Dispose();
  OnDispose();
  Disposed = true;
}

// Matches the exact dynamic type among direct children, so a subclass is not found here, unlike
// with the FindChild template.
rt::Ref<UiNode> UiNode::FindChildOfType(const std::type_info& type) const {
  for (int32_t i = 0; i < Children->Count(); ++i)
    if (auto c = Children->ElementAt(i); c && typeid(*c) == type) return c;
  return nullptr;
}

rt::Ref<UiNode> UiNode::FindChildOfTypeNamed(const std::type_info& type, const rt::String& name) const {
  for (int32_t i = 0; i < Children->Count(); ++i)
    if (auto c = Children->ElementAt(i); c && typeid(*c) == type && c->Name == name) return c;
  return nullptr;
}

// If names repeat, the earliest child in list order is returned.
rt::Ref<UiNode> UiNode::FindChildNamed(const rt::String& name) const {
  for (int32_t i = 0; i < Children->Count(); ++i)
    if (auto c = Children->ElementAt(i); c && c->Name == name) return c;
  return nullptr;
}

rt::Array<rt::Ref<UiNode>> UiNode::FindChildrenOfType(const std::type_info& type) const {
  std::vector<rt::Ref<UiNode>> out;
  for (int32_t i = 0; i < Children->Count(); ++i)
    if (auto c = Children->ElementAt(i); c && typeid(*c) == type) out.push_back(c);
  return rt::Array<rt::Ref<UiNode>>::FromVector(out);
}

int64_t UiNode::QueryPacked(int32_t a, int32_t b) {
  return Enabled ? OnQueryPacked(a, b) : TouchLayer::PackFlag(false, 0);
}

int64_t UiNode::OnQueryPacked(int32_t, int32_t) { return TouchLayer::PackFlag(false, 0); }

bool UiNode::RenderToLayer(const rt::Ref<DrawContext>& dc, const rt::Ref<OffscreenLayer>& layer) {
  // A dirty layer skips every check below and is drawn even when its scene is not on top.
  if (!LayerDirty) {
    if (!SceneOwner || LayoutCount == 0 || !LayerLive) return false;
    // Without a restart or a needed redraw, the layer is drawn only while its scene is the top
    // one.
    if (!LayerRestart && !OffscreenLayer::NeedsRedraw(layer)) {
      SceneStack* stack = SceneStack::get_Current();
      if (!stack || stack->GetTop().Get() != SceneOwner) return false;
    }
  }
  // Cleared before rendering, so a RenderLayer that sets it again gets another pass.
  LayerDirty = false;
  dc->FillTarget(true, true, true, LayerColour);
  if (LayerRestart) OffscreenLayer::Begin(layer);
  RenderLayer(dc, layer);
  // Cleared after RenderLayer, so the hook can still tell that this pass is a restart.
  LayerRestart = false;
  return true;
}

void UiNode::GetLayerSize(int32_t& width, int32_t& height, int32_t& third, int32_t& fourth) {
  // Fractions are cut off, so a width of 99.9 gives 99. The hook may then change all four values.
  width = static_cast<int32_t>(Size.X);
  height = static_cast<int32_t>(Size.Y);
  third = 5;
  fourth = 0;
  AdjustLayerSize(width, height, third, fourth);
}

void UiNode::RequestLayerRestart() {
  // A request made while layers are frozen is dropped, not kept for later.
  if (!FreezeLayers) LayerRestart = true;
}

bool UiNode::LayerShown() const {
  const auto& l = Layer.get_Layer();
  return l && l->IsAlive() && OffscreenLayer::IsShown(l);
}

void UiNode::SetLayerShown(bool flag) {
  const auto& l = Layer.get_Layer();
  if (!l || !l->IsAlive()) return;
  // Hiding a shown layer marks it dirty, so its next render happens whatever the scene state.
  if (!flag && OffscreenLayer::IsShown(l)) LayerDirty = true;
  OffscreenLayer::SetShown(l, flag);
}

namespace {

// The inspection component: names the node an inspection object stands for.
class UiNodeInspector : public engine::Component {
  RT_CLASS("vmf.UiNodeInspector")

 public:
  rt::String NodeName;
  rt::String NodeClass;
};

void OnMainThreadWaiting(const std::function<void()>& f) {
  // Without an application core there is nothing to hand the work to, so it runs on the calling
  // thread.
  if (auto core = AppCore::get_Instance())
    core->RunOnMainThread(f, true);
  else
    f();
}

}  // namespace

void UiNode::CreateEditorObject() {
  if (!Config::OffDevice) return;
  OnMainThreadWaiting([this] {
    rt::Ref<engine::GameObject> root = engine::GameObject::Find(kInspectionRoot);
    if (!engine::Object::Alive(root)) root = engine::GameObject::Create(kInspectionRoot);
    // A node of class vmf.UiNode named menu gets the object name "ui UiNode : menu"; the inspector
    // keeps the full class name.
    const rt::String type = GetClassName().Replace(kInspectionTypeFragment, "");
    auto go = engine::GameObject::Create(rt::String(kInspectionPrefix) + type + kInspectionSeparator + Name);
    auto inspector = go->AddComponent<UiNodeInspector>();
    inspector->NodeName = Name;
    inspector->NodeClass = GetClassName();
    go->transform()->SetParent(root->transform(), false);
    EditorObject = go;
  });
}

void UiNode::DestroyEditorObject() {
  rt::Ref<engine::GameObject> go = EditorObject.As<engine::GameObject>();
  // Cleared first, so the second call that Dispose may make finds nothing to destroy.
  EditorObject = nullptr;
  if (!Config::OffDevice || !engine::Object::Alive(go)) return;
  OnMainThreadWaiting([go] { engine::Object::DestroyImmediate(go); });
}

void UiNode::LayerBinding::set_ParamA(int32_t v) {
  // An unchanged value must stop here, because Refresh destroys the live layer and builds a new
  // one.
  if (v == paramA_) return;
  paramA_ = v;
  Refresh();
}

void UiNode::LayerBinding::set_ParamB(int32_t v) {
  if (v == paramB_) return;
  paramB_ = v;
  Refresh();
}

void UiNode::LayerBinding::set_Enabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Refresh();
}

rt::Ref<rt::Object> UiNode::LayerBinding::get_Target() const {
  return layer_ && layer_->IsAlive() ? rt::Ref<rt::Object>(layer_->GetTarget()) : nullptr;
}

void UiNode::LayerBinding::ReleaseLayer() {
  if (layer_ && layer_->IsAlive()) OffscreenLayer::DestroyOnMainThread(layer_);
}

void UiNode::LayerBinding::Refresh() {
  if (enabled_ && !Node->Holders.empty()) {
    ReleaseLayer();
    // The callbacks hold a raw pointer, so the layer does not keep its node alive; the last
    // Release drops the layer through this method.
    UiNode* node = Node;
    layer_ = OffscreenLayer::Create(
        [node](const rt::Ref<DrawContext>& dc, const rt::Ref<OffscreenLayer>& l) { return node->RenderToLayer(dc, l); },
        [node](const rt::Ref<DrawContext>&, const rt::Ref<OffscreenLayer>&) {
          node->LayerHook();
          return true;
        },
        [node](int32_t& w, int32_t& h, int32_t& t, int32_t& f) { node->GetLayerSize(w, h, t, f); }, paramA_, paramB_);
  } else {
    ReleaseLayer();
    layer_ = nullptr;
  }
}

rt::Ref<KeyState> FindKeyTarget(SceneStack* stack) {
  if (!stack) return nullptr;
  auto scenes = stack->Snapshot();
  rt::Ref<KeyState> target;
  // Starting at the lowest 32-bit value and comparing with >= lets a node of any Order qualify.
  int64_t best = std::numeric_limits<int32_t>::min();
  for (size_t s = 0; s < scenes.size(); ++s) {
    const bool isTop = s + 1 == scenes.size();
    const auto& list = scenes[s]->components;
    for (int32_t i = 0; i < list->Count(); ++i) {
      auto n = list->ElementAt(i);
      if (!n || !n->Visible || !n->Enabled || n->Kind != 2) continue;
      if (!isTop && n->Group != 1) continue;
      // Group 1 with Order 5 scores 1005 and beats an ordinary node at 900, but not one at 1200.
      // The sum is 64-bit so that a very large Order cannot overflow.
      const int64_t priority = int64_t{n->Order} + (n->Group == 1 ? 1000 : 0);
      if (priority >= best) {
        best = priority;
        target = n->KeyStateOwned;
      }
    }
  }
  return target;
}

}  // namespace vmf
